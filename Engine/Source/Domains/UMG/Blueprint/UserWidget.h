#pragma once
// UUserWidget: the parent class of Widget Blueprints; an instance shows the widgets its class's tree
// designs.
#include "Domains/UMG/Components/Widget.h"

class UWidgetTree;

class UUserWidget : public UWidget
{
    DECLARE_UCLASS(UUserWidget, UWidget)
public:
    UWidgetTree* WidgetTree = nullptr;
};
