#pragma once
// Layout checks of a drawn widget preview: widgets off screen, without size, across the screen edge,
// or with text too small to read, each as one problem line. Game thread only.
#include "Core/CoreTypes.h"
#include "Core/Math/Vector2D.h"

class UWidget;

// What a preview hands to the check of each of its widgets.
struct FKIVLayoutCheckContext
{
    // Shared by both preview sizes of one Widget Blueprint.
    TArray<FString>& Problems;
    // Absolute position of the preview's root widget after drawing.
    FVector2D Origin;
    // "<width>x<height>", such as 1920x1080.
    FString SizeLabel;
    FIntPoint ScreenSize;
    float DpiScale = 1.f;
};

namespace KIVEditor
{
    // Adds at most two lines ("! <size> <widget>: <problem>") for one widget as it was last drawn:
    // text blocks only, skipped when hidden or collapsed (or inside such a panel), inside a scroll box,
    // or showing no text. Nothing is examined once the list holds 12 lines.
    void CheckWidgetLayout(FKIVLayoutCheckContext& Context, UWidget* Widget);
}
