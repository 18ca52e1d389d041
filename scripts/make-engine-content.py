#!/usr/bin/env python3
"""Writes the engine stand-in's own content (Engine/Content): the editor icons, engine textures, meshes
and materials that every editor install carries, as small packages in the stand-in's package format.

Run from the repository root; it replaces Engine/Content with the same files every time.
"""
import json
import os
import shutil

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'Engine', 'Content')

SUBJECTS = [
    'Actor', 'AmbientSound', 'AtmosphericFog', 'BlockingVolume', 'BoxReflection', 'Brush', 'Camera', 'CameraRig',
    'CapsuleCollision', 'CullDistance', 'Decal', 'DirectionalLight', 'Emitter', 'ExponentialFog', 'Foliage',
    'KillZ', 'Landscape', 'LevelBounds', 'LightmassImportance', 'MatineeActor', 'NavLink', 'NavModifier',
    'Note', 'Pawn', 'PhysicsVolume', 'PlayerStart', 'PointLight', 'PostProcess', 'RadialForce', 'RectLight',
    'ReflectionCapture', 'SceneCapture', 'SkyAtmosphere', 'SkyLight', 'SphereReflection', 'Spline', 'SpotLight',
    'TargetPoint', 'TextRender', 'TriggerBox', 'TriggerCapsule', 'TriggerSphere', 'VolumetricCloud', 'Water',
    'WindDirectional', 'WorldSettings', 'Audio', 'Timeline', 'Widget', 'Grid',
]
ICON_STATES = ['', '_Small', '_Large', '_Selected', '_Disabled', '_Hovered']
PATTERNS = ['Checker', 'Noise', 'Gradient', 'Stripes', 'Dots', 'Grid', 'Brick', 'Wave', 'Cells', 'Ramp', 'Flat', 'Edge']
COLOURS = ['Black', 'White', 'Grey', 'Red', 'Green', 'Blue', 'Yellow', 'Cyan', 'Magenta', 'Orange', 'Purple', 'Brown',
           'Pink', 'Teal', 'Olive', 'Navy', 'Maroon', 'Lime', 'Silver', 'Gold']
SHAPES = ['Cube', 'Sphere', 'Cylinder', 'Cone', 'Plane', 'Torus', 'Wedge', 'Pipe', 'Stairs', 'Arch', 'Capsule',
          'Pyramid', 'Disc', 'Ring', 'Tube', 'Prism', 'Dome', 'Ramp', 'Frame', 'Pillar']
SHAPE_VARIANTS = ['', '_Low', '_High', '_Hollow', '_Bevel', '_Rounded', '_Half', '_Quarter', '_Inverted', '_Segmented']
SURFACES = ['Default', 'Metal', 'Plastic', 'Wood', 'Stone', 'Glass', 'Rubber', 'Concrete', 'Fabric', 'Leather',
            'Ceramic', 'Paper', 'Ice', 'Snow', 'Sand', 'Dirt', 'Grass', 'Water', 'Lava', 'Emissive', 'Wireframe',
            'Unlit', 'Translucent', 'Masked', 'Debug', 'Grid', 'WorldGrid', 'Checker', 'Outline', 'Hologram']
MATERIAL_VARIANTS = ['', '_Simple', '_TwoSided']
INSTANCE_VARIANTS = ['Red', 'Green', 'Blue', 'Dark', 'Light', 'Worn', 'Wet', 'Rough', 'Glossy', 'Tinted']


def package(path, class_name, properties):
    name = path.rsplit('/', 1)[1]
    class_path = '/Script/Engine.' + class_name
    return {
        'format': 'StandInPackage',
        'version': 1,
        'summary': {
            'package': path,
            'flags': 0,
            'assets': [{'name': name, 'class': class_path, 'tags': {}}],
            'dependencies': {'hard': [], 'soft': []},
        },
        'objects': [{'name': name, 'class': class_path, 'outer': '', 'flags': 11, 'properties': properties}],
    }


def packages():
    for subject in SUBJECTS:
        for state in ICON_STATES:
            size = '64' if state == '_Large' else '16' if state == '_Small' else '32'
            yield package('/Engine/EditorResources/S_' + subject + state, 'Texture2D', {'SizeX': size, 'SizeY': size})
    for pattern in PATTERNS:
        for colour in COLOURS:
            yield package('/Engine/EngineResources/T_' + pattern + '_' + colour, 'Texture2D',
                          {'SizeX': '256', 'SizeY': '256'})
    for shape in SHAPES:
        for variant in SHAPE_VARIANTS:
            yield package('/Engine/EngineMeshes/SM_' + shape + variant, 'StaticMesh', {})
    for surface in SURFACES:
        for variant in MATERIAL_VARIANTS:
            yield package('/Engine/EngineMaterials/M_' + surface + variant, 'Material', {})
        for variant in INSTANCE_VARIANTS:
            yield package('/Engine/EngineMaterials/MI_' + surface + '_' + variant, 'MaterialInstanceConstant', {})


def main():
    shutil.rmtree(ROOT, ignore_errors=True)
    for document in packages():
        relative = document['summary']['package'][len('/Engine/'):] + '.uasset'
        target = os.path.join(ROOT, relative)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        text = json.dumps(document, indent='\t').replace('\n', '\r\n')
        with open(target, 'w', encoding='utf-8', newline='') as out:
            out.write(text)


if __name__ == '__main__':
    main()
