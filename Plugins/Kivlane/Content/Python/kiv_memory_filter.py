"""Kivlane Memory's asset filter: which asset classes the library records as they are, and which it
reduces to a category and leaves out (textures, meshes and materials are listed as references only).

The filter decides from the package file's own header, so it needs neither the Asset Registry nor a
loaded asset; kiv_memory_filter_selftest checks that it reads what the registry reports.
"""
import json

# Class name -> the category an excluded asset is listed under; classes kept whole map to None, and a
# class the table does not name is kept whole too. Names are matched exactly: a data asset class that
# merely mentions a texture is still kept.
RULES = {
    "Texture2D": "texture",
    "Texture2DArray": "texture",
    "TextureCube": "texture",
    "TextureRenderTarget2D": "texture",
    "VolumeTexture": "texture",
    "StaticMesh": "static_mesh",
    "SkeletalMesh": "skeletal_mesh",
    "Material": "material",
    "MaterialFunction": "material",
    "MaterialInstanceConstant": "material",
    "AnimSequence": None,
    "AnimMontage": None,
    "BlendSpace": None,
    "SoundWave": None,
    "SoundCue": None,
    "NiagaraSystem": None,
    "NiagaraEmitter": None,
    "Blueprint": None,
    "MaterialParameterCollection": None,
    "DataTable": None,
}


def class_name(class_path):
    """"/Script/Engine.Texture2D" -> "Texture2D"; "/Game/DA_Set.DA_Set_C" -> "DA_Set_C"."""
    return str(class_path).rsplit(".", 1)[-1]


def category(class_path):
    """The category an asset of this class is reduced to, or None when it is recorded whole."""
    return RULES.get(class_name(class_path))


def is_excluded(class_path):
    return category(class_path) is not None


def read_header(filename):
    """The main asset of a package file as its header states it: {"class": path, "tags": {name: value}};
    None when the file cannot be read or holds no package header."""
    try:
        with open(filename, "r", encoding="utf-8") as package_file:
            document = json.load(package_file)
    except (OSError, UnicodeDecodeError, ValueError):
        return None
    summary = document.get("summary") if isinstance(document, dict) else None
    assets = summary.get("assets") if isinstance(summary, dict) else None
    if not isinstance(assets, list) or not assets:
        return None
    short_name = str(summary.get("package", "")).rsplit("/", 1)[-1]
    main = next((asset for asset in assets if isinstance(asset, dict) and asset.get("name") == short_name), assets[0])
    if not isinstance(main, dict) or not isinstance(main.get("class"), str):
        return None
    tags = main.get("tags")
    return {"class": main["class"], "tags": tags if isinstance(tags, dict) else {}}
