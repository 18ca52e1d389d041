#include "Tools/KIVBlueprintEdit.h"

#include "Assets/KIVAssetProfile.h"
#include "Assets/KIVPinTypeJson.h"
#include "Bridge/KIVSafety.h"
#include "Bridge/KIVToolArgs.h"
#include "Core/Json/JsonObject.h"
#include "Core/Files/Paths.h"
#include "Core/Text/Str.h"
#include "Editor/World/ActorComponent.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Blueprint/SimpleConstructionScript.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/K2/K2Node_CallFunction.h"
#include "Graph/K2/K2Node_Event.h"
#include "Graph/K2/K2Node_Variable.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Graph/Kismet/CompilerResultsLog.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/Transactions/ScopedTransaction.h"
#include "Objects/UObject/Interface.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Index/KIVIndexRefresh.h"
#include "Placeholders/KIVBlueprintServices.h"
#include "Tools/KIVBlueprintInspect.h"

#include <algorithm>
#include <iterator>

namespace
{
    const char* const DefaultParent = "/Script/Engine.Actor";
    const char* const Modified = "Modified. Compile, validate, then save.";
    const char* const AssetExists = "Asset already exists";
    const char* const InvalidPackagePath = "Invalid asset package path";
    const char* const AssetNameTooLong = "Asset name too long: its package file name must fit in 255 bytes";
    // The longest file name the file systems the editor saves to accept.
    constexpr size_t MaxFileNameBytes = 255;
    const char* const ParentNotBlueprintable = "Parent class does not support Blueprint creation";
    const char* const CreationFailed = "Blueprint creation failed";
    const char* const UnknownOperation = "Unknown Blueprint operation";
    const char* const VariableNameRequired = "Variable name is required";
    const char* const CouldNotAddVariable = "Could not add variable";
    const char* const VariableNotFound = "Variable not found";
    const char* const UnknownCondition =
        "Unknown condition: use none, initial_only, owner_only, skip_owner, simulated_only, autonomous_only, "
        "simulated_or_physics, initial_or_owner or skip_replay";
    const char* const SpecifyReplication = "Specify replication or reliable";
    const char* const InvalidGraphName = "Invalid or duplicate graph name";
    const char* const GraphCreationFailed = "Graph creation failed";
    const char* const NoConstructionScript = "Blueprint does not support a construction script";
    const char* const InvalidComponentClass = "Invalid component class";
    const char* const ComponentCreationFailed = "Component creation failed";
    const char* const GraphNotFound = "Graph not found";
    const char* const FunctionNotFound = "Function not found";
    const char* const EventNameRequired = "Custom Event name is required";
    const char* const UnsupportedNodeKind = "Unsupported node kind; use installed Epic toolsets for additional nodes";
    const char* const SourcePinNotFound = "Source pin not found";
    const char* const TargetPinNotFound = "Target pin not found";
    const char* const ConnectionRejected = "Schema rejected pin connection";
    const char* const CompileBeforeSave = "Compile Blueprint successfully before saving";
    const char* const Saved = "Saved";
    const char* const SaveFailed = "Save failed";

    // bUnchanged: the operation was refused before it changed anything, so its transaction is dropped
    // and the package keeps its dirty state; an undo step for nothing would mislead the user.
    struct FEditOutcome
    {
        FKIVToolResult Result;
        bool bUnchanged = false;
    };

    FEditOutcome Refuse(const FString& Text)
    {
        return {KIVEditor::BuildToolErrorResult(Text), true};
    }

    FEditOutcome Done(const FString& Text, bool bIsError = false)
    {
        return {KIVEditor::BuildToolResult(Text, bIsError), false};
    }

    FEditOutcome StructurallyModified(UBlueprint* Blueprint, const FString& Text = Modified)
    {
        FBlueprintEditorUtils::MarkBlueprintAsStructurallyModified(Blueprint);
        return Done(Text);
    }

