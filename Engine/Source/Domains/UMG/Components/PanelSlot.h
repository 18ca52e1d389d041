#pragma once
// UPanelSlot: where a panel places one child; panels with layout of their own use subclasses that
// carry it (the canvas slot's position and auto-size).
#include "Objects/UObject/Object.h"

class UPanelWidget;
class UWidget;

class UPanelSlot : public UObject
{
    DECLARE_UCLASS(UPanelSlot, UObject)
public:
    UPanelWidget* Parent = nullptr;
    UWidget* Content = nullptr;
};
