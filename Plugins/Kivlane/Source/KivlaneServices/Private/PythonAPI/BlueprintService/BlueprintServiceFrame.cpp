// How every function of the Blueprint service finds its Blueprint, graph, node and pins.
#include "PythonAPI/UBlueprintService.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "PythonAPI/BlueprintService/BlueprintResolution.h"

#include <functional>

namespace
{
    // A null graph never matches.
    bool NameMatches(const UEdGraph* Graph, const FString& Name)
    {
        return Graph && Str::EqualsIgnoreCase(Graph->GetName(), Name);
    }

    bool DirectionMatches(const UEdGraphPin* Pin, EEdGraphPinDirection Direction)
    {
        // EGPD_MAX is used as a wildcard that accepts either direction.
        return Direction == EGPD_MAX || Pin->Direction == Direction;
    }

    UEdGraphPin* FirstPin(const UEdGraphNode* Node, const std::function<bool(const UEdGraphPin*)>& Test)
    {
        // Node must be non-null. Null entries in the pin list are skipped, and the first pin in
        // the node's own order that passes Test wins.
        for (UEdGraphPin* Pin : Node->Pins)
        {
            if (Pin && Test(Pin))
            {
                return Pin;
            }
        }
        return nullptr;
    }

    bool IsExec(const UEdGraphPin* Pin) { return Pin->PinType.PinCategory == UEdGraphSchema_K2::PC_Exec; }

    // The "exec"/"then"/"value" aliases; null when the name is no alias or the alias finds no pin.
    UEdGraphPin* ResolvePinAlias(const UEdGraphNode* Node, const FString& Name)
    {
        const auto Is = [&Name](const char* A, const char* B) {
            return Str::EqualsIgnoreCase(Name, A) || Str::EqualsIgnoreCase(Name, B);
        };
        // "execute"/"exec" picks the first exec input, "then"/"output" the first exec output, and
        // "value"/"result" the first non-exec output. All comparisons ignore case.
        if (Is("execute", "exec"))
        {
            return FirstPin(Node, [](const UEdGraphPin* Pin) { return IsExec(Pin) && Pin->Direction == EGPD_Input; });
        }
        if (Is("then", "output"))
        {
            return FirstPin(Node, [](const UEdGraphPin* Pin) { return IsExec(Pin) && Pin->Direction == EGPD_Output; });
        }
        if (Is("value", "result"))
        {
            return FirstPin(Node, [](const UEdGraphPin* Pin) { return !IsExec(Pin) && Pin->Direction == EGPD_Output; });
        }
        return nullptr;
    }

    // "<name>#<index>": the index-th graph (0-based) of that name.
    UEdGraph* FindIndexedGraph(const UBlueprint* Blueprint, const TArray<UEdGraph*>& Graphs, const FString& Reference)
    {
        // The last '#' splits the text, so "My#Graph#1" means index 1 of graphs named "My#Graph".
        // A leading '#' with no name is rejected.
        const size_t Hash = Reference.rfind('#');
        if (Hash == FString::npos || Hash == 0)
        {
            return nullptr;
        }
        const FString Base = Reference.substr(0, Hash);
        const FString Suffix = Reference.substr(Hash + 1);
        if (Suffix.empty() || !Str::IsNumeric(Suffix))
        {
            return nullptr;
        }
        const int32 Index = Str::Atoi(Suffix);
        int32 Matches = 0;
        for (UEdGraph* Graph : Graphs)
        {
            // Matches is incremented after the comparison, so with three graphs named "Tick",
            // "Tick#1" returns the second one. When nothing is found, Matches holds the total
            // count for the warning.
            if (NameMatches(Graph, Base) && Matches++ == Index)
            {
                return Graph;
            }
        }
        UE_LOG(LogTemp, Warning, "FindGraph: index %d is out of range for graph name '%s' (%d match(es)) in blueprint '%s'",
               Index, Base.c_str(), Matches, Blueprint->GetName().c_str());
        return nullptr;
    }
}

UBlueprint* UBlueprintService::LoadBlueprint(const FString& BlueprintPath)
{
    if (BlueprintPath.empty())
    {
        return nullptr;
    }
    // Text containing ':' (a subobject path) is loaded as given, skipping the asset-name
    // completion that LoadAssetByPath adds. Either way, a non-Blueprint result becomes null.
    if (Str::Contains(BlueprintPath, ":"))
    {
        return Cast<UBlueprint>(StaticLoadObject(UObject::StaticClass(), nullptr, BlueprintPath, nullptr, LOAD_NoWarn | LOAD_Quiet));
    }
    return Cast<UBlueprint>(KIV::LoadAssetByPath(BlueprintPath));
}

