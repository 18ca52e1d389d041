/*
 * Manages a panel's children. AddChild wraps a widget in a new slot of GetSlotClass and links
 * slot, panel and child both ways. RemoveChild undoes those links and marks the slot as garbage.
 * GetChildAt reads content through Slots by index.
 */
#include "Domains/UMG/Components/PanelWidget.h"

#include "Domains/UMG/Components/PanelSlot.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/ObjectProperty.h"
#include "Objects/UObject/ObjectGlobals.h"

#include <algorithm>

IMPLEMENT_UCLASS(UPanelWidget, "/Script/UMG", CLASS_Abstract,
                 [](TClassBuilder<UPanelWidget>& B) { B.Property("Slots", &UPanelWidget::Slots, CPF_None); })

UClass* UPanelWidget::GetSlotClass() const
{
    return UPanelSlot::StaticClass();
}

UPanelSlot* UPanelWidget::AddChild(UWidget* Content)
{
    if (!Content)
    {
        return nullptr;
    }
    // Detaching first keeps a widget in at most one panel; re-adding a child already in this panel
    // moves it to the end in a new slot.
    Content->RemoveFromParent();
    // GetSlotClass is virtual, so a subclass gets its own slot type; the slot is outered to the
    // panel.
    auto* Slot = NewObject<UPanelSlot>(this, GetSlotClass(), NAME_None, RF_Transactional);
    Slot->Parent = this;
    Slot->Content = Content;
    Content->Slot = Slot;
    Slots.push_back(Slot);
    return Slot;
}

bool UPanelWidget::RemoveChild(UWidget* Content)
{
    const auto Found = std::find_if(Slots.begin(), Slots.end(),
                                    [Content](const UPanelSlot* Slot) { return Slot && Slot->Content == Content; });
    if (!Content || Found == Slots.end())
    {
        return false;
    }
    UPanelSlot* Slot = *Found;
    Slots.erase(Found);
    Content->Slot = nullptr;
    Slot->Content = nullptr;
    Slot->Parent = nullptr;
    Slot->MarkAsGarbage();
    return true;
}

UWidget* UPanelWidget::GetChildAt(int32 Index) const
{
    // An index in range whose slot is null also gives null.
    return Index >= 0 && Index < GetChildrenCount() && Slots[Index] ? Slots[Index]->Content : nullptr;
}