    FString Arg(const TSharedPtr<FJsonObject>& Arguments, std::string_view Key)
    {
        return KIVEditor::GetStringArg(Arguments, Key, FString());
    }

    std::optional<bool> BoolArg(const TSharedPtr<FJsonObject>& Arguments, std::string_view Key)
    {
        bool bValue = false;
        return Arguments && Arguments->TryGetBoolField(Key, bValue) ? std::optional<bool>(bValue) : std::nullopt;
    }

    FBPVariableDescription* FindVariable(UBlueprint* Blueprint, const FString& Name)
    {
        const int32 Index = FBlueprintEditorUtils::FindNewVariableIndex(Blueprint, FName(Name));
        return Index == INDEX_NONE ? nullptr : &Blueprint->NewVariables[Index];
    }

    UEdGraph* NewK2Graph(UBlueprint* Blueprint, const FString& Name)
    {
        return FBlueprintEditorUtils::CreateNewGraph(Blueprint, FName(Name), UEdGraph::StaticClass(),
                                                     UEdGraphSchema_K2::StaticClass());
    }

    FString VariableAnswer(const UBlueprint* Blueprint, const FString& Name)
    {
        return KIVEditor::JsonToPrettyString(KIVEditor::DescribeBlueprintVariable(Blueprint, Name));
    }

    // ---- create ----

    // The package of a new Blueprint, given as its package path or as the object path the tool's other
    // operations take (/Game/X/BP_Door.BP_Door, whose object name must repeat the package's last name);
    // empty when neither.
    FString NewBlueprintPackage(const FString& Asset)
    {
        const size_t Dot = Asset.find('.', Asset.rfind('/') + 1);
        if (Dot == FString::npos)
        {
            return Asset;
        }
        const FString Package = Asset.substr(0, Dot);
        return Asset.substr(Dot + 1) == FPackageName::GetLongPackageAssetName(Package) ? Package : FString();
    }

    // Checked before anything is created, so a name the package file cannot carry never leaves a
    // Blueprint in memory that no save can keep.
    const char* SaveRefusal(const FString& Package)
    {
        const bool bControl = std::any_of(Package.begin(), Package.end(),
                                          [](char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7F; });
        if (bControl || !FPackageName::IsValidLongPackageName(Package))
        {
            return InvalidPackagePath;
        }
        const FString File = FPaths::GetCleanFilename(
            FPackageName::LongPackageNameToFilename(Package, FPackageName::GetAssetPackageExtension()));
        return File.size() > MaxFileNameBytes ? AssetNameTooLong : nullptr;
    }

    FEditOutcome CreateBlueprint(const FString& Asset, const UBlueprint* Existing,
                                 const TSharedPtr<FJsonObject>& Arguments)
    {
        FString Refusal;
        // The gate judges objects; a Blueprint not made yet is judged by the class's default object.
        if (!KIVEditor::IsAssetClassEnabled(UBlueprint::StaticClass()->GetDefaultObject(), Refusal))
        {
            return Refuse(Refusal);
        }
        const FString PackageName = FPackageName::ObjectPathToPackageName(Asset);
        if (Existing || FindPackage(nullptr, PackageName) || FPackageName::DoesPackageExist(PackageName))
        {
            return Refuse(AssetExists);
        }
        const FString Package = NewBlueprintPackage(Asset);
        if (Package.empty())
        {
            return Refuse(InvalidPackagePath);
        }
        if (const char* Unsavable = SaveRefusal(Package))
        {
            return Refuse(Unsavable);
        }
        const bool bInterface = Str::EqualsIgnoreCase(Arg(Arguments, "kind"), "interface");
        UClass* Parent = bInterface
                             ? UInterface::StaticClass()
                             : LoadObject<UClass>(nullptr, KIVEditor::GetStringArg(Arguments, "parent", DefaultParent),
                                                  nullptr, LOAD_NoWarn | LOAD_Quiet);
        if (!Parent || (!bInterface && !FKismetEditorUtilities::CanCreateBlueprintOfClass(Parent)))
        {
            return Refuse(ParentNotBlueprintable);
        }
        UBlueprint* Blueprint = FKismetEditorUtilities::CreateBlueprint(
            Parent, CreatePackage(Package), FName(FPackageName::GetLongPackageAssetName(Package)),
            bInterface ? BPTYPE_Interface : BPTYPE_Normal, UBlueprint::StaticClass(),
            UBlueprintGeneratedClass::StaticClass());
        if (!Blueprint)
        {
            return Refuse(CreationFailed);
        }
        IAssetRegistry::Get().AssetCreated(Blueprint);
        Blueprint->MarkPackageDirty();
        KIVEditor::MarkBlueprintSeen(Blueprint->GetPathName());
        return Done(Blueprint->GetPathName());
    }

