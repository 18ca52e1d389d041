#!/usr/bin/env bash
# Copies the icon files the panel uses from the npm package lucide-static (ISC licence) into the
# plug-in's Resources/UI, with the licence text. Run by hand when the icon map changes; the copied
# files are committed, so neither the build nor the editor ever fetches them.
set -euo pipefail
VERSION=1.87.0
PLUGIN="$(cd "$(dirname "$0")/../.." && pwd)"
MAP="$PLUGIN/Source/KivlaneEditor/Private/Panel/KIVIcons.cpp"
LUCIDE="$PLUGIN/Resources/UI/Lucide"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

(cd "$WORK" && npm pack --silent "lucide-static@$VERSION" >/dev/null && tar xzf "lucide-static-$VERSION.tgz")
ICONS="$WORK/package/icons"

rm -rf "$LUCIDE"
mkdir -p "$LUCIDE"
# The right-hand column of the icon map: {"Icons.Edit", "pencil"},
for icon in $(sed -n 's/^ *{"[^"]*", "\([a-z0-9-]*\)"},$/\1/p' "$MAP" | sort -u); do
  cp "$ICONS/$icon.svg" "$LUCIDE/$icon.svg"
done
# The theme switch and menu pictures are icons of the same set.
cp "$ICONS/sun.svg" "$PLUGIN/Resources/UI/ThemeLight.svg"
cp "$ICONS/moon.svg" "$PLUGIN/Resources/UI/ThemeDark.svg"
cp "$ICONS/ellipsis.svg" "$PLUGIN/Resources/UI/More.svg"
cp "$WORK/package/LICENSE" "$PLUGIN/Licensing/Lucide-LICENSE.txt"
echo "Vendored $(ls "$LUCIDE" | wc -l) icons of lucide-static $VERSION."
