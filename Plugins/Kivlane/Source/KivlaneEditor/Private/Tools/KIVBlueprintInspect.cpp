#include "Tools/KIVBlueprintInspect.h"

#include "Bridge/KIVToolArgs.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"
#include "Editor/World/ActorComponent.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Blueprint/SimpleConstructionScript.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/K2/K2Node_Event.h"
#include "Objects/Reflection/Property.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Index/KIVIndexRefresh.h"
#include "Placeholders/KIVBlueprintServices.h"

#include <algorithm>

namespace KIVEditor
{
    const char* const BlueprintNotUnderGame = "Asset must be under /Game/";
    const char* const BlueprintNotFound = "Blueprint not found";
}

namespace
{
    constexpr int32 DefaultPageSize = 30;
    constexpr int32 MaxPageSize = 100;

    struct FConditionName
    {
        const char* Name;
        uint8 Value;
    };

    const FConditionName Conditions[] = {
        {"none", COND_None},
        {"initial_only", COND_InitialOnly},
        {"owner_only", COND_OwnerOnly},
        {"skip_owner", COND_SkipOwner},
        {"simulated_only", COND_SimulatedOnly},
        {"autonomous_only", COND_AutonomousOnly},
        {"simulated_or_physics", COND_SimulatedOrPhysics},
        {"initial_or_owner", COND_InitialOrOwner},
        {"skip_replay", COND_SkipReplay},
    };

    TCaseInsensitiveSet& SeenBlueprints()
    {
        static TCaseInsensitiveSet Seen;
        return Seen;
    }

    TSharedPtr<FJsonValue> StringValue(FString Text)
    {
        return MakeShared<FJsonValueString>(std::move(Text));
    }

    TSharedPtr<FJsonValue> ObjectValue(TSharedPtr<FJsonObject> Object)
    {
        return MakeShared<FJsonValueObject>(std::move(Object));
    }

    FString ContainerName(const FEdGraphPinType& Type)
    {
        switch (Type.ContainerType)
        {
        case EPinContainerType::Array:
            return "array";
        case EPinContainerType::Set:
            return "set";
        case EPinContainerType::Map:
            return "map";
        default:
            return "single";
        }
    }

    // The generated class's default object keeps the compiled value when the description has none.
    FString CompiledDefault(const UBlueprint* Blueprint, const FName& Name)
    {
        UObject* Defaults = Blueprint->GeneratedClass ? Blueprint->GeneratedClass->GetDefaultObject(false) : nullptr;
        const FProperty* Property = Defaults ? Blueprint->GeneratedClass->FindPropertyByName(Name) : nullptr;
        FString Text;
        if (Property)
        {
            Property->ExportText_InContainer(0, Text, Defaults, nullptr, Defaults, 0);
        }
        return Text;
    }

    TSharedPtr<FJsonObject> DescribePin(const UEdGraphPin* Pin)
    {
        auto Object = MakeShared<FJsonObject>();
        Object->SetStringField("name", Pin->PinName.ToString());
        Object->SetStringField("type", Pin->PinType.PinCategory.ToString());
        Object->SetStringField("default", Pin->DefaultValue);
        Object->SetStringField("direction", Pin->Direction == EGPD_Output ? "out" : "in");
        FJsonArray Links;
        for (const UEdGraphPin* Linked : Pin->LinkedTo)
        {
            Links.push_back(
                StringValue(KIVEditor::NodeIdText(Linked->GetOwningNode()) + ":" + Linked->PinName.ToString()));
        }
        Object->SetArrayField("links", std::move(Links));
        return Object;
    }

    TSharedPtr<FJsonObject> DescribeNode(const UEdGraphNode* Node, const UBlueprint* Blueprint)
    {
        auto Object = MakeShared<FJsonObject>();
        Object->SetStringField("id", KIVEditor::NodeIdText(Node));
        Object->SetStringField("title", Node->GetNodeTitle(ENodeTitleType::ListView).ToString());
        Object->SetStringField("class", Node->GetClass()->GetPathName());
        if (const auto* Event = Cast<UK2Node_CustomEvent>(Node))
        {
            Object->SetObjectField("customEvent", KIVEditor::DescribeCustomEventReplication(Event, Blueprint));
        }
        FJsonArray Pins;
        for (const UEdGraphPin* Pin : Node->Pins)
        {
            Pins.push_back(ObjectValue(DescribePin(Pin)));
        }
        Object->SetArrayField("pins", std::move(Pins));
        return Object;
    }

    struct FNodePage
    {
        int32 Offset = 0;
        int32 Limit = DefaultPageSize;
    };

