#pragma once
// Small pictures of image files for the composer's attachment strip and the transcript's tiles,
// decoded once per path.
#include "Core/CoreTypes.h"
#include "Core/Math/Vector2D.h"

struct FSlateBrush;

struct FKIVImageThumbnail
{
    // Null when the file could not be shown.
    TSharedPtr<FSlateBrush> Brush;
    FVector2D Size;
};

namespace KIVEditor
{
    // The longer side becomes at most 360 pixels (halves round up, never below 1, never enlarged).
    FIntPoint ThumbnailSize(int32 Width, int32 Height);

    // The file's thumbnail, decoded and scaled now. A file above 20 MiB, empty or not a PNG, JPEG or
    // still WebP gives no brush.
    FKIVImageThumbnail MakeImageThumbnail(const FString& Path);

    // MakeImageThumbnail, from the cache when this path was asked for before (a failed load is
    // cached as well).
    FKIVImageThumbnail LoadImageThumbnail(const FString& Path);
}
