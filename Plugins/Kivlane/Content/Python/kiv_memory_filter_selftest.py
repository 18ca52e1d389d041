"""The memory filter's self-test, run inside the editor: the filter reads every engine package's header
and its class and exclusion decision are compared with what the Asset Registry reports.

run() returns one JSON text: rules (class -> category, null when kept), compared, decisionsDisagree,
unreadHeaders, classAgrees and tags (class -> the tag names the filter read for it).
"""
import json

import kiv_memory_filter
import unreal

ENGINE_ROOT = "/Engine"
# Class names whose rule the test reports besides the filter's own table: a data asset class whose name
# mentions a texture must be kept, so names are never matched in part.
PROBE_CLASSES = ("DA_TextureSet_C",)


def _compare(registry):
    packages = set()
    compared = unread = agree = 0
    disagree = []
    tags = {}
    for object_path in registry.get_assets_by_path(ENGINE_ROOT, True):
        package = object_path.split(".", 1)[0]
        if package in packages:
            continue
        packages.add(package)
        filename = registry.get_package_filename(package)
        if not filename:
            continue
        compared += 1
        registry_class = registry.get_asset_class_path(object_path)
        header = kiv_memory_filter.read_header(filename)
        if header is None:
            unread += 1
            header = {"class": "", "tags": {}}
        if header["class"] == registry_class:
            agree += 1
        if kiv_memory_filter.is_excluded(header["class"]) != kiv_memory_filter.is_excluded(registry_class):
            disagree.append(package)
        if header["class"]:
            tags.setdefault(kiv_memory_filter.class_name(header["class"]), set()).update(header["tags"])
    return compared, unread, agree, disagree, tags


def run():
    compared, unread, agree, disagree, tags = _compare(unreal.AssetRegistryHelpers)
    names = sorted(set(kiv_memory_filter.RULES) | set(PROBE_CLASSES) | set(tags))
    return json.dumps({
        "rules": {name: kiv_memory_filter.category(name) for name in names},
        "compared": compared,
        "decisionsDisagree": disagree,
        "unreadHeaders": unread,
        "classAgrees": agree,
        "tags": {name: sorted(found) for name, found in sorted(tags.items())},
    })