    FNodePage ReadPage(const TSharedPtr<FJsonObject>& Arguments)
    {
        FNodePage Page;
        Page.Offset = std::max(0, KIVEditor::GetIntArg(Arguments, "offset", 0));
        Page.Limit = std::clamp(KIVEditor::GetIntArg(Arguments, "limit", DefaultPageSize), 1, MaxPageSize);
        return Page;
    }

    TSharedPtr<FJsonObject> DescribeGraph(const UEdGraph* Graph, const UBlueprint* Blueprint, const FNodePage* Page)
    {
        auto Object = MakeShared<FJsonObject>();
        Object->SetStringField("name", Graph->GetName());
        const int32 NodeCount = static_cast<int32>(Graph->Nodes.size());
        Object->SetNumberField("nodeCount", NodeCount);
        FJsonArray CustomEvents;
        for (const UEdGraphNode* Node : Graph->Nodes)
        {
            if (const auto* Event = Cast<UK2Node_CustomEvent>(Node))
            {
                TSharedPtr<FJsonObject> Description = KIVEditor::DescribeCustomEventReplication(Event, Blueprint);
                Description->SetStringField("id", KIVEditor::NodeIdText(Node));
                CustomEvents.push_back(ObjectValue(Description));
            }
        }
        Object->SetArrayField("customEvents", std::move(CustomEvents));
        if (Page)
        {
            FJsonArray Nodes;
            const int32 End = static_cast<int32>(std::min<int64>(NodeCount, int64(Page->Offset) + Page->Limit));
            for (int32 Index = Page->Offset; Index < End; ++Index)
            {
                Nodes.push_back(ObjectValue(DescribeNode(Graph->Nodes[Index], Blueprint)));
            }
            Object->SetArrayField("nodes", std::move(Nodes));
        }
        return Object;
    }

    FJsonArray DescribeComponents(const UBlueprint* Blueprint)
    {
        FJsonArray Components;
        if (!Blueprint->SimpleConstructionScript)
        {
            return Components;
        }
        for (const USCS_Node* Node : Blueprint->SimpleConstructionScript->GetAllNodes())
        {
            if (!Node->ComponentClass)
            {
                continue;
            }
            auto Object = MakeShared<FJsonObject>();
            Object->SetStringField("name", Node->GetVariableName().ToString());
            Object->SetStringField("class", Node->ComponentClass->GetPathName());
            Object->SetStringField("attachTo", Node->ParentComponentOrVariableName.ToString());
            if (Node->ComponentTemplate)
            {
                Object->SetBoolField("replicates", Node->ComponentTemplate->GetIsReplicated());
            }
            Components.push_back(ObjectValue(Object));
        }
        return Components;
    }

    FJsonArray DescribeVariables(const UBlueprint* Blueprint)
    {
        FJsonArray Variables;
        for (const FBPVariableDescription& Variable : Blueprint->NewVariables)
        {
            Variables.push_back(
                ObjectValue(KIVEditor::DescribeBlueprintVariable(Blueprint, Variable.VarName.ToString())));
        }
        return Variables;
    }
}

namespace KIVEditor
{
    bool IsUnderGame(const FString& Asset)
    {
        return Str::StartsWith(Asset, "/Game/");
    }

    UBlueprint* LoadBlueprintAt(const FString& Asset)
    {
        return Cast<UBlueprint>(
            StaticLoadObject(UBlueprint::StaticClass(), nullptr, Asset, nullptr, LOAD_NoWarn | LOAD_Quiet));
    }

    bool MarkBlueprintSeen(const FString& ObjectPath)
    {
        return SeenBlueprints().insert(ObjectPath).second;
    }

    std::optional<uint8> FindReplicationCondition(const FString& Name)
    {
        for (const FConditionName& Entry : Conditions)
        {
            if (Str::EqualsIgnoreCase(Entry.Name, Name))
            {
                return Entry.Value;
            }
        }
        return std::nullopt;
    }

    FString ReplicationConditionName(uint8 Condition)
    {
        for (const FConditionName& Entry : Conditions)
        {
            if (Entry.Value == Condition)
            {
                return Entry.Name;
            }
        }
        return std::to_string(Condition);
    }

