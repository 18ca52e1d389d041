#pragma once
// The Blueprint editor of one open Blueprint, as a record: the graph in front and the nodes selected
// in it, and the dock tab its window lives in. Tests and tools open one with
// UAssetEditorSubsystem::NotifyAssetOpened and keep it alive while it is registered. The name tells
// the Blueprint editor family apart ("BlueprintEditor", "WidgetBlueprintEditor",
// "AnimationBlueprintEditor").
#include "Editor/Subsystems/AssetEditorSubsystem.h"

class SDockTab;
class UBlueprint;
class UEdGraph;
class UObject;

class FBlueprintEditor : public IAssetEditorInstance
{
public:
    explicit FBlueprintEditor(UBlueprint* InBlueprint, FName InEditorName = FName("BlueprintEditor"));
    ~FBlueprintEditor() override;

    FName GetEditorName() const override { return EditorName; }
    // Makes the editor's tab the globally active one.
    void FocusWindow(UObject* ObjectToFocusOn = nullptr) override;
    bool CloseWindow() override;

    UBlueprint* GetBlueprintObj() const;
    // The graph in front, or null before one is opened.
    UEdGraph* GetFocusedGraph() const;
    // Brings the graph to the front and clears the selection, as switching graph tabs does.
    void OpenGraphAndBringToFront(UEdGraph* Graph);
    // The selection of the focused graph, in the order the objects were selected.
    TArray<UObject*> GetSelectedNodes() const;
    void SelectNodes(const TArray<UObject*>& Nodes);
    // The tab the editor's window lives in.
    const TSharedPtr<SDockTab>& GetTab() const { return Tab; }

private:
    struct FState;
    TUniquePtr<FState> State;
    FName EditorName;
    TSharedPtr<SDockTab> Tab;
};
