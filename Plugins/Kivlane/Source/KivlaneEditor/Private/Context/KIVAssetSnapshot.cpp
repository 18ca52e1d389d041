#include "Context/KIVAssetSnapshot.h"

#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Blueprint/SimpleConstructionScript.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/EdGraph/EdGraphNode.h"
#include "Graph/EdGraph/EdGraphPin.h"
#include "Objects/Reflection/Property.h"
#include "Objects/UObject/Package.h"

#include <algorithm>

namespace
{
    constexpr size_t MaxRecordedProperties = 400;
    constexpr int32 MaxValueChars = 160;

    TArray<FProperty*> PropertiesOwnFirst(const UClass* Class)
    {
        TArray<FProperty*> All;
        for (const UClass* Walk = Class; Walk; Walk = Walk->GetSuperClass())
        {
            const TArray<FProperty*> Own = Walk->GetOwnProperties();
            All.insert(All.end(), Own.begin(), Own.end());
        }
        return All;
    }

    void SnapshotGraphs(const UBlueprint& Blueprint, FKIVAssetSnapshot& Snapshot)
    {
        TArray<UEdGraph*> Graphs;
        Blueprint.GetAllGraphs(Graphs);
        for (const UEdGraph* Graph : Graphs)
        {
            if (!Graph)
            {
                continue;
            }
            if (!Snapshot.Graphs.Contains(Graph->GetName()))
            {
                Snapshot.Graphs.Add(Graph->GetName(), FKIVGraphSnapshot());
            }
            FKIVGraphSnapshot& Nodes = *Snapshot.Graphs.FindMutable(Graph->GetName());
            for (const UEdGraphNode* Node : Graph->Nodes)
            {
                if (!Node)
                {
                    continue;
                }
                if (!Nodes.Nodes.contains(Node->NodeGuid))
                {
                    Nodes.Order.push_back(Node->NodeGuid);
                }
                Nodes.Nodes[Node->NodeGuid] =
                    FKIVNodeSnapshot{Node->GetNodeTitle(ENodeTitleType::ListView).ToString(), KIVEditor::NodeSignature(*Node)};
            }
        }
    }
}

namespace KIVEditor
{
    FString PinTypeText(const FEdGraphPinType& Type)
    {
        FString Text = Type.PinCategory.ToString();
        if (const UObject* Sub = Type.PinSubCategoryObject.Get())
        {
            Text += " " + Sub->GetName();
        }
        else if (!Type.PinSubCategory.IsNone())
        {
            Text += " " + Type.PinSubCategory.ToString();
        }
        switch (Type.ContainerType)
        {
        case EPinContainerType::Array:
            return "Array of " + Text;
        case EPinContainerType::Set:
            return "Set of " + Text;
        case EPinContainerType::Map:
            return "Map of " + Text;
        default:
            return Text;
        }
    }

    FString NodeSignature(const UEdGraphNode& Node)
    {
        FString Signature = Node.GetClass()->GetName();
        for (const UEdGraphPin* Pin : Node.Pins)
        {
            if (!Pin)
            {
                continue;
            }
            Signature += "|" + Pin->PinName.ToString() + "=" + Pin->DefaultValue + Pin->DefaultTextValue.ToString();
            if (Pin->DefaultObject)
            {
                Signature += "@" + Pin->DefaultObject->GetPathName();
            }
            TArray<FString> Links;
            for (const UEdGraphPin* Linked : Pin->LinkedTo)
            {
                if (Linked && Linked->GetOwningNodeUnchecked())
                {
                    Links.push_back(Linked->GetOwningNodeUnchecked()->NodeGuid.ToString(EGuidFormats::Digits) + ":" +
                                    Linked->PinName.ToString());
                }
            }
            std::sort(Links.begin(), Links.end(),
                      [](const FString& A, const FString& B) { return Str::CompareIgnoreCase(A, B) < 0; });
            if (!Links.empty())
            {
                Signature += ">" + Str::Join(Links, ",");
            }
        }
        return Signature;
    }

    void RecordChangedProperties(UObject* Object, UObject* Defaults, const FString& Prefix,
                                 TKIVOrderedNameMap<FString>& Map)
    {
        if (!Object)
        {
            return;
        }
        for (const FProperty* Property : PropertiesOwnFirst(Object->GetClass()))
        {
            if (static_cast<size_t>(Map.Num()) >= MaxRecordedProperties)
            {
                return;
            }
            if (!Property->HasAnyPropertyFlags(CPF_Edit) || Property->HasAnyPropertyFlags(CPF_Transient | CPF_Deprecated))
            {
                continue;
            }
            const UClass* Owner = Property->GetOwnerClass();
            if (Defaults && Owner && Defaults->GetClass()->IsChildOf(Owner) &&
                Property->Identical_InContainer(Object, Defaults))
            {
                continue;
            }
            FString Value;
            Property->ExportTextItem_Direct(Value, Property->ContainerPtrToValuePtr<void>(Object), nullptr, Object, 0);
            Map.Add(Prefix + Property->GetName(), Str::Left(Value, MaxValueChars));
        }
    }

    FKIVAssetSnapshot SnapshotAsset(UObject* Object, bool bNew)
    {
        FKIVAssetSnapshot Snapshot;
        UBlueprint* Blueprint = Object && Object->IsA<UBlueprint>() ? static_cast<UBlueprint*>(Object) : nullptr;
        if (!Blueprint)
        {
            return Snapshot;
        }
        Snapshot.Package = Blueprint->GetOutermost()->GetName();
        Snapshot.ClassName = Blueprint->GetClass()->GetName();
        Snapshot.bNew = bNew;
        if (bNew)
        {
            return Snapshot;
        }
        for (const FBPVariableDescription& Variable : Blueprint->NewVariables)
        {
            Snapshot.Variables.Add(Variable.VarName.ToString(), PinTypeText(Variable.VarType));
        }
        if (const USimpleConstructionScript* Script = Blueprint->SimpleConstructionScript)
        {
            for (const USCS_Node* Node : Script->GetAllNodes())
            {
                if (Node)
                {
                    Snapshot.Components.Add(Node->GetVariableName().ToString(),
                                            Node->ComponentClass ? Node->ComponentClass->GetName() : FString("?"));
                }
            }
        }
        SnapshotGraphs(*Blueprint, Snapshot);
        if (UClass* Generated = Blueprint->GeneratedClass)
        {
            UClass* Parent = Generated->GetSuperClass();
            RecordChangedProperties(Generated->GetDefaultObject(), Parent ? Parent->GetDefaultObject() : nullptr,
                                    FString(), Snapshot.Defaults);
        }
        return Snapshot;
    }

    FString ShortValueText(const FString& Text)
    {
        return Str::Len(Text) <= 60 ? Text : Str::Left(Text, 57) + "...";
    }

    FString JoinShortList(const TArray<FString>& Entries)
    {
        TArray<FString> Kept;
        for (const FString& Entry : Entries)
        {
            if (std::none_of(Kept.begin(), Kept.end(), [&](const FString& K) { return Str::EqualsIgnoreCase(K, Entry); }))
            {
                Kept.push_back(Entry);
            }
        }
        const bool bMore = Kept.size() > 5;
        Kept.resize(std::min<size_t>(Kept.size(), 5));
        return Str::Join(Kept, ", ") + (bMore ? ", \xE2\x80\xA6" : "");
    }
}
