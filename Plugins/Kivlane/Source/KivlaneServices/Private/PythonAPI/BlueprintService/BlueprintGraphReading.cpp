// Reading a Blueprint's graphs without an editor: the graph list, a fixed-size summary, nodes, pins,
// node details and links.
#include "PythonAPI/UBlueprintService.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Graph/K2/K2Node_CallFunction.h"
#include "Graph/K2/K2Node_Event.h"
#include "Graph/K2/K2Node_FunctionEntry.h"
#include "Graph/K2/K2Node_Variable.h"
#include "Objects/UObject/Function.h"
#include "PythonAPI/BlueprintService/BlueprintResolution.h"

#include <algorithm>

namespace
{
    // CompileStatusText turns the Blueprint's status enum into the text used in the summary. Any
    // status value not listed in the switch comes out as "Unknown".
    FString CompileStatusText(EBlueprintStatus Status)
    {
        switch (Status)
        {
        case BS_Dirty:
            return "Dirty";
        case BS_Error:
            return "Error";
        case BS_UpToDate:
            return "UpToDate";
        case BS_UpToDateWithWarnings:
            return "UpToDateWithWarnings";
        default:
            return "Unknown";
        }
    }

    // ScopeOf gives "event" for ubergraphs and "function" or "macro" for those kinds. Every other
    // kind comes out as "unknown", including delegate signature graphs and the "unknown" fallback
    // passed to GraphKindOf.
    FString ScopeOf(const UBlueprint* Blueprint, const UEdGraph* Graph)
    {
        const FString Kind = KIV::GraphKindOf(Blueprint, Graph, "unknown");
        if (Kind == "Ubergraph")
        {
            return "event";
        }
        if (Kind == "Function" || Kind == "Macro")
        {
            return Str::ToLower(Kind);
        }
        return "unknown";
    }

    // Node must be non-null; every caller has already skipped null nodes.
    FString TitleOf(const UEdGraphNode* Node, ENodeTitleType::Type Kind) { return Node->GetNodeTitle(Kind).ToString(); }

    // The split flags are only filled for K2 graphs; other schemas leave them at the struct's
    // defaults. Connections hold one "NodeId:PinName" entry for each linked pin that has an owning
    // node.
    FBlueprintPinDetailedInfo MakePinDetails(const UEdGraphPin* Pin, bool bK2Schema)
    {
        FBlueprintPinDetailedInfo Info;
        Info.PinName = Pin->PinName.ToString();
        Info.DisplayName = Pin->GetDisplayName().ToString();
        Info.PinCategory = Pin->PinType.PinCategory.ToString();
        Info.PinSubCategory = Pin->PinType.PinSubCategory.ToString();
        // TypePath is set only when the subcategory object resolves; otherwise it stays empty.
        if (const UObject* Object = Pin->PinType.PinSubCategoryObject.Get())
        {
            Info.TypePath = Object->GetPathName();
        }
        Info.bIsInput = Pin->Direction == EGPD_Input;
        Info.bIsConnected = !Pin->LinkedTo.empty();
        Info.bIsArray = Pin->PinType.IsArray();
        Info.bIsReference = Pin->PinType.bIsReference;
        if (bK2Schema)
        {
            Info.bIsSplit = !Pin->SubPins.empty();
            // A single struct value that is not split yet.
            Info.bCanSplit = Pin->PinType.PinCategory == UEdGraphSchema_K2::PC_Struct && !Pin->PinType.IsContainer() &&
                             !Info.bIsSplit;
        }
        Info.DefaultValue = Pin->DefaultValue;
        Info.Tooltip = Pin->PinToolTip;
        for (const UEdGraphPin* Linked : Pin->LinkedTo)
        {
            if (Linked && Linked->GetOwningNode())
            {
                Info.Connections.push_back(KIV::NodeIdText(Linked->GetOwningNode()) + ":" + Linked->PinName.ToString());
            }
        }
        return Info;
    }

