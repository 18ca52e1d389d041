#pragma once
// UWidgetBlueprint: a Blueprint of a user widget that also designs its widget tree. Compiling makes a
// widget Blueprint generated class.
#include "Graph/Blueprint/Blueprint.h"

class UWidgetTree;

class UWidgetBlueprintGeneratedClass : public UBlueprintGeneratedClass
{
    DECLARE_UCLASS(UWidgetBlueprintGeneratedClass, UBlueprintGeneratedClass)
public:
    // The tree the widgets of this class show: the one its Widget Blueprint designs; null when the class
    // was not made by one.
    UWidgetTree* GetWidgetTree() const;
};

class UWidgetBlueprint : public UBlueprint
{
    DECLARE_UCLASS(UWidgetBlueprint, UBlueprint)
public:
    // Made with the Blueprint, empty (no root widget).
    UWidgetTree* WidgetTree = nullptr;

    void PostInitProperties() override;
    UClass* GetBlueprintClass() const override;
};
