"""Installing verified memory packs and choosing the corpus folder.

A pack is a zip archive holding kiv-pack.json ({"projectId", "label", "revision"}) and one JSON
record per asset under records/. Its records are read, never extracted by their archive names, so
an archive cannot write outside the library.
"""
import hashlib
import json
import os
import re
import zipfile

from . import _store

_SAFE_ID = re.compile(r"^[A-Za-z0-9][A-Za-z0-9_.-]{0,127}$")
_RECORD_NAME = re.compile(r"^records/[^/\\]+\.json$")
# One record is a structured asset description; anything larger is not one.
_MAX_RECORD_BYTES = 16 * 1024 * 1024
_CHUNK = 1024 * 1024

INSTALL_IS_INTERNAL = ("install is internal: Kivlane installs memory packs itself after verifying them "
                       "(use operation=sync).")
CONFIGURE_IS_INTERNAL = ("configure is internal: the corpus folder is chosen by the user in the Kivlane "
                         "Memory panel.")


def _sha256_hex(path):
    digest = hashlib.sha256()
    with open(path, "rb") as handle:
        for chunk in iter(lambda: handle.read(_CHUNK), b""):
            digest.update(chunk)
    return digest.hexdigest()


def _is_inside(path, folder):
    path = os.path.realpath(path)
    folder = os.path.realpath(folder)
    return os.path.commonpath([path, folder]) == folder and path != folder


def _read_manifest(archive):
    try:
        manifest = json.loads(archive.read("kiv-pack.json").decode("utf-8"))
    except (KeyError, UnicodeDecodeError, ValueError):
        return None
    if not isinstance(manifest, dict):
        return None
    fields = [manifest.get(name) for name in ("projectId", "label", "revision")]
    if not all(isinstance(value, str) and value for value in fields) or not _SAFE_ID.match(fields[0]) \
            or ".." in fields[0]:
        return None
    return manifest


def _read_records(archive):
    records = []
    for info in archive.infolist():
        if not _RECORD_NAME.match(info.filename):
            continue
        if info.file_size > _MAX_RECORD_BYTES:
            raise ValueError("record {} is too large".format(info.filename))
        record = json.loads(archive.read(info).decode("utf-8"))
        if not isinstance(record, dict):
            raise ValueError("record {} is not a JSON object".format(info.filename))
        record.setdefault("elementId", os.path.splitext(os.path.basename(info.filename))[0])
        records.append(record)
    records.sort(key=lambda record: str(record["elementId"]))
    return records


def install(root, args):
    grant = _store.editor_grant("install")
    if grant is None:
        return _store.failure(INSTALL_IS_INTERNAL)
    path = str(args.get("file", ""))
    sha256 = str(args.get("sha256", "")).lower()
    if path != grant.get("file") or sha256 != str(grant.get("sha256", "")).lower():
        return _store.failure(INSTALL_IS_INTERNAL)
    if not _is_inside(path, os.path.join(root, "downloads")):
        return _store.failure("The pack must be in the library's downloads folder.")
    if not os.path.isfile(path) or _sha256_hex(path) != sha256:
        return _store.failure("The pack's SHA-256 differs from the verified one.")
    try:
        with zipfile.ZipFile(path) as archive:
            manifest = _read_manifest(archive)
            if manifest is None:
                return _store.failure("The pack has no valid kiv-pack.json (projectId, label, revision).")
            records = _read_records(archive)
    except (zipfile.BadZipFile, UnicodeDecodeError, ValueError) as error:
        return _store.failure("The pack cannot be read: {}".format(error))
    project_id = manifest["projectId"]
    _store.write_json(_store.pack_folder(root, project_id) + ".json", {
        "projectId": project_id, "label": manifest["label"], "revision": manifest["revision"],
        "records": records})
    packs = _store.read_json(_store.packs_file(root), {})
    packs[project_id] = {"label": manifest["label"], "revision": manifest["revision"],
                         "file": os.path.basename(path), "sha256": sha256}
    _store.write_json(_store.packs_file(root), packs)
    return {"ok": True, "projectId": project_id, "label": manifest["label"],
            "revision": manifest["revision"], "records": len(records)}


def configure(root, args):
    grant = _store.editor_grant("configure")
    corpus = str(args.get("corpusRoot", ""))
    if grant is None or corpus != grant.get("corpusRoot"):
        return _store.failure(CONFIGURE_IS_INTERNAL)
    if corpus and not os.path.isdir(corpus):
        return _store.failure("The corpus folder does not exist: {}".format(corpus))
    library = _store.read_json(_store.library_file(root), {})
    library["corpusRoot"] = os.path.abspath(corpus) if corpus else ""
    _store.write_json(_store.library_file(root), library)
    return {"ok": True, "corpusRoot": library["corpusRoot"]}
