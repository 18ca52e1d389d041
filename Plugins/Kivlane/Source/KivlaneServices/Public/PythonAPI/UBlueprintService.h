#pragma once
// The Blueprint service: static functions with which the editor's Python (unreal.BlueprintService)
// and agents on the engine's MCP server (its toolset) read Blueprints and tidy their graphs. Every
// function runs on the game thread, logs to LogTemp as "<Function>: <message>" and returns its failure
// value (false, empty text, empty array) instead of throwing.
#include "Editor/MCP/ToolsetDefinition.h"
#include "Graph/EdGraph/EdGraphPin.h"
#include "PythonAPI/BlueprintServiceRecords.h"

class UBlueprint;
class UEdGraph;
class UEdGraphNode;

class UBlueprintService : public UToolsetDefinition
{
    DECLARE_UCLASS(UBlueprintService, UToolsetDefinition)
public:
    // ---- Graph reading ----
    static TArray<FBlueprintGraphInfo> ListGraphs(const FString& BlueprintPath);
    static bool GetGraphSummary(const FString& BlueprintPath, const FString& GraphName, FBlueprintGraphSummary& OutSummary);
    static TArray<FBlueprintNodeInfo> GetNodesInGraph(const FString& BlueprintPath, const FString& GraphName,
                                                      int32 MaxNodes, const FString& NameFilter, bool bIncludePins);
    static bool GetNodeDetails(const FString& BlueprintPath, const FString& GraphName, const FString& NodeId,
                               FBlueprintNodeDetailedInfo& OutInfo);
    static TArray<FBlueprintPinInfo> GetNodePins(const FString& BlueprintPath, const FString& GraphName, const FString& NodeId);
    static TArray<FBlueprintConnectionInfo> GetConnections(const FString& BlueprintPath, const FString& GraphName);

    // ---- Editor focus and selection ----
    static FBlueprintFocusContext GetFocusedGraphContext();
    static TArray<FBlueprintNodeInfo> GetSelectedNodes(const FString& BlueprintPath);

    // ---- Blueprint information ----
    static FString GetParentClass(const FString& BlueprintPath);
    static bool BlueprintExists(const FString& BlueprintPath);
    static bool GetProperty(const FString& BlueprintPath, const FString& PropertyName, FString& OutValue);
    // Compiles the Blueprint after adding; an interface already present counts as success.
    static bool AddInterface(const FString& BlueprintPath, const FString& InterfacePath);
    static bool DiffBlueprints(const FString& BlueprintPathA, const FString& BlueprintPathB, FString& OutDifferences);

    // ---- Layout ----
    static bool AutoLayoutGraph(const FString& BlueprintPath, const FString& GraphName, FString& OutError);
    static bool AutoLayoutSelectedNodes(const FString& BlueprintPath, const FString& GraphName,
                                        const TArray<FString>& NodeIds, FString& OutError);
    static FString AddCommentAroundNodes(const FString& BlueprintPath, const FString& GraphName, const FString& CommentText,
                                         const TArray<FString>& NodeIds, float Padding, float R, float G, float B, float A);
    static bool AnalyzeGraphLayout(const FString& BlueprintPath, const FString& GraphName, FString& OutReportJson,
                                   FString& OutError);

    // ---- Types ----
    static TArray<FVariableTypeInfo> SearchVariableTypes(const FString& SearchTerm, const FString& Category, int32 MaxResults);

    // ---- Resolution shared by the service's functions (not reflected) ----
    // An asset path ("/Game/BP_Hero") or an object path with ":" naming a Blueprint; null otherwise.
    static UBlueprint* LoadBlueprint(const FString& BlueprintPath);
    // A graph's object path, its name (ignoring case; warns when several share it) or "<name>#<index>".
    static UEdGraph* FindGraph(UBlueprint* Blueprint, const FString& GraphReference);
    // Any text FGuid::Parse reads; nodes of nested graphs are not searched.
    static UEdGraphNode* FindNodeById(UEdGraph* Graph, const FString& NodeId);
    // The names of the node's pins of one direction, hidden ones included, joined by ", ".
    static FString GetAvailablePinNames(UEdGraphNode* Node, EEdGraphPinDirection Direction);
    // By name, then in either direction, then the exec/then/value aliases, then the display name.
    static UEdGraphPin* ResolvePinByName(UEdGraphNode* Node, const FString& PinName, EEdGraphPinDirection Direction);
};
