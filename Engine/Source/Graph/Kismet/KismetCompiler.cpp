#include "Graph/Kismet/KismetCompiler.h"

#include "Core/Hooks/Hooks.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/World/ActorComponent.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Blueprint/SimpleConstructionScript.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/K2/K2Node_Event.h"
#include "Graph/K2/K2Node_FunctionEntry.h"
#include "Graph/K2/K2Node_FunctionResult.h"
#include "Graph/K2/K2Node_Variable.h"
#include "Graph/K2/PinTypeConversion.h"
#include "Graph/Kismet/CompilerResultsLog.h"
#include "Objects/Reflection/ObjectProperty.h"
#include "Objects/UObject/Function.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

bool GCompilingBlueprint = false;

namespace KismetCompiler
{
    namespace
    {
        void Report(FCompilerResultsLog* Log, const FString& Message)
        {
            if (Log)
            {
                Log->Error(Message);
            }
        }

        UClass* MakeOrReuseClass(UBlueprint* Blueprint, UClass* Existing, const FString& Name)
        {
            if (Existing && IsValid(Existing))
            {
                return Existing;
            }
            auto* Class = NewObject<UBlueprintGeneratedClass>(Blueprint->GetOutermost(), Blueprint->GetBlueprintClass(),
                                                              FName(Name), RF_Public | RF_Transient);
            return Class;
        }

        void ClearMembers(UClass* Class)
        {
            Class->RemoveOwnProperties();
            for (UFunction* Function : TArray<UFunction*>(Class->GetOwnFunctions()))
            {
                Class->RemoveFunction(Function);
                DiscardObject(Function);
            }
            Class->ClearPropertyDefaults();
            Class->Interfaces.clear();
        }

        void AddVariables(UBlueprint* Blueprint, UClass* Class, FCompilerResultsLog* Log)
        {
            for (const FBPVariableDescription& Variable : Blueprint->NewVariables)
            {
                FString Error;
                const auto Flags = static_cast<EPropertyFlags>(Variable.PropertyFlags) | CPF_BlueprintVisible;
                TUniquePtr<FProperty> Property = PinTypeConversion::CreateProperty(Variable.VarType, Variable.VarName, Flags, &Error);
                if (!Property)
                {
                    Report(Log, "Variable " + Variable.VarName.ToString() + " has an invalid type: " + Error);
                    continue;
                }
                Property->RepNotifyFunc = Variable.RepNotifyFunc;
                Property->SetMetaData("Category", Variable.Category.ToString());
                for (const FBPVariableMetaDataEntry& Entry : Variable.MetaDataArray)
                {
                    Property->SetMetaData(Entry.DataKey, Entry.DataValue);
                }
                Class->AddProperty(std::move(Property));
                if (!Variable.DefaultValue.empty())
                {
                    Class->SetPropertyDefault(Variable.VarName, Variable.DefaultValue);
                }
            }
        }

        UClass* ComponentClassGetter() { return UActorComponent::StaticClass(); }

        void AddComponents(UBlueprint* Blueprint, UClass* Class)
        {
            if (!Blueprint->SimpleConstructionScript)
            {
                return;
            }
            for (USCS_Node* Node : Blueprint->SimpleConstructionScript->GetAllNodes())
            {
                auto Property = std::make_unique<FObjectProperty>(Node->GetVariableName(), CPF_BlueprintVisible | CPF_NonTransactional,
                                                                  &ComponentClassGetter);
                Property->SetPropertyClass(Node->ComponentClass);
                Class->AddProperty(std::move(Property));
            }
        }

        UFunction* AddFunction(UClass* Class, const FName& Name, EFunctionFlags Flags, UFunction* Super)
        {
            auto* Function = NewObject<UFunction>(Class, Name, RF_Public | RF_Transient);
            if (!Function)
            {
                return nullptr;
            }
            Function->FunctionFlags = Flags;
            Function->SetSuperStruct(Super);
            Class->AddFunction(Function);
            return Function;
        }