    // Each cast is checked on its own, so a function call node gets both the pure flag and the
    // call fields. Fields that no cast matches keep whatever OutInfo already held. FunctionClass
    // is empty when the function's outer is not a class, and latency comes from the function's
    // "Latent" metadata.
    void FillMemberDetails(const UEdGraphNode* Node, FBlueprintNodeDetailedInfo& OutInfo)
    {
        if (const UK2Node* K2Node = Cast<UK2Node>(Node))
        {
            OutInfo.bIsPure = K2Node->IsNodePure();
        }
        if (const UK2Node_CallFunction* Call = Cast<UK2Node_CallFunction>(Node))
        {
            if (const UFunction* Function = Call->GetTargetFunction())
            {
                OutInfo.FunctionName = Function->GetName();
                const UClass* Owner = Cast<UClass>(Function->GetOuter());
                OutInfo.FunctionClass = Owner ? Owner->GetName() : FString();
                OutInfo.bIsLatent = Function->HasMetaData("Latent");
            }
        }
        if (const UK2Node_Variable* Variable = Cast<UK2Node_Variable>(Node))
        {
            OutInfo.VariableName = Variable->GetVarName().ToString();
        }
    }
}

// Graphs come out in this order: ubergraph pages, then function, macro and delegate signature
// graphs, each list in the Blueprint's own order. Null graphs are skipped. The node count is the
// raw size of Nodes, so it includes null entries, unlike GetGraphSummary.
TArray<FBlueprintGraphInfo> UBlueprintService::ListGraphs(const FString& BlueprintPath)
{
    TArray<FBlueprintGraphInfo> Graphs;
    UBlueprint* Blueprint = LoadBlueprint(BlueprintPath);
    if (!Blueprint)
    {
        UE_LOG(LogTemp, Warning, "UBlueprintService::ListGraphs: Failed to load blueprint: %s", BlueprintPath.c_str());
        return Graphs;
    }
    const std::pair<const TArray<UEdGraph*>*, const char*> Lists[] = {{&Blueprint->UbergraphPages, "Ubergraph"},
                                                                      {&Blueprint->FunctionGraphs, "Function"},
                                                                      {&Blueprint->MacroGraphs, "Macro"},
                                                                      {&Blueprint->DelegateSignatureGraphs, "DelegateSignature"}};
    for (const auto& [List, Kind] : Lists)
    {
        for (const UEdGraph* Graph : *List)
        {
            if (Graph)
            {
                Graphs.push_back({Graph->GetName(), Kind, static_cast<int32>(Graph->Nodes.size()), Graph->GetPathName()});
            }
        }
    }
    return Graphs;
}

// Errors are logged as warnings and return false. NodeCount and ConnectionCount are reset here,
// while EntryPoints and NodeTypeCounts are only pushed onto.
bool UBlueprintService::GetGraphSummary(const FString& BlueprintPath, const FString& GraphName, FBlueprintGraphSummary& OutSummary)
{
    UBlueprint* Blueprint = LoadBlueprint(BlueprintPath);
    if (!Blueprint)
    {
        UE_LOG(LogTemp, Warning, "GetGraphSummary: Failed to load blueprint: %s", BlueprintPath.c_str());
        return false;
    }
    const UEdGraph* Graph = FindGraph(Blueprint, GraphName);
    if (!Graph)
    {
        UE_LOG(LogTemp, Warning, "GetGraphSummary: Graph '%s' not found in %s", GraphName.c_str(), BlueprintPath.c_str());
        return false;
    }
    OutSummary.GraphName = Graph->GetName();
    // A graph whose kind cannot be determined is reported as "Ubergraph" here, whereas ScopeOf
    // reports it as "unknown".
    OutSummary.GraphKind = KIV::GraphKindOf(Blueprint, Graph, "Ubergraph");
    OutSummary.CompileStatus = CompileStatusText(Blueprint->Status);
    OutSummary.NodeCount = 0;
    OutSummary.ConnectionCount = 0;
    // Histogram keeps class names in the order first seen, and Slots maps each name, compared
    // case-insensitively, to its index. For example, CallFunction, Event, CallFunction gives
    // [(CallFunction,2),(Event,1)].
    TArray<std::pair<FString, int32>> Histogram;
    TCaseInsensitiveMap<size_t> Slots;
    for (const UEdGraphNode* Node : Graph->Nodes)
    {
        if (!Node)
        {
            continue;
        }
        ++OutSummary.NodeCount;
        const FString ClassName = Node->GetClass()->GetName();
        // For a name already seen, try_emplace leaves the map alone and returns the existing slot,
        // so the count goes to that entry.
        const auto [Slot, bNew] = Slots.try_emplace(ClassName, Histogram.size());
        if (bNew)
        {
            Histogram.emplace_back(ClassName, 0);
        }
        ++Histogram[Slot->second].second;
        // Links are counted only from the output side, so each entry in an output pin's LinkedTo
        // adds exactly one.
        for (const UEdGraphPin* Pin : Node->Pins)
        {
            if (Pin && Pin->Direction == EGPD_Output)
            {
                OutSummary.ConnectionCount += static_cast<int32>(Pin->LinkedTo.size());
            }
        }
        // Event nodes and function entry nodes become entry points, written as
        // "ListViewTitle|NodeId".
        if (Cast<UK2Node_Event>(Node) || Cast<UK2Node_FunctionEntry>(Node))
        {
            OutSummary.EntryPoints.push_back(TitleOf(Node, ENodeTitleType::ListView) + "|" + KIV::NodeIdText(Node));
        }
    }
    // stable_sort orders by descending count and keeps first-seen order among ties. For example, A
    // x2, B x1, C x2 becomes A x2, C x2, B x1.
    std::stable_sort(Histogram.begin(), Histogram.end(), [](const auto& A, const auto& B) { return A.second > B.second; });
    for (const auto& [ClassName, Count] : Histogram)
    {
        OutSummary.NodeTypeCounts.push_back(Str::Printf("%s x%d", ClassName.c_str(), Count));
    }
    return true;
}