UEdGraph* UBlueprintService::FindGraph(UBlueprint* Blueprint, const FString& GraphReference)
{
    if (!Blueprint)
    {
        return nullptr;
    }
    TArray<UEdGraph*> Graphs;
    Blueprint->GetAllGraphs(Graphs);
    // A full graph path is tried first because it is unique even when names repeat.
    for (UEdGraph* Graph : Graphs)
    {
        if (Graph && Str::EqualsIgnoreCase(Graph->GetPathName(), GraphReference))
        {
            return Graph;
        }
    }
    UEdGraph* First = nullptr;
    int32 Count = 0;
    for (UEdGraph* Graph : Graphs)
    {
        if (NameMatches(Graph, GraphReference))
        {
            First = First ? First : Graph;
            ++Count;
        }
    }
    if (Count >= 2)
    {
        UE_LOG(LogTemp, Warning,
               "FindGraph: %d graphs are named '%s' in blueprint '%s'; returning the first. Disambiguate by passing the "
               "graph object path (see list_graphs' graph_path) or '%s#<index>' (0-based, in GetAllGraphs order).",
               Count, GraphReference.c_str(), Blueprint->GetName().c_str(), GraphReference.c_str());
    }
    // The "#index" form is parsed only when no graph has the whole reference as its name, so a
    // graph actually named "Tick#1" wins over the indexed lookup.
    return First ? First : FindIndexedGraph(Blueprint, Graphs, GraphReference);
}

UEdGraphNode* UBlueprintService::FindNodeById(UEdGraph* Graph, const FString& NodeId)
{
    FGuid Guid;
    // Text that FGuid::Parse rejects returns null without searching. Only the graph's own Nodes
    // list is searched, not nested graphs.
    if (!Graph || !FGuid::Parse(NodeId, Guid))
    {
        return nullptr;
    }
    for (UEdGraphNode* Node : Graph->Nodes)
    {
        if (Node && Node->NodeGuid == Guid)
        {
            return Node;
        }
    }
    return nullptr;
}

FString UBlueprintService::GetAvailablePinNames(UEdGraphNode* Node, EEdGraphPinDirection Direction)
{
    TArray<FString> Names;
    // A null node iterates an empty list, so the result is an empty string. Otherwise it is the
    // pin names of the given direction, joined by ", ".
    for (const UEdGraphPin* Pin : Node ? Node->Pins : TArray<UEdGraphPin*>())
    {
        if (Pin && Pin->Direction == Direction)
        {
            Names.push_back(Pin->PinName.ToString());
        }
    }
    return Str::Join(Names, ", ");
}

UEdGraphPin* UBlueprintService::ResolvePinByName(UEdGraphNode* Node, const FString& PinName, EEdGraphPinDirection Direction)
{
    if (!Node || PinName.empty())
    {
        return nullptr;
    }
    if (Node->Pins.empty())
    {
        // The node is changed here: a node with no pins gets its default pins before the search.
        Node->AllocateDefaultPins();
    }
    FString Search = PinName;
    // "True"/"False" are turned into the branch pin names "then"/"else". The alias step below
    // still receives the original text.
    if (Str::EqualsIgnoreCase(PinName, "True"))
    {
        Search = "then";
    }
    else if (Str::EqualsIgnoreCase(PinName, "False"))
    {
        Search = "else";
    }
    const auto Named = [&Search](const UEdGraphPin* Pin) { return Str::EqualsIgnoreCase(Pin->PinName.ToString(), Search); };
    if (UEdGraphPin* Pin = FirstPin(Node, [&](const UEdGraphPin* P) { return Named(P) && DirectionMatches(P, Direction); }))
    {
        return Pin;
    }
    // The second pass drops the direction filter and runs only when a direction was given, since
    // EGPD_MAX already accepted both directions in the first pass.
    if (UEdGraphPin* Pin = Direction == EGPD_MAX ? nullptr : FirstPin(Node, Named))
    {
        return Pin;
    }
    if (UEdGraphPin* Pin = ResolvePinAlias(Node, PinName))
    {
        return Pin;
    }
    // As a last resort the editor display name is compared, still respecting the direction.
    return FirstPin(Node, [&](const UEdGraphPin* P) {
        return Str::EqualsIgnoreCase(P->GetDisplayName().ToString(), PinName) && DirectionMatches(P, Direction);
    });
}
