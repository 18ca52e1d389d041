#pragma once
// Editing Blueprints: the modified marks, member variables, graphs, names and lookups.
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/EdGraph/EdGraph.h"

class UEdGraphNode;
class UK2Node;

struct FBlueprintEditorHooks
{
    // CreateNewGraph returns null.
    bool bFailCreateNewGraph = false;
};

class FBlueprintEditorUtils
{
public:
    // The status becomes dirty and the package dirty.
    static void MarkBlueprintAsModified(UBlueprint* Blueprint);
    // Also rebuilds the skeleton class, so new members are found before a compile.
    static void MarkBlueprintAsStructurallyModified(UBlueprint* Blueprint);

    // ---- Member variables ----
    // False when the name is empty or used by a variable, graph or component of the Blueprint.
    static bool AddMemberVariable(UBlueprint* Blueprint, const FName& NewVarName, const FEdGraphPinType& NewVarType,
                                  const FString& DefaultValue = FString());
    // Also removes the variable's get and set nodes.
    static void RemoveMemberVariable(UBlueprint* Blueprint, const FName& VarName);
    static int32 FindNewVariableIndex(const UBlueprint* Blueprint, const FName& InName);
    static FGuid FindMemberVariableGuidByName(const UBlueprint* Blueprint, const FName& VariableName);
    static void SetBlueprintVariableCategory(UBlueprint* Blueprint, const FName& VarName, const UStruct* InLocalVarScope,
                                             const FText& NewCategory);
    static void SetBlueprintVariableMetaData(UBlueprint* Blueprint, const FName& VarName, const UStruct* InLocalVarScope,
                                             const FName& MetaDataKey, const FString& MetaDataValue);
    static bool GetBlueprintVariableMetaData(const UBlueprint* Blueprint, const FName& VarName, const UStruct* InLocalVarScope,
                                             const FName& MetaDataKey, FString& OutMetaDataValue);
    static bool IsVariableUsed(const UBlueprint* Blueprint, const FName& Name);
    static void RemoveVariableNodes(UBlueprint* Blueprint, const FName& VarName);

    // ---- Graphs ----
    // Null under the failure hook.
    static UEdGraph* CreateNewGraph(UObject* ParentScope, const FName& GraphName, UClass* GraphClass, UClass* SchemaClass);
    // Adds the function graph with its entry node (editable when user-created).
    static void AddFunctionGraph(UBlueprint* Blueprint, UEdGraph* Graph, bool bIsUserCreated, UClass* SignatureFromClass);
    static void AddMacroGraph(UBlueprint* Blueprint, UEdGraph* Graph, bool bIsUserCreated, UClass* SignatureFromClass);
    static void AddUbergraphPage(UBlueprint* Blueprint, UEdGraph* Graph);
    static void RemoveGraph(UBlueprint* Blueprint, UEdGraph* GraphToRemove);

    // ---- Interfaces ----
    // Records the interface (a class path naming a class with CLASS_Interface) on the Blueprint; false,
    // and no change, when the class is missing, not an interface or already implemented. The interface's
    // functions get no graphs, as Blueprint functions are never executed.
    static bool ImplementNewInterface(UBlueprint* Blueprint, const FString& InterfaceClassPathName);

    // ---- Names and lookups ----
    // BaseName when free, else BaseName_0, BaseName_1, ...
    static FName FindUniqueKismetName(const UBlueprint* Blueprint, const FString& InBaseName);
    static FName FindUniqueCustomEventName(const UBlueprint* Blueprint);
    static bool IsNameUsed(const UBlueprint* Blueprint, const FName& Name);
    static UBlueprint* FindBlueprintForGraph(const UEdGraph* Graph);
    static UBlueprint* FindBlueprintForNode(const UEdGraphNode* Node);
    static UBlueprint* GetBlueprintFromClass(const UClass* InClass);
    template <class T>
    static void GetAllNodesOfClass(const UBlueprint* Blueprint, TArray<T*>& OutNodes)
    {
        TArray<UEdGraph*> Graphs;
        Blueprint->GetAllGraphs(Graphs);
        for (UEdGraph* Graph : Graphs)
        {
            Graph->GetNodesOfClass(OutNodes);
        }
    }
};