        void AddParameters(UFunction* Function, const TArray<FUserPinInfo>& Pins, EPropertyFlags Flags, FCompilerResultsLog* Log)
        {
            for (const FUserPinInfo& Pin : Pins)
            {
                FString Error;
                TUniquePtr<FProperty> Parameter = PinTypeConversion::CreateProperty(Pin.PinType, Pin.PinName, Flags, &Error);
                if (!Parameter)
                {
                    Report(Log, "Parameter " + Pin.PinName.ToString() + " of " + Function->GetName() + " has an invalid type: " + Error);
                    continue;
                }
                Function->AddProperty(std::move(Parameter));
            }
        }

        void AddFunctions(UBlueprint* Blueprint, UClass* Class, FCompilerResultsLog* Log)
        {
            UClass* Parent = Blueprint->ParentClass;
            for (UEdGraph* Graph : Blueprint->FunctionGraphs)
            {
                TArray<UK2Node_FunctionEntry*> Entries;
                Graph->GetNodesOfClass(Entries);
                const EFunctionFlags Extra = Entries.empty() ? FUNC_None : static_cast<EFunctionFlags>(Entries[0]->ExtraFlags);
                UFunction* Function = AddFunction(Class, Graph->GetFName(), FUNC_Public | FUNC_BlueprintCallable | FUNC_BlueprintEvent | Extra,
                                                  Parent ? Parent->FindFunctionByName(Graph->GetFName()) : nullptr);
                if (!Function)
                {
                    continue;
                }
                if (!Entries.empty())
                {
                    AddParameters(Function, Entries[0]->UserDefinedPins, CPF_Parm, Log);
                }
                TArray<UK2Node_FunctionResult*> Results;
                Graph->GetNodesOfClass(Results);
                if (!Results.empty())
                {
                    AddParameters(Function, Results[0]->UserDefinedPins, CPF_Parm | CPF_OutParm, Log);
                }
                Function->StaticLink();
            }
            TArray<UEdGraph*> Graphs;
            Blueprint->GetAllGraphs(Graphs);
            for (UEdGraph* Graph : Graphs)
            {
                TArray<UK2Node_Event*> Events;
                Graph->GetNodesOfClass(Events);
                for (UK2Node_Event* Event : Events)
                {
                    const FName Name = Event->GetFunctionName();
                    if (Name.IsNone() || Class->FindFunctionByName(Name, EIncludeSuperFlag::ExcludeSuper))
                    {
                        continue;
                    }
                    UFunction* Super = Event->bOverrideFunction ? Event->FindEventSignatureFunction() : nullptr;
                    const auto NetFlags = static_cast<EFunctionFlags>(Event->FunctionFlags) & FUNC_NetFuncFlags;
                    UFunction* Function = AddFunction(Class, Name, FUNC_Public | FUNC_BlueprintCallable | FUNC_BlueprintEvent |
                                                                       FUNC_Event | NetFlags,
                                                      Super);
                    if (Function)
                    {
                        AddParameters(Function, Event->UserDefinedPins, CPF_Parm, Log);
                        Function->StaticLink();
                    }
                }
            }
        }

        void BuildClass(UBlueprint* Blueprint, UClass* Class, FCompilerResultsLog* Log)
        {
            ClearMembers(Class);
            Class->SetSuperStruct(Blueprint->ParentClass);
            Class->ClassGeneratedBy = Blueprint;
            Class->ClassFlags = CLASS_CompiledFromBlueprint |
                                (Blueprint->BlueprintType == BPTYPE_Interface ? CLASS_Interface | CLASS_Abstract : CLASS_None);
            if (Blueprint->ParentClass)
            {
                Class->SetFactory(Blueprint->ParentClass->GetFactory());
            }
            for (const FBPInterfaceDescription& Interface : Blueprint->ImplementedInterfaces)
            {
                if (Interface.Interface)
                {
                    Class->Interfaces.push_back({Interface.Interface});
                }
            }
            AddVariables(Blueprint, Class, Log);
            AddComponents(Blueprint, Class);
            AddFunctions(Blueprint, Class, Log);
            Class->StaticLink();
            Class->ResetDefaultObject();
            Class->ReinstanceObjects();
        }

        // Blueprint classes built on this one are laid out after it: they follow its changes.
        void RebuildDerived(UClass* Class)
        {
            TArray<UClass*> Derived;
            GetDerivedClasses(Class, Derived, false);
            for (UClass* Child : Derived)
            {
                auto* ChildBlueprint = Cast<UBlueprint>(Child->ClassGeneratedBy);
                if (ChildBlueprint && IsValid(ChildBlueprint) && ChildBlueprint->GeneratedClass == Child)
                {
                    RegenerateClasses(ChildBlueprint, nullptr);
                }
            }
        }

