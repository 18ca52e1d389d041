"""Kivlane Memory: the private project library the editor's kiv_library_* tools reach.

The editor module sends one request {"tool", "args"} as Base64 text to dispatch_b64 and prints the
one-line JSON answer after its marker. Every answer holds "ok" and, when it is false, "error".
"""
import base64
import binascii
import json

from . import _packs, _records, _store

_READ_ONLY_TOOLS = {
    "kiv_library_projects": _records.list_projects,
    "kiv_library_search": _records.search,
    "kiv_library_read": _records.read,
}


def _unavailable(what):
    return _store.failure("{} is not available in this build of Kivlane.".format(what))


def _import(root, args):
    operation = str(args.get("operation", "")).lower()
    if operation == "install":
        return _packs.install(root, args)
    if operation == "configure":
        return _packs.configure(root, args)
    return _store.failure("kiv_library_import: unknown operation {!r} (sync, install, configure).".format(
        args.get("operation", "")))


def _skill(root, args):
    operation = str(args.get("operation", "")).lower()
    if operation in ("verify", "record"):
        return _records.record_skill(root, args)
    return _store.failure("kiv_library_skill: unknown operation {!r} (verify, record).".format(
        args.get("operation", "")))


def dispatch(request):
    """Answers one decoded library request (a dict) with a dict."""
    if not isinstance(request, dict):
        return _store.failure("The library request must be a JSON object.")
    tool = str(request.get("tool", "")).lower()
    args = request.get("args")
    if args is None:
        args = {}
    if not isinstance(args, dict):
        return _store.failure("The arguments must be a JSON object.")
    root = _store.library_root()
    if tool in _READ_ONLY_TOOLS:
        return _READ_ONLY_TOOLS[tool](root, args)
    if tool == "kiv_library_import":
        return _import(root, args)
    if tool == "kiv_library_skill":
        return _skill(root, args)
    if tool == "kiv_library_reuse":
        return _unavailable("Planning asset reuse")
    return _store.failure("Unknown library tool {!r}.".format(request.get("tool", "")))


def dispatch_b64(request_b64):
    """Decodes the Base64 request, answers it, and returns the answer as one line of JSON."""
    try:
        request = json.loads(base64.b64decode(request_b64, validate=True).decode("utf-8"))
    except (binascii.Error, UnicodeDecodeError, ValueError) as error:
        answer = _store.failure("The library request is not Base64 JSON: {}".format(error))
    else:
        try:
            answer = dispatch(request)
        except OSError as error:
            answer = _store.failure("Library storage failed: {}".format(error))
    return json.dumps(answer, ensure_ascii=False, separators=(",", ":"))
