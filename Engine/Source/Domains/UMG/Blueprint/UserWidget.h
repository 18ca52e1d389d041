#pragma once
// UUserWidget: the parent class of Widget Blueprints; an instance shows the widgets its class's tree
// designs.
#include "Domains/UMG/Components/Widget.h"

class UWidgetTree;
class UWorld;

class UUserWidget : public UWidget
{
    DECLARE_UCLASS(UUserWidget, UWidget)
public:
    UWidgetTree* WidgetTree = nullptr;

protected:
    // The UI widgets of the tree's root; nothing drawn for an empty tree.
    TSharedRef<SWidget> RebuildWidget() override;
};

// A new user widget of UserWidgetClass for World, showing the widget tree its Widget Blueprint designs
// (the designed widgets themselves: instances make no copy of the tree). Null without a world, or for
// a class that is not a user widget class.
UUserWidget* CreateWidget(UWorld* World, UClass* UserWidgetClass);
