#pragma once
// Graph nodes whose title and pins a test sets itself, so the size model's inputs are exact: a plain
// node, a native event and a custom event.
#include "Graph/K2/K2Node_Event.h"

class UKivTestGraphNode : public UEdGraphNode
{
    DECLARE_UCLASS(UKivTestGraphNode, UEdGraphNode)
public:
    FString Title;
    FText GetNodeTitle(ENodeTitleType::Type) const override { return FText::FromString(Title); }
};

class UKivTestNativeEvent : public UK2Node_Event
{
    DECLARE_UCLASS(UKivTestNativeEvent, UK2Node_Event)
public:
    FString Title;
    void AllocateDefaultPins() override {}
    FText GetNodeTitle(ENodeTitleType::Type) const override { return FText::FromString(Title); }
};

class UKivTestCustomEvent : public UK2Node_CustomEvent
{
    DECLARE_UCLASS(UKivTestCustomEvent, UK2Node_CustomEvent)
public:
    FString Title;
    void AllocateDefaultPins() override {}
    FText GetNodeTitle(ENodeTitleType::Type) const override { return FText::FromString(Title); }
};
