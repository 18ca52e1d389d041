// What the user is looking at: the focused graph of the active Blueprint editor, with fallbacks, and
// the selections of open Blueprint editors.
#include "BlueprintServiceFixture.h"
#include "Core/Logging/LogCapture.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Engine/EditorStartup.h"
#include "Graph/Blueprint/BlueprintEditor.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "UI/Framework/Docking/TabManager.h"
#include "UI/Widgets/SDockTab.h"

namespace
{
    class FBlueprintFocusTest : public FBlueprintServiceTest
    {
    protected:
        void SetUp() override
        {
            FBlueprintServiceTest::SetUp();
            StandIn::Editor::StartEditor();
            Editors = GEditor->GetEditorSubsystem<UAssetEditorSubsystem>();
            ASSERT_NE(Editors, nullptr);
        }

        void TearDown() override
        {
            for (const auto& [Asset, Editor] : Opened)
            {
                Editors->NotifyAssetClosed(Asset, Editor.get());
            }
            Opened.clear();
            FGlobalTabmanager::Get()->SetActiveTab(nullptr);
            StandIn::Editor::StopEditor();
            FBlueprintServiceTest::TearDown();
        }

        // A Blueprint with one node, open in an editor of that name showing its event graph.
        FBlueprintEditor* Open(const FString& Name, FName EditorName = FName("BlueprintEditor"))
        {
            UBlueprint* Blueprint = MakeBlueprint("/Game/Focus/" + Unique(Name));
            auto Editor = std::make_unique<FBlueprintEditor>(Blueprint, EditorName);
            Editor->OpenGraphAndBringToFront(Blueprint->UbergraphPages.front());
            AddNode<UKivTestGraphNode>(Blueprint->UbergraphPages.front(), Name + " Node", {{EGPD_Output, Exec, "then"}});
            Editors->NotifyAssetOpened(Blueprint, Editor.get());
            Opened.emplace_back(Blueprint, std::move(Editor));
            return Opened.back().second.get();
        }

        static UEdGraphNode* FirstNode(FBlueprintEditor* Editor) { return Editor->GetFocusedGraph()->Nodes.front(); }

        UAssetEditorSubsystem* Editors = nullptr;
        TArray<std::pair<UBlueprint*, std::unique_ptr<FBlueprintEditor>>> Opened;
    };
}

TEST_F(FBlueprintFocusTest, NothingOpenFindsNothingQuietly)
{
    FLogCapture Log;
    const FBlueprintFocusContext Context = UBlueprintService::GetFocusedGraphContext();
    EXPECT_FALSE(Context.bFound);
    EXPECT_EQ(Context.AssetPath, "");
    EXPECT_TRUE(UBlueprintService::GetSelectedNodes("").empty());
    EXPECT_EQ(Log.Count("Get", "LogTemp"), 0);
}

TEST_F(FBlueprintFocusTest, ActiveEditorIsDescribedWithItsSelection)
{
    FBlueprintEditor* First = Open("BP_First");
    FBlueprintEditor* Second = Open("BP_Second");
    Second->SelectNodes({FirstNode(Second)});
    Second->FocusWindow();

    const FBlueprintFocusContext Context = UBlueprintService::GetFocusedGraphContext();
    ASSERT_TRUE(Context.bFound);
    EXPECT_EQ(Context.AssetPath, Second->GetBlueprintObj()->GetPathName());
    EXPECT_EQ(Context.AssetName, Second->GetBlueprintObj()->GetName());
    EXPECT_EQ(Context.EditorType, "BlueprintEditor");
    EXPECT_EQ(Context.GraphName, "EventGraph");
    EXPECT_EQ(Context.GraphKind, "Ubergraph");
    EXPECT_EQ(Context.GraphNodeCount, 1);
    ASSERT_EQ(Context.SelectedNodes.size(), 1u);
    EXPECT_EQ(Context.SelectedNodes[0].NodeId, KIV::NodeIdText(FirstNode(Second)));
    EXPECT_EQ(Context.SelectedNodes[0].PinNames, (TArray<FString>{"then"}));

    // The first editor has nothing selected: the empty path answers with the second's selection.
    const TArray<FBlueprintNodeInfo> Selected = UBlueprintService::GetSelectedNodes("");
    ASSERT_EQ(Selected.size(), 1u);
    EXPECT_EQ(Selected[0].NodeTitle, "BP_Second Node");
    EXPECT_TRUE(UBlueprintService::GetSelectedNodes(First->GetBlueprintObj()->GetOutermost()->GetName()).empty());
}

