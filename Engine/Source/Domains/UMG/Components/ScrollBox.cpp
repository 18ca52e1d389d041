/*
 * Builds a scroll box that holds, in Slots order, a freshly taken UI widget for each slot's
 * content; slots without content are skipped.
 */
#include "Domains/UMG/Components/ScrollBox.h"

#include "Domains/UMG/Components/PanelSlot.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "UI/Widgets/SScrollBox.h"

IMPLEMENT_UCLASS(UScrollBox, "/Script/UMG", CLASS_None)

TSharedRef<SWidget> UScrollBox::RebuildWidget()
{
    const TSharedRef<SScrollBox> Box = SNew(SScrollBox);
    for (const UPanelSlot* PanelSlot : Slots)
    {
        if (PanelSlot && PanelSlot->Content)
        {
            Box->AddSlot()[PanelSlot->Content->TakeWidget()];
        }
    }
    return Box;
}
