"""Where the library lives and how its small JSON files are read and written."""
import json
import os
import tempfile


def failure(message):
    return {"ok": False, "error": message}


def library_root():
    # The editor resolves the root (environment, kivlane-memory.json, default) so both sides agree.
    import unreal
    return unreal.KivlaneLibrary.library_root()


def editor_grant(operation):
    """The operation the editor is running right now on the library's behalf, or None.

    Installing a pack and choosing the corpus folder change what every agent reads as evidence, so
    they happen only while the editor itself asks for them (after verifying a pack's signature);
    any other Python caller finds no grant.
    """
    import unreal
    text = unreal.KivlaneLibrary.pending_grant()
    if not text:
        return None
    try:
        grant = json.loads(text)
    except ValueError:
        return None
    if not isinstance(grant, dict) or str(grant.get("operation", "")).lower() != operation:
        return None
    return grant


def read_json(path, default):
    try:
        with open(path, "r", encoding="utf-8") as handle:
            value = json.load(handle)
    except (OSError, ValueError):
        return default
    return value if isinstance(value, type(default)) else default


def write_json(path, value):
    """Writes through a temporary file beside the target, so a reader never sees half a file."""
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(prefix=".kiv-", suffix=".tmp", dir=folder)
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as out:
            json.dump(value, out, ensure_ascii=False, indent=2)
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.remove(temporary)
        raise


def packs_file(root):
    return os.path.join(root, "packs.json")


def library_file(root):
    return os.path.join(root, "library.json")


def pack_folder(root, project_id):
    return os.path.join(root, "packs", project_id)