    // ---- variables ----

    FEditOutcome AddVariable(UBlueprint* Blueprint, const TSharedPtr<FJsonObject>& Arguments)
    {
        auto TypeSpec = MakeShared<FJsonObject>(*Arguments);
        if (!TypeSpec->HasField("category"))
        {
            TypeSpec->SetStringField("category", "int");
        }
        FEdGraphPinType Type;
        FString Refusal;
        if (!KIVEditor::ParsePinType(TypeSpec, Type, Refusal))
        {
            return Refuse(Refusal);
        }
        const FString Name = Arg(Arguments, "name");
        if (Name.empty())
        {
            return Refuse(VariableNameRequired);
        }
        std::optional<uint8> Condition;
        if (!KIVEditor::ParseReplicationCondition(Arguments, Condition, Refusal))
        {
            return Refuse(Refusal);
        }
        if (!FBlueprintEditorUtils::AddMemberVariable(Blueprint, FName(Name), Type, Arg(Arguments, "default")))
        {
            return Refuse(CouldNotAddVariable);
        }
        if (!KIVEditor::ApplyVariableFlags(Blueprint, Name, Arguments, Refusal))
        {
            return Done(Refusal, true);
        }
        return StructurallyModified(Blueprint, VariableAnswer(Blueprint, Name));
    }

    FEditOutcome SetVariableFlags(UBlueprint* Blueprint, const TSharedPtr<FJsonObject>& Arguments)
    {
        const FString Name = Arg(Arguments, "name");
        FString Refusal;
        if (!KIVEditor::ApplyVariableFlags(Blueprint, Name, Arguments, Refusal))
        {
            return Refuse(Refusal);
        }
        return StructurallyModified(Blueprint, VariableAnswer(Blueprint, Name));
    }

    // ---- events, graphs, components ----

    UK2Node_CustomEvent* FindCustomEvent(const UBlueprint* Blueprint, const TSharedPtr<FJsonObject>& Arguments)
    {
        const FString GraphName = Arg(Arguments, "graph");
        const FString NodeId = Arg(Arguments, "node");
        if (!GraphName.empty())
        {
            return Cast<UK2Node_CustomEvent>(
                KIVEditor::FindNodeByGuid(KIVEditor::FindGraphByName(Blueprint, GraphName), NodeId));
        }
        for (const UEdGraph* Graph : Blueprint->UbergraphPages)
        {
            if (auto* Event = Cast<UK2Node_CustomEvent>(KIVEditor::FindNodeByGuid(Graph, NodeId)))
            {
                return Event;
            }
        }
        return nullptr;
    }

    FEditOutcome SetEventFlags(UBlueprint* Blueprint, const TSharedPtr<FJsonObject>& Arguments)
    {
        UK2Node_CustomEvent* Event = FindCustomEvent(Blueprint, Arguments);
        if (!Arguments->HasField("replication") && !Arguments->HasField("reliable"))
        {
            return Refuse(SpecifyReplication);
        }
        FString Refusal;
        if (!KIVEditor::SetCustomEventReplication(Event, Arguments, Refusal))
        {
            return Refuse(Refusal);
        }
        return StructurallyModified(Blueprint);
    }

