#pragma once
// The reflected records the Blueprint service answers with: graphs, nodes, pins, links and the
// variable type rows. Python reads them as structs of `unreal`; the MCP toolset as JSON objects.
#include "Core/CoreTypes.h"
#include "Objects/UObject/ObjectMacros.h"

// One graph of a Blueprint.
struct FBlueprintGraphInfo
{
    DECLARE_USTRUCT(FBlueprintGraphInfo)
    FString GraphName;
    // "Ubergraph", "Function", "Macro" or "DelegateSignature".
    FString GraphKind;
    int32 NodeCount = 0;
    // Unique even where names repeat; every graph parameter of the service accepts it.
    FString GraphPath;
};

// A fixed-size overview of one graph: its size does not grow with the graph.
struct FBlueprintGraphSummary
{
    DECLARE_USTRUCT(FBlueprintGraphSummary)
    FString GraphName;
    FString GraphKind;
    int32 NodeCount = 0;
    int32 ConnectionCount = 0;
    FString CompileStatus;
    // "<title>|<node id>" per event or function entry.
    TArray<FString> EntryPoints;
    // "<NodeClass> x<Count>", most frequent first.
    TArray<FString> NodeTypeCounts;
};

struct FBlueprintPinInfo
{
    DECLARE_USTRUCT(FBlueprintPinInfo)
    FString PinName;
    FString PinType;
    bool bIsInput = false;
    bool bIsConnected = false;
    FString DefaultValue;
    FString DefaultObject;
};

struct FBlueprintNodeInfo
{
    DECLARE_USTRUCT(FBlueprintNodeInfo)
    FString NodeId;
    FString NodeType;
    FString NodeTitle;
    float PosX = 0.f;
    float PosY = 0.f;
    TArray<FString> PinNames;
    TArray<FBlueprintPinInfo> Pins;
};

struct FBlueprintPinDetailedInfo
{
    DECLARE_USTRUCT(FBlueprintPinDetailedInfo)
    FString PinName;
    FString DisplayName;
    FString PinCategory;
    FString PinSubCategory;
    FString TypePath;
    bool bIsInput = false;
    bool bIsConnected = false;
    bool bIsHidden = false;
    bool bIsArray = false;
    bool bIsReference = false;
    bool bCanSplit = false;
    bool bIsSplit = false;
    FString DefaultValue;
    FString Tooltip;
    // "<NodeId>:<PinName>" per link.
    TArray<FString> Connections;
};

struct FBlueprintNodeDetailedInfo
{
    DECLARE_USTRUCT(FBlueprintNodeDetailedInfo)
    FString NodeId;
    FString NodeClass;
    FString NodeTitle;
    FString FullTitle;
    FString GraphName;
    // "event", "function", "macro" or "unknown".
    FString GraphScope;
    FString Category;
    FString Tooltip;
    float PosX = 0.f;
    float PosY = 0.f;
    bool bIsPure = false;
    bool bIsLatent = false;
    FString FunctionName;
    FString FunctionClass;
    FString VariableName;
    TArray<FBlueprintPinDetailedInfo> InputPins;
    TArray<FBlueprintPinDetailedInfo> OutputPins;
};

// One link, from its output side.
struct FBlueprintConnectionInfo
{
    DECLARE_USTRUCT(FBlueprintConnectionInfo)
    FString SourceNodeId;
    FString SourceNodeTitle;
    FString SourcePinName;
    FString TargetNodeId;
    FString TargetNodeTitle;
    FString TargetPinName;
};

// The graph the user is looking at in the active Blueprint editor, with its selection.
struct FBlueprintFocusContext
{
    DECLARE_USTRUCT(FBlueprintFocusContext)
    bool bFound = false;
    FString AssetPath;
    FString AssetName;
    FString EditorType;
    FString GraphName;
    // "Ubergraph", "Function", "Macro", "DelegateSignature" or "Other".
    FString GraphKind;
    int32 GraphNodeCount = 0;
    TArray<FBlueprintNodeInfo> SelectedNodes;
};

// One row of the variable type search.
struct FVariableTypeInfo
{
    DECLARE_USTRUCT(FVariableTypeInfo)
    FString TypeName;
    FString TypePath;
    FString Category;
    FString Description;
};
