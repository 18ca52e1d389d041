#include "Domains/UMG/Components/CanvasPanel.h"

#include "Domains/UMG/Components/CanvasPanelSlot.h"
#include "Objects/Reflection/ClassBuilder.h"

IMPLEMENT_UCLASS(UCanvasPanel, "/Script/UMG", CLASS_None)

UClass* UCanvasPanel::GetSlotClass() const
{
    return UCanvasPanelSlot::StaticClass();
}

UCanvasPanelSlot* UCanvasPanel::AddChildToCanvas(UWidget* Content)
{
    return static_cast<UCanvasPanelSlot*>(AddChild(Content));
}