    FEditOutcome AddGraph(UBlueprint* Blueprint, const TSharedPtr<FJsonObject>& Arguments)
    {
        const FString Name = Arg(Arguments, "name");
        if (Name.empty() || KIVEditor::FindGraphByName(Blueprint, Name))
        {
            return Refuse(InvalidGraphName);
        }
        UEdGraph* Graph = NewK2Graph(Blueprint, Name);
        if (!Graph)
        {
            return Refuse(GraphCreationFailed);
        }
        const FString Kind = Arg(Arguments, "kind");
        if (Str::EqualsIgnoreCase(Kind, "macro"))
        {
            FBlueprintEditorUtils::AddMacroGraph(Blueprint, Graph, true, nullptr);
        }
        else if (Str::EqualsIgnoreCase(Kind, "event"))
        {
            FBlueprintEditorUtils::AddUbergraphPage(Blueprint, Graph);
        }
        else
        {
            FBlueprintEditorUtils::AddFunctionGraph(Blueprint, Graph, true, nullptr);
        }
        return StructurallyModified(Blueprint);
    }

    bool IsUsableComponentClass(const UClass* Class)
    {
        return Class && Class->IsChildOf(UActorComponent::StaticClass()) &&
               !Class->HasAnyClassFlags(CLASS_Abstract | CLASS_Deprecated | CLASS_NewerVersionExists);
    }

    FEditOutcome AddComponent(UBlueprint* Blueprint, const TSharedPtr<FJsonObject>& Arguments)
    {
        USimpleConstructionScript* Script = Blueprint->SimpleConstructionScript;
        if (!Script)
        {
            return Refuse(NoConstructionScript);
        }
        UClass* Class = LoadObject<UClass>(nullptr, Arg(Arguments, "class"), nullptr, LOAD_NoWarn | LOAD_Quiet);
        if (!IsUsableComponentClass(Class))
        {
            return Refuse(InvalidComponentClass);
        }
        USCS_Node* Node = Script->CreateNode(Class, FName(Arg(Arguments, "name")));
        if (!Node)
        {
            return Refuse(ComponentCreationFailed);
        }
        Script->AddNode(Node);
        return StructurallyModified(Blueprint);
    }

    // ---- nodes ----

    template <class T, class FSetUp>
    T* PlaceNode(UEdGraph& Graph, FSetUp SetUp)
    {
        FGraphNodeCreator<T> Creator(Graph);
        T* Node = Creator.MakeNode(false);
        SetUp(*Node);
        Creator.Finalize();
        return Node;
    }

    // The new node, or the refusal text.
    UEdGraphNode* MakeNode(UEdGraph& Graph, const TSharedPtr<FJsonObject>& Arguments, FString& OutRefusal)
    {
        const FString Kind = Arg(Arguments, "kind");
        const FName Name(Arg(Arguments, "name"));
        if (Str::EqualsIgnoreCase(Kind, "call"))
        {
            const UClass* Class =
                LoadObject<UClass>(nullptr, Arg(Arguments, "class"), nullptr, LOAD_NoWarn | LOAD_Quiet);
            const UFunction* Function = Class ? Class->FindFunctionByName(FName(Arg(Arguments, "function"))) : nullptr;
            if (!Function)
            {
                OutRefusal = FunctionNotFound;
                return nullptr;
            }
            return PlaceNode<UK2Node_CallFunction>(Graph,
                                                   [&](UK2Node_CallFunction& Node) { Node.SetFromFunction(Function); });
        }
        if (Str::EqualsIgnoreCase(Kind, "event"))
        {
            if (Name.IsNone())
            {
                OutRefusal = EventNameRequired;
                return nullptr;
            }
            auto* Event = PlaceNode<UK2Node_CustomEvent>(Graph, [&](UK2Node_CustomEvent& Node)
                                                         { Node.CustomFunctionName = Name; });
            if (!KIVEditor::SetCustomEventReplication(Event, Arguments, OutRefusal))
            {
                // Taken out again so that the refused step leaves the graph as it was.
                Graph.RemoveNode(Event);
                return nullptr;
            }
            return Event;
        }
        if (Str::EqualsIgnoreCase(Kind, "get"))
        {
            return PlaceNode<UK2Node_VariableGet>(Graph, [&](UK2Node_Variable& Node)
                                                  { Node.VariableReference.SetSelfMember(Name); });
        }
        if (Str::EqualsIgnoreCase(Kind, "set"))
        {
            return PlaceNode<UK2Node_VariableSet>(Graph, [&](UK2Node_Variable& Node)
                                                  { Node.VariableReference.SetSelfMember(Name); });
        }
        OutRefusal = UnsupportedNodeKind;
        return nullptr;
    }

