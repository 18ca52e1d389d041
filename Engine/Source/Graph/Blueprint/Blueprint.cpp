#include "Graph/Blueprint/Blueprint.h"

#include "Graph/Blueprint/SimpleConstructionScript.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Graph/Kismet/KismetCompiler.h"
#include "Objects/AssetRegistry/AssetRegistryTag.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/ObjectProperty.h"
#include "Objects/UObject/Package.h"

IMPLEMENT_UENUM(EBlueprintType, "/Script/Engine", "EBlueprintType", UEnum::ECppForm::Regular,
                {{"BPTYPE_Normal", 0},
                 {"BPTYPE_Const", 1},
                 {"BPTYPE_MacroLibrary", 2},
                 {"BPTYPE_Interface", 3},
                 {"BPTYPE_LevelScript", 4},
                 {"BPTYPE_FunctionLibrary", 5}})

IMPLEMENT_UENUM(EBlueprintStatus, "/Script/Engine", "EBlueprintStatus", UEnum::ECppForm::Regular,
                {{"BS_Unknown", 0},
                 {"BS_Dirty", 1},
                 {"BS_Error", 2},
                 {"BS_UpToDate", 3},
                 {"BS_BeingCreated", 4},
                 {"BS_UpToDateWithWarnings", 5}})

IMPLEMENT_USTRUCT(FBPInterfaceDescription, "/Script/Engine", [](TStructBuilder<FBPInterfaceDescription>& B) {
    B.Property("Interface", &FBPInterfaceDescription::Interface).Property("Graphs", &FBPInterfaceDescription::Graphs);
})

IMPLEMENT_UCLASS(UBlueprintGeneratedClass, "/Script/Engine", CLASS_None)

IMPLEMENT_UCLASS(UBlueprint, "/Script/Engine", CLASS_None, [](TClassBuilder<UBlueprint>& B) {
    B.Property("ParentClass", &UBlueprint::ParentClass, CPF_None);
    B.Property("BlueprintType", &UBlueprint::BlueprintType, CPF_None);
    B.Property("UbergraphPages", &UBlueprint::UbergraphPages, CPF_None);
    B.Property("FunctionGraphs", &UBlueprint::FunctionGraphs, CPF_None);
    B.Property("MacroGraphs", &UBlueprint::MacroGraphs, CPF_None);
    B.Property("DelegateSignatureGraphs", &UBlueprint::DelegateSignatureGraphs, CPF_None);
    B.Property("NewVariables", &UBlueprint::NewVariables, CPF_None);
    B.Property("ImplementedInterfaces", &UBlueprint::ImplementedInterfaces, CPF_None);
    B.Property("SimpleConstructionScript", &UBlueprint::SimpleConstructionScript, CPF_None);
    B.Property("BlueprintDescription", &UBlueprint::BlueprintDescription);
    B.Property("BlueprintCategory", &UBlueprint::BlueprintCategory);
    B.Property("GeneratedClass", &UBlueprint::GeneratedClass, CPF_Transient);
    B.Property("SkeletonGeneratedClass", &UBlueprint::SkeletonGeneratedClass, CPF_Transient);
    B.Property("Status", &UBlueprint::Status, CPF_Transient);
})

namespace
{
    void AppendWithSubGraphs(UEdGraph* Graph, TArray<UEdGraph*>& Out)
    {
        if (!Graph)
        {
            return;
        }
        Out.push_back(Graph);
        for (UEdGraph* Sub : Graph->SubGraphs)
        {
            AppendWithSubGraphs(Sub, Out);
        }
    }

    const char* EnumText(EBlueprintType Type)
    {
        static const char* const Names[] = {"BPTYPE_Normal", "BPTYPE_Const", "BPTYPE_MacroLibrary",
                                            "BPTYPE_Interface", "BPTYPE_LevelScript", "BPTYPE_FunctionLibrary"};
        return Type <= BPTYPE_FunctionLibrary ? Names[Type] : "BPTYPE_Normal";
    }
}

UClass* UBlueprint::GetBlueprintClass() const
{
    return UBlueprintGeneratedClass::StaticClass();
}

void UBlueprint::GetAllGraphs(TArray<UEdGraph*>& Graphs) const
{
    for (const TArray<UEdGraph*>* List : {&UbergraphPages, &FunctionGraphs, &MacroGraphs, &DelegateSignatureGraphs})
    {
        for (UEdGraph* Graph : *List)
        {
            AppendWithSubGraphs(Graph, Graphs);
        }
    }
    for (const FBPInterfaceDescription& Interface : ImplementedInterfaces)
    {
        for (UEdGraph* Graph : Interface.Graphs)
        {
            AppendWithSubGraphs(Graph, Graphs);
        }
    }
}

UClass* UBlueprint::GetNativeParentClass() const
{
    for (UClass* Class = ParentClass; Class; Class = Class->GetSuperClass())
    {
        if (Class->HasAnyClassFlags(CLASS_Native))
        {
            return Class;
        }
    }
    return nullptr;
}

FString UBlueprint::GetGeneratedClassPathName() const { return GetOutermost()->GetName() + "." + GetName() + "_C"; }

void UBlueprint::GetAssetRegistryTags(TArray<FAssetRegistryTag>& OutTags) const
{
    OutTags.emplace_back(FName("ParentClass"), FObjectPropertyBase::GetExportPath(ParentClass));
    OutTags.emplace_back(FName("NativeParentClass"), FObjectPropertyBase::GetExportPath(GetNativeParentClass()));
    OutTags.emplace_back(FName("GeneratedClass"),
                         UBlueprintGeneratedClass::StaticClass()->GetPathName() + "'" + GetGeneratedClassPathName() + "'");
    OutTags.emplace_back(FName("BlueprintType"), EnumText(BlueprintType));
    OutTags.emplace_back(FName("BlueprintDescription"), BlueprintDescription);
    OutTags.emplace_back(FName("NumReplicatedProperties"), std::to_string(std::count_if(
                                                               NewVariables.begin(), NewVariables.end(), [](const auto& V) {
                                                                   return (V.PropertyFlags & CPF_Net) != 0;
                                                               })));
}

void UBlueprint::PostLoad()
{
    UObject::PostLoad();
    KismetCompiler::RegenerateClasses(this, nullptr);
    Status = BS_Unknown;
}

void UBlueprint::PostEditUndo()
{
    UObject::PostEditUndo();
    FBlueprintEditorUtils::MarkBlueprintAsStructurallyModified(this);
}