// A Blueprint or graph that fails to load gives an empty list with nothing logged. NameFilter
// keeps a node when its title, type or id contains the filter text. MaxNodes of zero or less means
// no limit, and the limit counts only nodes that pass the filter.
TArray<FBlueprintNodeInfo> UBlueprintService::GetNodesInGraph(const FString& BlueprintPath, const FString& GraphName,
                                                              int32 MaxNodes, const FString& NameFilter, bool bIncludePins)
{
    TArray<FBlueprintNodeInfo> Nodes;
    const UEdGraph* Graph = FindGraph(LoadBlueprint(BlueprintPath), GraphName);
    for (const UEdGraphNode* Node : Graph ? Graph->Nodes : TArray<UEdGraphNode*>())
    {
        if (!Node)
        {
            continue;
        }
        FBlueprintNodeInfo Info = KIV::MakeNodeInfo(Node);
        const bool bKept = NameFilter.empty() || Str::Contains(Info.NodeTitle, NameFilter) ||
                           Str::Contains(Info.NodeType, NameFilter) || Str::Contains(Info.NodeId, NameFilter);
        if (!bKept)
        {
            continue;
        }
        // Pins are always built by MakeNodeInfo and then dropped here when they were not
        // requested.
        if (!bIncludePins)
        {
            Info.PinNames.clear();
            Info.Pins.clear();
        }
        Nodes.push_back(std::move(Info));
        // With MaxNodes 3, the loop stops right after the third kept node.
        if (MaxNodes > 0 && static_cast<int32>(Nodes.size()) >= MaxNodes)
        {
            break;
        }
    }
    return Nodes;
}