    FEditOutcome AddNode(UBlueprint* Blueprint, const TSharedPtr<FJsonObject>& Arguments)
    {
        UEdGraph* Graph = KIVEditor::FindGraphByName(Blueprint, Arg(Arguments, "graph"));
        if (!Graph)
        {
            return Refuse(GraphNotFound);
        }
        Graph->Modify();
        FString Refusal;
        UEdGraphNode* Node = MakeNode(*Graph, Arguments, Refusal);
        if (!Node)
        {
            return Refuse(Refusal);
        }
        Node->NodePosX = KIVEditor::GetIntArg(Arguments, "x", 0);
        Node->NodePosY = KIVEditor::GetIntArg(Arguments, "y", 0);
        return StructurallyModified(Blueprint, KIVEditor::NodeIdText(Node));
    }

    // ---- pins ----

    UEdGraphPin* FindPin(const UBlueprint* Blueprint, const TSharedPtr<FJsonObject>& Arguments,
                         std::string_view NodeKey, std::string_view PinKey)
    {
        const UEdGraph* Graph = KIVEditor::FindGraphByName(Blueprint, Arg(Arguments, "graph"));
        UEdGraphNode* Node = KIVEditor::FindNodeByGuid(Graph, Arg(Arguments, NodeKey));
        UEdGraphPin* Pin = Node ? Node->FindPin(FName(Arg(Arguments, PinKey))) : nullptr;
        if (Pin)
        {
            Node->Modify();
        }
        return Pin;
    }

    FEditOutcome ChangeLink(UBlueprint* Blueprint, const TSharedPtr<FJsonObject>& Arguments, bool bConnect)
    {
        UEdGraphPin* Source = FindPin(Blueprint, Arguments, "node", "pin");
        if (!Source)
        {
            return Refuse(SourcePinNotFound);
        }
        UEdGraphPin* Target = FindPin(Blueprint, Arguments, "toNode", "toPin");
        if (!Target)
        {
            return Refuse(TargetPinNotFound);
        }
        const UEdGraphSchema* Schema = Source->GetOwningNode()->GetSchema();
        if (!bConnect)
        {
            Schema->BreakSinglePinLink(Source, Target);
        }
        else if (!Schema->TryCreateConnection(Source, Target))
        {
            return Refuse(ConnectionRejected);
        }
        return StructurallyModified(Blueprint);
    }

    FEditOutcome Connect(UBlueprint* Blueprint, const TSharedPtr<FJsonObject>& Arguments)
    {
        return ChangeLink(Blueprint, Arguments, true);
    }

    FEditOutcome Disconnect(UBlueprint* Blueprint, const TSharedPtr<FJsonObject>& Arguments)
    {
        return ChangeLink(Blueprint, Arguments, false);
    }

