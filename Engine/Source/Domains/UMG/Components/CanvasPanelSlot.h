#pragma once
// UCanvasPanelSlot: a child's place on a canvas, its top-left corner in Slate units from the canvas's
// top-left corner, its size, and whether it takes the size its content asks for instead.
#include "Core/Math/Vector2D.h"
#include "Domains/UMG/Components/PanelSlot.h"

class UCanvasPanelSlot : public UPanelSlot
{
    DECLARE_UCLASS(UCanvasPanelSlot, UPanelSlot)
public:
    void SetPosition(const FVector2D& InPosition) { Position = InPosition; }
    FVector2D GetPosition() const { return Position; }
    void SetAutoSize(bool bInAutoSize) { bAutoSize = bInAutoSize; }
    bool GetAutoSize() const { return bAutoSize; }
    void SetSize(const FVector2D& InSize) { Size = InSize; }
    FVector2D GetSize() const { return Size; }

    bool bAutoSize = false;

private:
    FVector2D Position;
    // The size a new slot gives its content, as the editor's designer does.
    FVector2D Size{100.0, 30.0};
};