    TSharedPtr<FJsonObject> DescribeBlueprintVariable(const UBlueprint* Blueprint, const FString& Name)
    {
        auto Object = MakeShared<FJsonObject>();
        const auto Found = std::find_if(Blueprint->NewVariables.begin(), Blueprint->NewVariables.end(),
                                        [&](const FBPVariableDescription& V) { return V.VarName == FName(Name); });
        if (Found == Blueprint->NewVariables.end())
        {
            return Object;
        }
        const FBPVariableDescription& Variable = *Found;
        const FString RepNotify = Variable.RepNotifyFunc.ToString();
        Object->SetStringField("name", Variable.VarName.ToString());
        Object->SetStringField("type", Variable.VarType.PinCategory.ToString());
        if (const UObject* Subtype = Variable.VarType.PinSubCategoryObject.Get())
        {
            Object->SetStringField("subtype", Subtype->GetPathName());
        }
        Object->SetStringField("container", ContainerName(Variable.VarType));
        Object->SetBoolField("replicated", (Variable.PropertyFlags & CPF_Net) != 0);
        Object->SetStringField("condition", ReplicationConditionName(Variable.ReplicationCondition));
        Object->SetStringField("repNotify", RepNotify);
        TArray<UEdGraph*> Graphs;
        Blueprint->GetAllGraphs(Graphs);
        const bool bNotifyExists =
            !RepNotify.empty() &&
            std::any_of(Graphs.begin(), Graphs.end(), [&](const UEdGraph* G) { return G->GetName() == RepNotify; });
        Object->SetBoolField("repNotifyFunctionExists", bNotifyExists);
        Object->SetBoolField("instanceEditable", (Variable.PropertyFlags & CPF_DisableEditOnInstance) == 0);
        Object->SetStringField("default", Variable.DefaultValue.empty() ? CompiledDefault(Blueprint, Variable.VarName)
                                                                        : Variable.DefaultValue);
        return Object;
    }

    UEdGraph* FindGraphByName(const UBlueprint* Blueprint, const FString& Name)
    {
        TArray<UEdGraph*> Graphs;
        Blueprint->GetAllGraphs(Graphs);
        const auto Found =
            std::find_if(Graphs.begin(), Graphs.end(),
                         [&](const UEdGraph* Graph) { return Str::EqualsIgnoreCase(Graph->GetName(), Name); });
        return Found == Graphs.end() ? nullptr : *Found;
    }

    UEdGraphNode* FindNodeByGuid(const UEdGraph* Graph, const FString& Text)
    {
        if (!Graph)
        {
            return nullptr;
        }
        const auto Found =
            std::find_if(Graph->Nodes.begin(), Graph->Nodes.end(),
                         [&](const UEdGraphNode* Node) { return Str::EqualsIgnoreCase(NodeIdText(Node), Text); });
        return Found == Graph->Nodes.end() ? nullptr : *Found;
    }

    FString NodeIdText(const UEdGraphNode* Node)
    {
        return Str::ToUpper(Node->NodeGuid.ToString(EGuidFormats::Digits));
    }

    FKIVToolResult ExecuteBlueprintInspectTool(const TSharedPtr<FJsonObject>& Arguments)
    {
        const FString Asset = GetStringArg(Arguments, "asset", FString());
        if (!IsUnderGame(Asset))
        {
            return BuildToolErrorResult(BlueprintNotUnderGame);
        }
        UBlueprint* Blueprint = LoadBlueprintAt(Asset);
        if (!Blueprint)
        {
            return BuildToolErrorResult(BlueprintNotFound);
        }
        MarkBlueprintSeen(Blueprint->GetPathName());
        RefreshIndexedAsset(Blueprint);

        const FString GraphFilter = GetStringArg(Arguments, "graph", FString());
        const FNodePage Page = ReadPage(Arguments);
        auto Answer = MakeShared<FJsonObject>();
        Answer->SetStringField("asset", Blueprint->GetPathName());
        Answer->SetStringField("parent", Blueprint->ParentClass ? Blueprint->ParentClass->GetPathName() : FString());
        Answer->SetNumberField("status", Blueprint->Status);
        Answer->SetArrayField("variables", DescribeVariables(Blueprint));
        Answer->SetArrayField("components", DescribeComponents(Blueprint));
        FJsonArray Graphs;
        TArray<UEdGraph*> AllGraphs;
        Blueprint->GetAllGraphs(AllGraphs);
        for (const UEdGraph* Graph : AllGraphs)
        {
            if (GraphFilter.empty() || Str::EqualsIgnoreCase(Graph->GetName(), GraphFilter))
            {
                Graphs.push_back(ObjectValue(DescribeGraph(Graph, Blueprint, GraphFilter.empty() ? nullptr : &Page)));
            }
        }
        Answer->SetArrayField("graphs", std::move(Graphs));
        return BuildJsonSuccessResult(Answer);
    }
}
