"""Reading the library: the projects it holds, keyword search over their records, one record."""
import datetime
import glob
import json
import os
import re

from . import _store

_WORD = re.compile(r"[a-z0-9]+")
_DEFAULT_LIMIT = 10
_MAX_LIMIT = 50


def _installed_packs(root):
    packs = _store.read_json(_store.packs_file(root), {})
    return {project_id: entry for project_id, entry in packs.items() if isinstance(entry, dict)}


def _pack_records(root, project_id):
    return _store.read_json(_store.pack_folder(root, project_id) + ".json", {}).get("records", [])


def _corpus_root(root):
    corpus = _store.read_json(_store.library_file(root), {}).get("corpusRoot", "")
    return corpus if isinstance(corpus, str) else ""


def list_projects(root, args):
    projects = []
    for project_id, entry in sorted(_installed_packs(root).items()):
        projects.append({"projectId": project_id, "label": entry.get("label", ""),
                         "revision": entry.get("revision", ""), "source": "pack", "state": "installed",
                         "records": len(_pack_records(root, project_id))})
    corpus = _corpus_root(root)
    if corpus and os.path.isdir(corpus):
        for project_file in sorted(glob.glob(os.path.join(glob.escape(corpus), "*", "*.uproject"))):
            projects.append({"projectId": os.path.basename(os.path.dirname(project_file)), "source": "corpus",
                             "state": "not indexed: indexing corpus projects is not available in this build of "
                                      "Kivlane"})
    return {"ok": True, "libraryRoot": root, "corpusRoot": corpus, "projects": projects}


def _record_text(record):
    return json.dumps(record, ensure_ascii=False).lower()


def _limit(args):
    try:
        limit = int(args.get("limit", _DEFAULT_LIMIT))
    except (TypeError, ValueError):
        limit = _DEFAULT_LIMIT
    return max(1, min(limit, _MAX_LIMIT))


def search(root, args):
    query = str(args.get("query", "")).strip()
    words = set(_WORD.findall(query.lower()))
    if not words:
        return _store.failure("kiv_library_search needs a query.")
    hits = []
    for project_id, entry in _installed_packs(root).items():
        for record in _pack_records(root, project_id):
            text_words = set(_WORD.findall(_record_text(record)))
            score = len(words & text_words)
            if score:
                hits.append((-score, project_id, str(record.get("elementId", "")), entry, record))
    hits.sort(key=lambda hit: hit[:3])
    results = [{"projectId": project_id, "label": entry.get("label", ""), "elementId": element_id,
                "name": record.get("name", ""), "class": record.get("class", ""), "path": record.get("path", ""),
                "summary": record.get("summary", ""), "score": -score}
               for score, project_id, element_id, entry, record in hits[:_limit(args)]]
    return {"ok": True, "query": query, "results": results, "total": len(hits), "gap": not hits}


def read(root, args):
    project_id = str(args.get("projectId", ""))
    element_id = str(args.get("elementId", ""))
    if project_id not in _installed_packs(root):
        return _store.failure("No project {!r} in the library.".format(project_id))
    for record in _pack_records(root, project_id):
        if str(record.get("elementId", "")) == element_id:
            section = str(args.get("section", ""))
            if not section:
                return {"ok": True, "projectId": project_id, "record": record}
            sections = record.get("sections", {})
            if not isinstance(sections, dict) or section not in sections:
                return _store.failure("Element {!r} has no section {!r}.".format(element_id, section))
            return {"ok": True, "projectId": project_id, "elementId": element_id, "section": section,
                    "content": sections[section]}
    return _store.failure("No element {!r} in project {!r}.".format(element_id, project_id))


def record_skill(root, args):
    name = str(args.get("name", "")).strip()
    if not name:
        return _store.failure("kiv_library_skill needs a name.")
    path = os.path.join(root, "skills.json")
    skills = _store.read_json(path, [])
    entry = {"name": name, "operation": str(args.get("operation", "")).lower(),
             "outcome": str(args.get("outcome", "")), "notes": str(args.get("notes", "")),
             "recordedAt": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds")}
    skills.append(entry)
    _store.write_json(path, skills)
    return {"ok": True, "recorded": entry}