    FEditOutcome SetPinDefault(UBlueprint* Blueprint, const TSharedPtr<FJsonObject>& Arguments)
    {
        UEdGraphPin* Pin = FindPin(Blueprint, Arguments, "node", "pin");
        if (!Pin)
        {
            return Refuse(SourcePinNotFound);
        }
        const FString Value = Arg(Arguments, "default");
        const UEdGraphSchema* Schema = Pin->GetOwningNode()->GetSchema();
        const FString Problem = Schema->IsPinDefaultValid(Pin, Value, nullptr, FText());
        if (!Problem.empty())
        {
            return Refuse(Problem);
        }
        Schema->TrySetDefaultValue(*Pin, Value, true);
        return StructurallyModified(Blueprint);
    }

    // ---- compile and save ----

    FEditOutcome Compile(UBlueprint* Blueprint, const TSharedPtr<FJsonObject>&)
    {
        FCompilerResultsLog Log;
        FKismetEditorUtilities::CompileBlueprint(Blueprint, EBlueprintCompileOptions::None, &Log);
        auto Answer = MakeShared<FJsonObject>();
        Answer->SetNumberField("errors", Log.NumErrors);
        Answer->SetNumberField("warnings", Log.NumWarnings);
        FJsonArray Messages;
        for (const TSharedRef<FTokenizedMessage>& Message : Log.Messages)
        {
            Messages.push_back(MakeShared<FJsonValueString>(Message->ToText().ToString()));
        }
        Answer->SetArrayField("messages", std::move(Messages));
        return Done(KIVEditor::JsonToPrettyString(Answer), Log.NumErrors > 0);
    }

    FEditOutcome Save(UBlueprint* Blueprint, const TSharedPtr<FJsonObject>&)
    {
        if (Blueprint->Status == BS_Dirty || Blueprint->Status == BS_Error)
        {
            return Refuse(CompileBeforeSave);
        }
        UPackage* Package = Blueprint->GetOutermost();
        const FString Filename =
            FPackageName::LongPackageNameToFilename(Package->GetName(), FPackageName::GetAssetPackageExtension());
        if (!UPackage::SavePackage(Package, Blueprint, Filename.c_str(), FSavePackageArgs()))
        {
            return Refuse(SaveFailed);
        }
        return Done(Saved);
    }

    using FOperation = FEditOutcome (*)(UBlueprint*, const TSharedPtr<FJsonObject>&);

    struct FOperationEntry
    {
        const char* Name;
        FOperation Run;
    };

    const FOperationEntry Operations[] = {
        {"variable", AddVariable},
        {"variable_flags", SetVariableFlags},
        {"event_flags", SetEventFlags},
        {"graph", AddGraph},
        {"component", AddComponent},
        {"node", AddNode},
        {"connect", Connect},
        {"disconnect", Disconnect},
        {"pin_default", SetPinDefault},
        {"compile", Compile},
        {"save", Save},
    };

    FOperation FindOperation(const FString& Name)
    {
        const auto Found =
            std::find_if(std::begin(Operations), std::end(Operations),
                         [&](const FOperationEntry& Entry) { return Str::EqualsIgnoreCase(Entry.Name, Name); });
        return Found == std::end(Operations) ? nullptr : Found->Run;
    }

    FKIVToolResult RunInTransaction(UBlueprint* Blueprint, const FString& OperationName,
                                    const TSharedPtr<FJsonObject>& Arguments)
    {
        UPackage* Package = Blueprint->GetOutermost();
        const bool bWasDirty = Package->IsDirty();
        FScopedTransaction Transaction(NSLOCTEXT("Kivlane", "EditBlueprint", "Kivlane Blueprint edit"));
        Blueprint->Modify();
        const FOperation Operation = FindOperation(OperationName);
        const FEditOutcome Outcome = Operation ? Operation(Blueprint, Arguments) : Refuse(UnknownOperation);
        if (Outcome.bUnchanged)
        {
            Transaction.Cancel();
            Package->SetDirtyFlag(bWasDirty);
        }
        return Outcome.Result;
    }
}