TEST_F(FBlueprintFocusTest, WithoutAnActiveBlueprintEditorTheFirstOpenOneIsDescribed)
{
    FBlueprintEditor* First = Open("BP_First");
    Open("BP_Second");
    FGlobalTabmanager::Get()->SetActiveTab(SNew(SDockTab));

    FBlueprintFocusContext Context = UBlueprintService::GetFocusedGraphContext();
    EXPECT_TRUE(Context.bFound);
    EXPECT_EQ(Context.AssetName, First->GetBlueprintObj()->GetName());

    // A graph in none of the Blueprint's lists, opened in its own tab.
    UEdGraph* Collapsed = FBlueprintEditorUtils::CreateNewGraph(First->GetFocusedGraph(), "Collapsed", UEdGraph::StaticClass(),
                                                                UEdGraphSchema_K2::StaticClass());
    First->OpenGraphAndBringToFront(Collapsed);
    Context = UBlueprintService::GetFocusedGraphContext();
    EXPECT_EQ(Context.GraphName, "Collapsed");
    EXPECT_EQ(Context.GraphKind, "Other");
}

TEST_F(FBlueprintFocusTest, SelectionOfANamedBlueprintNeedsItsBlueprintEditorOpen)
{
    FBlueprintEditor* Open1 = Open("BP_Open");
    Open1->SelectNodes({FirstNode(Open1), Open1->GetBlueprintObj()});
    const FString OpenPath = Open1->GetBlueprintObj()->GetOutermost()->GetName();
    const UBlueprint* Closed = MakeBlueprint("/Game/Focus/" + Unique("BP_Closed"));
    const FString ClosedPath = Closed->GetOutermost()->GetName();
    FBlueprintEditor* Other = Open("BP_Other", FName("GenericAssetEditor"));
    const FString OtherPath = Other->GetBlueprintObj()->GetOutermost()->GetName();
    FLogCapture Log;

    EXPECT_EQ(UBlueprintService::GetSelectedNodes(OpenPath).size(), 1u) << "graph nodes only";
    EXPECT_TRUE(UBlueprintService::GetSelectedNodes(ClosedPath).empty());
    EXPECT_EQ(Log.Count("GetSelectedNodes: Blueprint '" + ClosedPath +
                            "' is not open in the editor (selection state only exists for open assets)",
                        "LogTemp"),
              1);
    EXPECT_TRUE(UBlueprintService::GetSelectedNodes(OtherPath).empty());
    EXPECT_EQ(Log.Count("GetSelectedNodes: Editor for '" + OtherPath + "' is not a Blueprint editor (got 'GenericAssetEditor')", "LogTemp"), 1);
    EXPECT_TRUE(UBlueprintService::GetSelectedNodes("/Game/Focus/Nothing").empty());
    EXPECT_EQ(Log.Count("GetSelectedNodes: Failed to load blueprint: /Game/Focus/Nothing", "LogTemp"), 1);
}

TEST(FBlueprintFocusWithoutEditorTest, MissingEditorIsReported)
{
    FLogCapture Log;
    EXPECT_FALSE(UBlueprintService::GetFocusedGraphContext().bFound);
    EXPECT_TRUE(UBlueprintService::GetSelectedNodes("").empty());
    EXPECT_EQ(Log.Count("GetFocusedGraphContext: AssetEditorSubsystem not available", "LogTemp"), 1);
    EXPECT_EQ(Log.Count("GetSelectedNodes: AssetEditorSubsystem not available", "LogTemp"), 1);
}
