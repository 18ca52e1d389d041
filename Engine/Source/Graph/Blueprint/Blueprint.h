#pragma once
// UBlueprint: a class authored as data: a parent class, member variables, components (the
// construction script), and graphs (event graphs, functions, macros). Compiling makes its generated
// class ("BP_X_C"); the skeleton class ("SKEL_BP_X_C") holds the members before a compile. Both are
// made again from the Blueprint (they are never saved).
#include "Core/Text/Text.h"
#include "Graph/Blueprint/BPVariableDescription.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/Enum.h"

class UEdGraph;
class USimpleConstructionScript;

// True while a Blueprint compiles.
extern bool GCompilingBlueprint;

enum EBlueprintType : uint8
{
    BPTYPE_Normal = 0,
    BPTYPE_Const = 1,
    BPTYPE_MacroLibrary = 2,
    BPTYPE_Interface = 3,
    BPTYPE_LevelScript = 4,
    BPTYPE_FunctionLibrary = 5,
};
DECLARE_UENUM(EBlueprintType)

enum EBlueprintStatus : uint8
{
    BS_Unknown = 0,
    BS_Dirty = 1,
    BS_Error = 2,
    BS_UpToDate = 3,
    BS_BeingCreated = 4,
    BS_UpToDateWithWarnings = 5,
};
DECLARE_UENUM(EBlueprintStatus)

struct FBPInterfaceDescription
{
    DECLARE_USTRUCT(FBPInterfaceDescription)
    UClass* Interface = nullptr;
    TArray<UEdGraph*> Graphs;
};

class UBlueprintGeneratedClass : public UClass
{
    DECLARE_UCLASS(UBlueprintGeneratedClass, UClass)
};

class UBlueprint : public UObject
{
    DECLARE_UCLASS(UBlueprint, UObject)
public:
    // Reflected members.
    UClass* ParentClass = nullptr;
    EBlueprintType BlueprintType = BPTYPE_Normal;
    TArray<UEdGraph*> UbergraphPages;
    TArray<UEdGraph*> FunctionGraphs;
    TArray<UEdGraph*> MacroGraphs;
    TArray<UEdGraph*> DelegateSignatureGraphs;
    TArray<FBPVariableDescription> NewVariables;
    TArray<FBPInterfaceDescription> ImplementedInterfaces;
    USimpleConstructionScript* SimpleConstructionScript = nullptr;
    FString BlueprintDescription;
    FString BlueprintCategory;

    // Made from the Blueprint: never saved, rebuilt on load and by compiles.
    UClass* GeneratedClass = nullptr;
    UClass* SkeletonGeneratedClass = nullptr;
    EBlueprintStatus Status = BS_Unknown;

    // Ubergraph pages, function graphs, macro graphs, delegate signature graphs, then interface graphs,
    // each followed depth-first by its sub-graphs.
    void GetAllGraphs(TArray<UEdGraph*>& Graphs) const;
    bool IsUpToDate() const { return Status == BS_UpToDate || Status == BS_UpToDateWithWarnings; }
    bool IsPossiblyDirty() const { return Status == BS_Dirty || Status == BS_Unknown; }
    // The first native class among the parents.
    UClass* GetNativeParentClass() const;
    // The Blueprint's generated class path ("/Game/BP/BP_X.BP_X_C").
    FString GetGeneratedClassPathName() const;
    // The class of the classes a compile makes (skeleton and generated).
    virtual UClass* GetBlueprintClass() const;

    // "ParentClass", "NativeParentClass", "GeneratedClass", "BlueprintType", "BlueprintDescription".
    void GetAssetRegistryTags(TArray<FAssetRegistryTag>& OutTags) const override;
    // The generated classes are made again; the status stays unknown until a compile.
    void PostLoad() override;
    void PostEditUndo() override;
};