namespace KIVEditor
{
    bool ParseReplicationCondition(const TSharedPtr<FJsonObject>& Arguments, std::optional<uint8>& OutCondition,
                                   FString& OutRefusal)
    {
        OutCondition.reset();
        const FString Name = Arg(Arguments, "condition");
        if (Name.empty())
        {
            return true;
        }
        OutCondition = FindReplicationCondition(Name);
        if (!OutCondition)
        {
            OutRefusal = UnknownCondition;
            return false;
        }
        return true;
    }

    bool ApplyVariableFlags(UBlueprint* Blueprint, const FString& Name, const TSharedPtr<FJsonObject>& Arguments,
                            FString& OutRefusal)
    {
        FBPVariableDescription* Variable = FindVariable(Blueprint, Name);
        if (!Variable)
        {
            OutRefusal = VariableNotFound;
            return false;
        }
        std::optional<uint8> Condition;
        if (!ParseReplicationCondition(Arguments, Condition, OutRefusal))
        {
            return false;
        }
        if (const std::optional<bool> bReplicated = BoolArg(Arguments, "replicated"))
        {
            if (*bReplicated)
            {
                Variable->PropertyFlags |= CPF_Net;
            }
            else
            {
                Variable->PropertyFlags &= ~(CPF_Net | CPF_RepNotify);
                Variable->RepNotifyFunc = FName();
                Variable->ReplicationCondition = COND_None;
            }
        }
        if (const std::optional<bool> bEditable = BoolArg(Arguments, "instanceEditable"))
        {
            if (*bEditable)
            {
                Variable->PropertyFlags &= ~CPF_DisableEditOnInstance;
            }
            else
            {
                Variable->PropertyFlags |= CPF_DisableEditOnInstance;
            }
        }
        if (Condition)
        {
            Variable->PropertyFlags |= CPF_Net;
            Variable->ReplicationCondition = static_cast<ELifetimeCondition>(*Condition);
        }
        const FString RepNotify = Arg(Arguments, "repNotify");
        if (!RepNotify.empty())
        {
            const FString Function = Str::EqualsIgnoreCase(RepNotify, "auto") ? "OnRep_" + Name : RepNotify;
            if (!FindGraphByName(Blueprint, Function))
            {
                if (UEdGraph* Graph = NewK2Graph(Blueprint, Function))
                {
                    FBlueprintEditorUtils::AddFunctionGraph(Blueprint, Graph, false, nullptr);
                }
            }
            Variable->RepNotifyFunc = FName(Function);
            Variable->PropertyFlags |= CPF_Net | CPF_RepNotify;
        }
        return true;
    }

    FKIVToolResult ExecuteBlueprintEditTool(const TSharedPtr<FJsonObject>& Arguments)
    {
        const FString Asset = GetStringArg(Arguments, "asset", FString());
        if (!IsUnderGame(Asset))
        {
            return BuildToolErrorResult(BlueprintNotUnderGame);
        }
        const FString OperationName = GetStringArg(Arguments, "operation", FString());
        UBlueprint* Blueprint = LoadBlueprintAt(Asset);
        if (Str::EqualsIgnoreCase(OperationName, "create"))
        {
            return CreateBlueprint(Asset, Blueprint, Arguments).Result;
        }
        if (!Blueprint)
        {
            return BuildToolErrorResult(BlueprintNotFound);
        }
        FString Refusal;
        if (!IsAssetClassEnabled(Blueprint, Refusal))
        {
            return BuildToolErrorResult(Refusal);
        }
        if (MarkBlueprintSeen(Blueprint->GetPathName()))
        {
            RefreshIndexedAsset(Blueprint);
        }
        if (!PreflightBlueprintPinTypes(Blueprint, Refusal))
        {
            return BuildToolErrorResult(Refusal);
        }
        return RunInTransaction(Blueprint, OperationName, Arguments);
    }
}
