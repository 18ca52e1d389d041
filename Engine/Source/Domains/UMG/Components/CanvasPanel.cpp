#include "Domains/UMG/Components/CanvasPanel.h"

#include "Domains/UMG/Components/CanvasPanelSlot.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "UI/Widgets/SConstraintCanvas.h"

IMPLEMENT_UCLASS(UCanvasPanel, "/Script/UMG", CLASS_None)

UClass* UCanvasPanel::GetSlotClass() const
{
    return UCanvasPanelSlot::StaticClass();
}

UCanvasPanelSlot* UCanvasPanel::AddChildToCanvas(UWidget* Content)
{
    return static_cast<UCanvasPanelSlot*>(AddChild(Content));
}

TSharedRef<SWidget> UCanvasPanel::RebuildWidget()
{
    const TSharedRef<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
    for (const UPanelSlot* PanelSlot : Slots)
    {
        const auto* CanvasSlot = static_cast<const UCanvasPanelSlot*>(PanelSlot);
        if (CanvasSlot && CanvasSlot->Content)
        {
            Canvas->AddSlot()
                .Offset(CanvasSlot->GetPosition())
                .Size(CanvasSlot->GetSize())
                .AutoSize(CanvasSlot->GetAutoSize())[CanvasSlot->Content->TakeWidget()];
        }
    }
    return Canvas;
}