        bool IsRealWithoutPrecision(const FName& Category, const FName& SubCategory)
        {
            return Category == UEdGraphSchema_K2::PC_Real && SubCategory != UEdGraphSchema_K2::PSC_Float &&
                   SubCategory != UEdGraphSchema_K2::PSC_Double;
        }

        void ValidateGraphs(UBlueprint* Blueprint, FCompilerResultsLog& Log)
        {
            TArray<UEdGraph*> Graphs;
            Blueprint->GetAllGraphs(Graphs);
            for (UEdGraph* Graph : Graphs)
            {
                for (UEdGraphNode* Node : Graph->Nodes)
                {
                    auto* K2Node = Cast<UK2Node>(Node);
                    if (!K2Node || !IsValid(K2Node))
                    {
                        continue;
                    }
                    K2Node->ValidateNodeDuringCompilation(Log);
                    for (const UEdGraphPin* Pin : Node->Pins)
                    {
                        const FEdGraphPinType& Type = Pin->PinType;
                        if (IsRealWithoutPrecision(Type.PinCategory, Type.PinSubCategory) ||
                            (Type.IsMap() && IsRealWithoutPrecision(Type.PinValueType.TerminalCategory,
                                                                    Type.PinValueType.TerminalSubCategory)))
                        {
                            Log.Error("Pin @@ of @@ has an invalid type: a real number needs float or double precision.",
                                      {FCompilerResultsLog::Token(Pin), FCompilerResultsLog::Token(Node)});
                        }
                        else if (Type.PinCategory == UEdGraphSchema_K2::PC_Wildcard && !Pin->bHidden && !Cast<UK2Node_Variable>(Node))
                        {
                            Log.Error("The type of @@ is undetermined. Connect something to @@ to imply a specific type.",
                                      {FCompilerResultsLog::Token(Pin), FCompilerResultsLog::Token(Node)});
                        }
                    }
                }
            }
        }
    }

    void RegenerateSkeleton(UBlueprint* Blueprint)
    {
        if (!Blueprint)
        {
            return;
        }
        Blueprint->SkeletonGeneratedClass =
            MakeOrReuseClass(Blueprint, Blueprint->SkeletonGeneratedClass, "SKEL_" + Blueprint->GetName() + "_C");
        BuildClass(Blueprint, Blueprint->SkeletonGeneratedClass, nullptr);
    }

    void RegenerateClasses(UBlueprint* Blueprint, FCompilerResultsLog* Log)
    {
        if (!Blueprint)
        {
            return;
        }
        RegenerateSkeleton(Blueprint);
        Blueprint->GeneratedClass = MakeOrReuseClass(Blueprint, Blueprint->GeneratedClass, Blueprint->GetName() + "_C");
        BuildClass(Blueprint, Blueprint->GeneratedClass, Log);
        RebuildDerived(Blueprint->GeneratedClass);
    }

    void Compile(UBlueprint* Blueprint, FCompilerResultsLog& Log)
    {
        if (!Blueprint)
        {
            return;
        }
        if (GEditor)
        {
            GEditor->OnBlueprintPreCompile().Broadcast(Blueprint);
        }
        const bool bWasCompiling = GCompilingBlueprint;
        GCompilingBlueprint = true;
        if (!Blueprint->ParentClass)
        {
            Log.Error("The Blueprint " + Blueprint->GetName() + " has no parent class.");
        }
        RegenerateClasses(Blueprint, &Log);
        ValidateGraphs(Blueprint, Log);
        const FCompilerHooks& Hooks = StandIn::Hooks::Get<FCompilerHooks>();
        for (const FString& Error : Hooks.Errors)
        {
            Log.Error(Error);
        }
        for (const FString& Warning : Hooks.Warnings)
        {
            Log.Warning(Warning);
        }
        Blueprint->Status = Log.NumErrors > 0 ? BS_Error : (Log.NumWarnings > 0 ? BS_UpToDateWithWarnings : BS_UpToDate);
        GCompilingBlueprint = bWasCompiling;
    }
}
