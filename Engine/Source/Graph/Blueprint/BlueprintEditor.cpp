#include "Graph/Blueprint/BlueprintEditor.h"

#include "Graph/Blueprint/Blueprint.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Objects/UObject/WeakObjectPtr.h"
#include "UI/Framework/Docking/TabManager.h"
#include "UI/Widgets/SDockTab.h"

struct FBlueprintEditor::FState
{
    TWeakObjectPtr<UBlueprint> Blueprint;
    TWeakObjectPtr<UEdGraph> FocusedGraph;
    TArray<TWeakObjectPtr<UObject>> Selection;
};

FBlueprintEditor::FBlueprintEditor(UBlueprint* InBlueprint, FName InEditorName)
    : State(MakeUnique<FState>()), EditorName(std::move(InEditorName)), Tab(SNew(SDockTab).TabRole(ETabRole::MajorTab))
{
    State->Blueprint = InBlueprint;
}

FBlueprintEditor::~FBlueprintEditor()
{
    if (FGlobalTabmanager::Get()->GetActiveTab() == Tab)
    {
        FGlobalTabmanager::Get()->SetActiveTab(nullptr);
    }
}

void FBlueprintEditor::FocusWindow(UObject*) { FGlobalTabmanager::Get()->SetActiveTab(Tab); }

bool FBlueprintEditor::CloseWindow() { return true; }

UBlueprint* FBlueprintEditor::GetBlueprintObj() const { return State->Blueprint.Get(); }

UEdGraph* FBlueprintEditor::GetFocusedGraph() const { return State->FocusedGraph.Get(); }

void FBlueprintEditor::OpenGraphAndBringToFront(UEdGraph* Graph)
{
    State->FocusedGraph = Graph;
    State->Selection.clear();
}

TArray<UObject*> FBlueprintEditor::GetSelectedNodes() const
{
    TArray<UObject*> Nodes;
    for (const TWeakObjectPtr<UObject>& Node : State->Selection)
    {
        if (UObject* Live = Node.Get())
        {
            Nodes.push_back(Live);
        }
    }
    return Nodes;
}

void FBlueprintEditor::SelectNodes(const TArray<UObject*>& Nodes)
{
    State->Selection.clear();
    for (UObject* Node : Nodes)
    {
        State->Selection.emplace_back(Node);
    }
}
