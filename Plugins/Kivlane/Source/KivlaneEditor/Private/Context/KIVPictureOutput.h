#pragma once
// What graph pictures and widget previews share: whether this editor draws at all, and writing a
// drawing out as a PNG file.
#include "Core/CoreTypes.h"

class FWidgetRenderTarget;

namespace KIVEditor
{
    // Pictures need the editor's UI and renderer: none with -nullrhi, in a commandlet or on a server.
    bool CanDrawPictures();

    // Writes the target as PNG to PngPath, making its folders; false, and no file, when that fails.
    bool WritePicturePng(const FWidgetRenderTarget& Target, const FString& PngPath);
}
