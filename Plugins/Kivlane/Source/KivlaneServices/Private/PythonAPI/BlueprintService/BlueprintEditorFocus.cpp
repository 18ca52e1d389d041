// What the user is looking at: the focused graph of the active Blueprint editor and the selected
// nodes of an open one. Reads live editor state only; opens, focuses and changes nothing.
#include "PythonAPI/UBlueprintService.h"

#include "Core/Logging/LogMacros.h"
#include "Editor/Engine/EditorEngine.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Blueprint/BlueprintEditor.h"
#include "Graph/EdGraph/EdGraph.h"
#include "PythonAPI/BlueprintService/BlueprintResolution.h"
#include "UI/Framework/Docking/TabManager.h"

#include <algorithm>

namespace
{
    // Null when there is no editor engine; both public calls then return empty results with a
    // warning.
    UAssetEditorSubsystem* AssetEditors() { return GEditor ? GEditor->GetEditorSubsystem<UAssetEditorSubsystem>() : nullptr; }

    // The Blueprint editor family; other editors of a Blueprint hold no graph state.
    FBlueprintEditor* AsBlueprintEditor(IAssetEditorInstance* Editor)
    {
        // The name list is built once. Checking the name before the cast rejects any editor with
        // another name, even one that derives from FBlueprintEditor.
        static const FName Names[] = {FName("BlueprintEditor"), FName("WidgetBlueprintEditor"), FName("AnimationBlueprintEditor")};
        const bool bNamed = Editor && std::find(std::begin(Names), std::end(Names), Editor->GetEditorName()) != std::end(Names);
        return bNamed ? dynamic_cast<FBlueprintEditor*>(Editor) : nullptr;
    }

    TArray<FBlueprintNodeInfo> SelectedNodeInfos(const FBlueprintEditor& Editor)
    {
        TArray<FBlueprintNodeInfo> Nodes;
        // Selected objects that are not graph nodes are skipped.
        for (const UObject* Selected : Editor.GetSelectedNodes())
        {
            if (const UEdGraphNode* Node = Cast<UEdGraphNode>(Selected))
            {
                Nodes.push_back(KIV::MakeNodeInfo(Node));
            }
        }
        return Nodes;
    }

    // Writes Out only when the editor is of the Blueprint family and has a focused graph;
    // otherwise Out is left as it was, so bFound stays false.
    bool FillFromBlueprintEditor(UBlueprint* Blueprint, IAssetEditorInstance* Instance, FBlueprintFocusContext& Out)
    {
        const FBlueprintEditor* Editor = AsBlueprintEditor(Instance);
        const UEdGraph* Graph = Editor ? Editor->GetFocusedGraph() : nullptr;
        if (!Graph)
        {
            return false;
        }
        Out.bFound = true;
        Out.AssetPath = Blueprint->GetPathName();
        Out.AssetName = Blueprint->GetName();
        Out.EditorType = Editor->GetEditorName().ToString();
        Out.GraphName = Graph->GetName();
        Out.GraphNodeCount = static_cast<int32>(Graph->Nodes.size());
        Out.GraphKind = KIV::GraphKindOf(Blueprint, Graph, "Other");
        Out.SelectedNodes = SelectedNodeInfos(*Editor);
        return true;
    }

    bool OwnsActiveTab(IAssetEditorInstance* Instance)
    {
        // This is only a cast, without the name check. The name check happens in
        // FillFromBlueprintEditor, which runs only when this returns true.
        const FBlueprintEditor* Editor = dynamic_cast<FBlueprintEditor*>(Instance);
        const TSharedPtr<SDockTab> Active = FGlobalTabmanager::Get()->GetActiveTab();
        return Editor && Active && Editor->GetTab() == Active;
    }
}

