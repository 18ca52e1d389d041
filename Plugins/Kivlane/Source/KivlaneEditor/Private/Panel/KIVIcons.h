#pragma once
// Icons by the editor's names ("Icons.Edit") and a few of the panel's own ("KIV.Think"), drawn with
// the plug-in's SVG icon files; a name without a mapped, loaded icon falls back to the editor's own.
#include "Core/CoreTypes.h"

class SImage;
struct FLinearColor;
struct FSlateBrush;

namespace KIVEditor
{
    // The icon file's base name a name maps to (any case), or null when the map does not know it.
    const char* IconMapLookup(const FString& IconName);
    // Never null: the loaded icon, else the editor's brush of that name (its default when unknown).
    const FSlateBrush* IconBrush(const FString& IconName);
    TSharedRef<SImage> MakeIcon(const FString& IconName, const FLinearColor& Color, float Size);
}
