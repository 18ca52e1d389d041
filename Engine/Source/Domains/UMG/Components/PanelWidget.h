#pragma once
// UPanelWidget: a widget that holds children, each through a slot of the panel's slot class, in the
// order they were added.
#include "Domains/UMG/Components/Widget.h"

class UPanelWidget : public UWidget
{
    DECLARE_UCLASS(UPanelWidget, UWidget)
public:
    TArray<UPanelSlot*> Slots;

    // Adds Content last, taking it out of any panel that held it; the new slot, or null for no content.
    UPanelSlot* AddChild(UWidget* Content);
    // True when Content was a child of this panel; its slot goes.
    bool RemoveChild(UWidget* Content);
    int32 GetChildrenCount() const { return int32(Slots.size()); }
    // Null outside 0 .. count - 1.
    UWidget* GetChildAt(int32 Index) const;

protected:
    virtual UClass* GetSlotClass() const;
};
