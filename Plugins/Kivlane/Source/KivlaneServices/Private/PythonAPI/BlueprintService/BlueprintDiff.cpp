// An outline comparison of two Blueprints: parent class, own member variables and components.
#include "PythonAPI/UBlueprintService.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Blueprint/SimpleConstructionScript.h"

namespace
{
    // A missing parent reads as "None", so two parentless Blueprints compare equal; parent names
    // are compared ignoring case.
    FString ParentName(const UBlueprint* Blueprint)
    {
        return Blueprint->ParentClass ? Blueprint->ParentClass->GetName() : FString("None");
    }

    // Declaration order, each name once (ignoring case).
    TArray<FString> VariableNames(const UBlueprint* Blueprint)
    {
        TArray<FString> Names;
        TCaseInsensitiveSet Seen;
        for (const FBPVariableDescription& Variable : Blueprint->NewVariables)
        {
            // insert reports true only for a new name, so a later variable differing only in case
            // is dropped and the first spelling is kept.
            if (Seen.insert(Variable.VarName.ToString()).second)
            {
                Names.push_back(Variable.VarName.ToString());
            }
        }
        return Names;
    }

    // The Blueprint's own components as "<Name> (<Class>)", so a renamed or retyped component differs
    // even when the counts are equal.
    TArray<FString> ComponentKeys(const UBlueprint* Blueprint)
    {
        TArray<FString> Keys;
        const USimpleConstructionScript* Script = Blueprint->SimpleConstructionScript;
        // A Blueprint without a construction script yields no keys, and null script nodes are
        // skipped; the list is not deduplicated.
        for (const USCS_Node* Node : Script ? Script->GetAllNodes() : TArray<USCS_Node*>())
        {
            if (Node)
            {
                const FString ClassName = Node->ComponentClass ? Node->ComponentClass->GetName() : FString("None");
                Keys.push_back(Node->GetVariableName().ToString() + " (" + ClassName + ")");
            }
        }
        return Keys;
    }

    // Returns the names of From that are absent from In, compared ignoring case, in From's order.
    // Duplicates are not counted: A with "Mesh (StaticMeshComponent)" twice against B with it once
    // gives no components-only line, only "Component count: 2 vs 1".
    TArray<FString> Missing(const TArray<FString>& From, const TArray<FString>& In)
    {
        const TCaseInsensitiveSet Present(In.begin(), In.end());
        TArray<FString> Lacking;
        for (const FString& Name : From)
        {
            if (!Present.contains(Name))
            {
                Lacking.push_back(Name);
            }
        }
        return Lacking;
    }

    // An empty list adds no line, so a section with no differences leaves no trace in the output.
    void AddListLine(TArray<FString>& Lines, const char* Label, const TArray<FString>& Names)
    {
        if (!Names.empty())
        {
            Lines.push_back(FString(Label) + Str::Join(Names, ", "));
        }
    }
}

bool UBlueprintService::DiffBlueprints(const FString& BlueprintPathA, const FString& BlueprintPathB, FString& OutDifferences)
{
    const UBlueprint* A = LoadBlueprint(BlueprintPathA);
    const UBlueprint* B = LoadBlueprint(BlueprintPathB);
    // OutDifferences is left untouched when either load fails.
    if (!A || !B)
    {
        UE_LOG(LogTemp, Error, "DiffBlueprints: Failed to load one or both blueprints");
        return false;
    }
    TArray<FString> Lines;
    if (!Str::EqualsIgnoreCase(ParentName(A), ParentName(B)))
    {
        Lines.push_back(Str::Printf("Parent Class: '%s' vs '%s'", ParentName(A).c_str(), ParentName(B).c_str()));
    }
    const TArray<FString> VariablesA = VariableNames(A);
    const TArray<FString> VariablesB = VariableNames(B);
    AddListLine(Lines, "Variables only in A: ", Missing(VariablesA, VariablesB));
    AddListLine(Lines, "Variables only in B: ", Missing(VariablesB, VariablesA));
    const TArray<FString> ComponentsA = ComponentKeys(A);
    const TArray<FString> ComponentsB = ComponentKeys(B);
    // The count line catches differences the name comparison misses, such as the same key
    // appearing twice.
    if (ComponentsA.size() != ComponentsB.size())
    {
        Lines.push_back(Str::Printf("Component count: %d vs %d", static_cast<int32>(ComponentsA.size()),
                                    static_cast<int32>(ComponentsB.size())));
    }
    AddListLine(Lines, "Components only in A: ", Missing(ComponentsA, ComponentsB));
    AddListLine(Lines, "Components only in B: ", Missing(ComponentsB, ComponentsA));
    // Lines keep a fixed order: parent, variables, component count, then components, with A before
    // B in each pair.
    OutDifferences = Lines.empty() ? FString("Blueprints are identical") : Str::Join(Lines, "\n");
    return true;
}
