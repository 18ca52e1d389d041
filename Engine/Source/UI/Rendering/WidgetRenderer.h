#pragma once
// Off-screen drawing of a widget that stands in no window: the widget is ticked, laid out at a draw
// size and painted, and the display list is rasterised into a render target, exactly as screenshots
// are. It serves pictures the editor writes to files rather than shows.
#include "Core/Math/Color.h"
#include "Core/Math/Vector2D.h"

class SWidget;

// The pixels a widget renderer draws into: BGRA, row by row from the top.
class FWidgetRenderTarget
{
public:
    int32 SizeX = 0;
    int32 SizeY = 0;
    TArray<FColor> Pixels;

    // The pixels as a PNG file image (libpng). False when the target holds no drawing or encoding fails.
    bool ExportToPNG(TArray<uint8>& OutPng) const;
};

class FWidgetRenderer
{
public:
    // A target of the draw size rounded to whole pixels; null when that size is empty.
    static TUniquePtr<FWidgetRenderTarget> CreateTargetFor(const FVector2D& DrawSize);

    // Advances the widget's timers and ticks by DeltaTime, lays it out at DrawSize (pixels) from the
    // origin, its units scaled by Scale (DrawSize / Scale of them fill the target), and draws it into the
    // target, which is cleared to opaque black first.
    static void DrawWidget(FWidgetRenderTarget& Target, const TSharedRef<SWidget>& Widget, const FVector2D& DrawSize,
                           float DeltaTime, float Scale = 1.f);
};
