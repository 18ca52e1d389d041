#pragma once
// UWidget: one element of a Widget Blueprint's design-time widget tree. Panels hold widgets through
// slots; a widget knows the slot that places it, and through it its parent panel.
#include "Objects/UObject/Object.h"

class UPanelSlot;
class UPanelWidget;

class UWidget : public UObject
{
    DECLARE_UCLASS(UWidget, UObject)
public:
    // The slot of the panel that holds this widget; null for a tree's root or a widget not yet added.
    UPanelSlot* Slot = nullptr;

    UPanelWidget* GetParent() const;
    // Takes the widget out of its panel (its slot goes); true when it had one.
    bool RemoveFromParent();
};