FBlueprintFocusContext UBlueprintService::GetFocusedGraphContext()
{
    FBlueprintFocusContext Context;
    UAssetEditorSubsystem* Editors = AssetEditors();
    if (!Editors)
    {
        UE_LOG(LogTemp, Warning, "GetFocusedGraphContext: AssetEditorSubsystem not available");
        return Context;
    }
    // Holds the first edited Blueprint that has an editor, in the order GetAllEditedAssets gives,
    // for use when no Blueprint editor owns the active tab.
    std::pair<UBlueprint*, IAssetEditorInstance*> Fallback{nullptr, nullptr};
    for (UObject* Asset : Editors->GetAllEditedAssets())
    {
        UBlueprint* Blueprint = Cast<UBlueprint>(Asset);
        IAssetEditorInstance* Editor = Blueprint ? Editors->FindEditorForAsset(Blueprint, false) : nullptr;
        if (!Editor)
        {
            continue;
        }
        // Keeps the first candidate; later ones never replace it.
        Fallback = Fallback.first ? Fallback : std::make_pair(Blueprint, Editor);
        // An editor that owns the active tab but has no focused graph does not end the search;
        // later editors are still tried.
        if (OwnsActiveTab(Editor) && FillFromBlueprintEditor(Blueprint, Editor, Context))
        {
            return Context;
        }
    }
    if (Fallback.first)
    {
        // Only the fallback is tried; if its editor has no focused graph, the context comes back
        // with bFound false.
        FillFromBlueprintEditor(Fallback.first, Fallback.second, Context);
    }
    return Context;
}

TArray<FBlueprintNodeInfo> UBlueprintService::GetSelectedNodes(const FString& BlueprintPath)
{
    UAssetEditorSubsystem* Editors = AssetEditors();
    if (!Editors)
    {
        UE_LOG(LogTemp, Warning, "GetSelectedNodes: AssetEditorSubsystem not available");
        return {};
    }
    // With no path, the first open Blueprint editor with a non-empty selection wins, in
    // GetAllEditedAssets order; an empty result means none has a selection.
    if (BlueprintPath.empty())
    {
        for (UObject* Asset : Editors->GetAllEditedAssets())
        {
            UBlueprint* Blueprint = Cast<UBlueprint>(Asset);
            const FBlueprintEditor* Editor = Blueprint ? AsBlueprintEditor(Editors->FindEditorForAsset(Blueprint, false)) : nullptr;
            TArray<FBlueprintNodeInfo> Nodes = Editor ? SelectedNodeInfos(*Editor) : TArray<FBlueprintNodeInfo>();
            if (!Nodes.empty())
            {
                UE_LOG(LogTemp, Verbose, "GetSelectedNodes: Returning selection from blueprint '%s'", Blueprint->GetPathName().c_str());
                return Nodes;
            }
        }
        return {};
    }
    UBlueprint* Blueprint = LoadBlueprint(BlueprintPath);
    if (!Blueprint)
    {
        UE_LOG(LogTemp, Warning, "GetSelectedNodes: Failed to load blueprint: %s", BlueprintPath.c_str());
        return {};
    }
    // Only an editor that is already open is looked for, since selection exists nowhere else.
    IAssetEditorInstance* Instance = Editors->FindEditorForAsset(Blueprint, false);
    if (!Instance)
    {
        UE_LOG(LogTemp, Warning,
               "GetSelectedNodes: Blueprint '%s' is not open in the editor (selection state only exists for open assets)",
               BlueprintPath.c_str());
        return {};
    }
    const FBlueprintEditor* Editor = AsBlueprintEditor(Instance);
    if (!Editor)
    {
        UE_LOG(LogTemp, Warning, "GetSelectedNodes: Editor for '%s' is not a Blueprint editor (got '%s')", BlueprintPath.c_str(),
               Instance->GetEditorName().ToString().c_str());
        return {};
    }
    // Empty when the editor is open but nothing is selected; the caller can tell this apart from
    // the failure cases above only by the log.
    return SelectedNodeInfos(*Editor);
}
