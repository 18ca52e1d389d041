#!/bin/sh
# Stands in for Claude Code in the panel's image test: records the stream-json user message it reads on
# standard input and its arguments beside itself, decodes the PNG attached to that message and answers
# with the name of the picture's dominant colour, as a model that saw the picture would.
here=$(dirname "$0")
cat > "$here/request.txt"
printf '%s\n' "$@" > "$here/args.txt"
printf '%s\n' '{"type":"system","subtype":"init","session_id":"image-session","model":"fake-claude","mcp_servers":[]}'
exec python3 - "$here/request.txt" <<'PY'
import base64, json, struct, sys, zlib

# The colours a person names; the background greys count only when the picture has no other colour.
PALETTE = {"red": (255, 0, 0), "green": (0, 160, 0), "blue": (0, 0, 255), "yellow": (255, 255, 0),
           "orange": (255, 140, 0), "purple": (128, 0, 160), "cyan": (0, 255, 255), "magenta": (255, 0, 255),
           "white": (255, 255, 255), "black": (0, 0, 0), "grey": (128, 128, 128)}


def attached_pngs(path):
    with open(path, encoding="utf-8") as request:
        for line in request:
            try:
                message = json.loads(line).get("message", {})
            except (ValueError, AttributeError):
                continue
            for block in message.get("content", []) if isinstance(message, dict) else []:
                source = block.get("source", {}) if block.get("type") == "image" else {}
                if source.get("media_type") == "image/png":
                    yield base64.b64decode(source.get("data", ""))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def pixels(png):
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos + 8 <= len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        data = png[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", data)
        elif kind == b"IDAT":
            idat += data
        elif kind == b"IEND":
            break
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace:
        raise ValueError("only 8-bit RGB or RGBA PNGs without interlacing")
    step = 3 if colour_type == 2 else 4
    stride = width * step
    raw = zlib.decompress(idat)
    previous = bytearray(stride)
    for row in range(height):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            predicted = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
            line[i] = (line[i] + predicted) & 255
        for x in range(0, stride, step):
            yield tuple(line[x:x + 3])
        previous = line


def colour_name(png):
    counts = {}
    for rgb in pixels(png):
        counts[rgb] = counts.get(rgb, 0) + 1
    coloured = {rgb: n for rgb, n in counts.items() if max(rgb) - min(rgb) >= 48}
    dominant = max(coloured or counts, key=(coloured or counts).get)
    return min(PALETTE, key=lambda name: sum((x - y) ** 2 for x, y in zip(PALETTE[name], dominant)))


try:
    names = [colour_name(png) for png in attached_pngs(sys.argv[1])]
    answer = names[0].capitalize() + "." if names else "No picture reached me."
except (ValueError, TypeError, zlib.error, struct.error) as error:
    answer = "The attached picture could not be read: %s" % error
print(json.dumps({"type": "assistant", "message": {"content": [{"type": "text", "text": answer}]}}))
print(json.dumps({"type": "result", "subtype": "success", "is_error": False, "result": answer,
                  "session_id": "image-session", "duration_ms": 10}))
PY
