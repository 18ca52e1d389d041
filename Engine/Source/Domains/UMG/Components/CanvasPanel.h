#pragma once
// UCanvasPanel: places each child at a position of its own (its canvas slot), not one after another.
#include "Domains/UMG/Components/PanelWidget.h"

class UCanvasPanelSlot;

class UCanvasPanel : public UPanelWidget
{
    DECLARE_UCLASS(UCanvasPanel, UPanelWidget)
public:
    // AddChild, typed.
    UCanvasPanelSlot* AddChildToCanvas(UWidget* Content);

protected:
    UClass* GetSlotClass() const override;
    // A canvas of the UI toolkit with each child at its slot's position and size.
    TSharedRef<SWidget> RebuildWidget() override;
};