// Failures are logged at Error level and return false. Hidden pins are left out, and the rest are
// split into input and output lists.
bool UBlueprintService::GetNodeDetails(const FString& BlueprintPath, const FString& GraphName, const FString& NodeId,
                                       FBlueprintNodeDetailedInfo& OutInfo)
{
    UBlueprint* Blueprint = LoadBlueprint(BlueprintPath);
    if (!Blueprint)
    {
        UE_LOG(LogTemp, Error, "GetNodeDetails: Failed to load blueprint: %s", BlueprintPath.c_str());
        return false;
    }
    UEdGraph* Graph = FindGraph(Blueprint, GraphName);
    if (!Graph)
    {
        UE_LOG(LogTemp, Error, "GetNodeDetails: Graph '%s' not found", GraphName.c_str());
        return false;
    }
    const UEdGraphNode* Node = FindNodeById(Graph, NodeId);
    if (!Node)
    {
        UE_LOG(LogTemp, Error, "GetNodeDetails: Node '%s' not found", NodeId.c_str());
        return false;
    }
    OutInfo.NodeId = KIV::NodeIdText(Node);
    OutInfo.NodeClass = Node->GetClass()->GetName();
    OutInfo.NodeTitle = TitleOf(Node, ENodeTitleType::ListView);
    OutInfo.FullTitle = TitleOf(Node, ENodeTitleType::FullTitle);
    OutInfo.GraphName = Graph->GetName();
    OutInfo.Tooltip = Node->GetTooltipText().ToString();
    OutInfo.PosX = static_cast<float>(Node->NodePosX);
    OutInfo.PosY = static_cast<float>(Node->NodePosY);
    OutInfo.GraphScope = ScopeOf(Blueprint, Graph);
    FillMemberDetails(Node, OutInfo);
    // The schema check decides whether MakePinDetails fills the split flags.
    const bool bK2Schema = Cast<UEdGraphSchema_K2>(Graph->GetSchema()) != nullptr;
    for (const UEdGraphPin* Pin : Node->Pins)
    {
        if (Pin && !Pin->bHidden)
        {
            (Pin->Direction == EGPD_Input ? OutInfo.InputPins : OutInfo.OutputPins).push_back(MakePinDetails(Pin, bK2Schema));
        }
    }
    UE_LOG(LogTemp, Log, "GetNodeDetails: Got details for node '%s' (%s)", NodeId.c_str(), OutInfo.NodeTitle.c_str());
    return true;
}

// Unlike GetNodeDetails, this returns hidden pins as well. A missing Blueprint or graph returns an
// empty list without logging.
TArray<FBlueprintPinInfo> UBlueprintService::GetNodePins(const FString& BlueprintPath, const FString& GraphName, const FString& NodeId)
{
    TArray<FBlueprintPinInfo> Pins;
    UEdGraph* Graph = FindGraph(LoadBlueprint(BlueprintPath), GraphName);
    if (!Graph)
    {
        return Pins;
    }
    UEdGraphNode* Node = FindNodeById(Graph, NodeId);
    if (!Node)
    {
        UE_LOG(LogTemp, Error, "GetNodePins: Node '%s' not found", NodeId.c_str());
        return Pins;
    }
    // Default pins are allocated only for a node that has none, which changes the node in place.
    // Existing pins and their links are never replaced.
    if (Node->Pins.empty())
    {
        Node->AllocateDefaultPins();
    }
    for (const UEdGraphPin* Pin : Node->Pins)
    {
        if (Pin)
        {
            Pins.push_back(KIV::MakePinInfo(Pin));
        }
    }
    return Pins;
}

// Each output-to-input link is reported once, read from the output side. Links to pins without an
// owning node are skipped.
TArray<FBlueprintConnectionInfo> UBlueprintService::GetConnections(const FString& BlueprintPath, const FString& GraphName)
{
    TArray<FBlueprintConnectionInfo> Links;
    const UEdGraph* Graph = FindGraph(LoadBlueprint(BlueprintPath), GraphName);
    TCaseInsensitiveSet Seen;
    for (const UEdGraphNode* Node : Graph ? Graph->Nodes : TArray<UEdGraphNode*>())
    {
        for (const UEdGraphPin* Pin : Node ? Node->Pins : TArray<UEdGraphPin*>())
        {
            if (!Pin || Pin->Direction != EGPD_Output)
            {
                continue;
            }
            for (const UEdGraphPin* Linked : Pin->LinkedTo)
            {
                const UEdGraphNode* Target = Linked ? Linked->GetOwningNode() : nullptr;
                if (!Target)
                {
                    continue;
                }
                FBlueprintConnectionInfo Link{KIV::NodeIdText(Node), TitleOf(Node, ENodeTitleType::FullTitle),
                                              Pin->PinName.ToString(), KIV::NodeIdText(Target),
                                              TitleOf(Target, ENodeTitleType::FullTitle), Linked->PinName.ToString()};
                // The key "SrcId.SrcPin->DstId.DstPin" is compared case-insensitively, so a
                // repeated source/target pin pair is kept only the first time.
                const FString Key = Link.SourceNodeId + "." + Link.SourcePinName + "->" + Link.TargetNodeId + "." +
                                    Link.TargetPinName;
                if (Seen.insert(Key).second)
                {
                    Links.push_back(std::move(Link));
                }
            }
        }
    }
    return Links;
}
