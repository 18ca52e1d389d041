// The automatic layout and the layout report on graphs whose node sizes are known exactly: the
// worked placements, comment refits, selections, and the report's counts and caps.
#include "BlueprintServiceFixture.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Text/Str.h"
#include "Graph/EdGraph/EdGraphNode_Comment.h"
#include "Objects/Transactions/TransBuffer.h"
#include "PythonAPI/BlueprintService/BlueprintGraphLayout.h"

namespace
{
    class FBlueprintLayoutTest : public FBlueprintServiceTest
    {
    protected:
        void SetUp() override
        {
            FBlueprintServiceTest::SetUp();
            Path = "/Game/Layout/" + Unique("BP_Layout");
            Blueprint = MakeBlueprint(Path);
            ASSERT_NE(Blueprint, nullptr);
            Graph = Blueprint->UbergraphPages.front();
        }

        // "Event BeginPlay" with one exec output: 153 x 98.
        UKivTestNativeEvent* AddBeginPlay(int32 X = 0, int32 Y = 0)
        {
            return AddNode<UKivTestNativeEvent>(Graph, "Event BeginPlay", {{EGPD_Output, Exec, "then"}}, X, Y);
        }

        // Three input rows: 150 high.
        UKivTestGraphNode* AddTallNode(const FString& Title)
        {
            return AddNode<UKivTestGraphNode>(Graph, Title,
                                              {{EGPD_Input, Exec, "execute"}, {EGPD_Input, Float, "A"}, {EGPD_Input, Float, "B"},
                                               {EGPD_Output, Exec, "then"}});
        }

        // One exec input and one exec output: 98 high.
        UKivTestGraphNode* AddStep(const FString& Title, int32 X = 0, int32 Y = 0)
        {
            return AddNode<UKivTestGraphNode>(Graph, Title, {{EGPD_Input, Exec, "execute"}, {EGPD_Output, Exec, "then"}}, X, Y);
        }

        using FPos = std::pair<int32, int32>;
        static FPos At(const UEdGraphNode* Node) { return {Node->NodePosX, Node->NodePosY}; }

        TSharedPtr<FJsonObject> Analyze()
        {
            FString Report, Error;
            EXPECT_TRUE(UBlueprintService::AnalyzeGraphLayout(Path, "EventGraph", Report, Error)) << Error;
            return Json::ParseObject(Report);
        }

        FString Path;
        UBlueprint* Blueprint = nullptr;
        UEdGraph* Graph = nullptr;
    };
}

TEST_F(FBlueprintLayoutTest, SizeModelFollowsTitlesAndVisiblePinLabels)
{
    UKivTestGraphNode* Labelled = AddNode<UKivTestGraphNode>(
        Graph, "TenLetters", {{EGPD_Input, Float, "Abcdef"}, {EGPD_Input, Float, "B"}, {EGPD_Input, Float, "C"}, {EGPD_Output, Float, "Fives"}});
    UKivTestGraphNode* Long = AddNode<UKivTestGraphNode>(Graph, FString(80, 'x'), {});
    UKivTestGraphNode* Empty = AddNode<UKivTestGraphNode>(Graph, "", {{EGPD_Input, Float, "Hidden"}});
    Pin(Empty, "Hidden")->bHidden = true;

    EXPECT_EQ(KIV::EstimateNodeWidth(Labelled), 141.f);
    EXPECT_EQ(KIV::EstimateNodeHeight(Labelled), 150.f);
    EXPECT_EQ(KIV::EstimateNodeWidth(Long), 560.f);
    EXPECT_EQ(KIV::EstimateNodeWidth(Empty), 140.f);
    EXPECT_EQ(KIV::EstimateNodeHeight(Empty), 98.f);
    // A display name is the label when it has one.
    Pin(Labelled, "Abcdef")->PinFriendlyName = FText::FromString(FString(20, 'y'));
    EXPECT_EQ(KIV::EstimateNodeWidth(Labelled), (20 + 5) * 7.f + 64.f);
}

TEST_F(FBlueprintLayoutTest, EventAndItsNodeAreCentredOnOneLine)
{
    UKivTestNativeEvent* Event = AddBeginPlay(700, 700);
    UKivTestGraphNode* Node = AddTallNode("Do Something");
    Link(Event, "then", Node, "execute");
    ASSERT_EQ(KIV::EstimateNodeWidth(Event), 153.f);
    ASSERT_EQ(KIV::EstimateNodeHeight(Event), 98.f);

    FString Error;
    ASSERT_TRUE(UBlueprintService::AutoLayoutGraph(Path, "EventGraph", Error)) << Error;

    EXPECT_EQ(At(Event), FPos(100, 126));
    EXPECT_EQ(At(Node), FPos(520, 100));
    EXPECT_EQ(Event->NodePosY + 49, Node->NodePosY + 75);
    EXPECT_EQ(Blueprint->Status, BS_Dirty);
}

TEST_F(FBlueprintLayoutTest, PureNodeStandsBesideItsConsumerNotAtTheStart)
{
    UKivTestNativeEvent* Event = AddBeginPlay();
    UKivTestGraphNode* Second = AddTallNode("Second");
    UKivTestGraphNode* Third = AddNode<UKivTestGraphNode>(Graph, "Third", {{EGPD_Input, Exec, "execute"}, {EGPD_Input, Float, "In"}});
    UKivTestGraphNode* Pure = AddNode<UKivTestGraphNode>(Graph, "Pure", {{EGPD_Output, Float, "Value"}});
    Link(Event, "then", Second, "execute");
    Link(Second, "then", Third, "execute");
    Link(Pure, "Value", Third, "In");

    FString Error;
    ASSERT_TRUE(UBlueprintService::AutoLayoutGraph(Path, "EventGraph", Error)) << Error;

    EXPECT_EQ(At(Second), FPos(520, 100));
    EXPECT_EQ(At(Pure), FPos(520, 306));
    EXPECT_EQ(Third->NodePosX, 520 + 280 + 140);
}

TEST_F(FBlueprintLayoutTest, NativeEventChainIsStackedAboveCustomEventChain)
{
    UKivTestCustomEvent* Custom = AddNode<UKivTestCustomEvent>(Graph, "My Event", {{EGPD_Output, Exec, "then"}});
    UKivTestGraphNode* AfterCustom = AddStep("After Custom");
    UKivTestNativeEvent* Event = AddBeginPlay();
    UKivTestGraphNode* AfterNative = AddTallNode("After Native");
    Link(Custom, "then", AfterCustom, "execute");
    Link(Event, "then", AfterNative, "execute");

    ASSERT_EQ(KIV::LayoutGraphNodes({Custom, AfterCustom, Event, AfterNative}, 100.f, 100.f), 2);

    EXPECT_EQ(At(Event), FPos(100, 126));
    EXPECT_EQ(At(AfterNative), FPos(520, 100));
    // The native chain's estimated bottom is 250; the custom chain starts 160 below it.
    EXPECT_EQ(At(Custom), FPos(100, 410));
    EXPECT_EQ(At(AfterCustom), FPos(520, 410));
}

TEST_F(FBlueprintLayoutTest, LoopIsBrokenAndTheFirstDiscoveredNodeStaysLeftmost)
{
    UKivTestGraphNode* A = AddStep("A");
    UKivTestGraphNode* B = AddStep("B");
    UKivTestGraphNode* C = AddStep("C");
    Link(A, "then", B, "execute");
    Link(B, "then", C, "execute");
    Link(C, "then", A, "execute");

    EXPECT_EQ(KIV::LayoutGraphNodes({A, B, C}, 100.f, 100.f), 1);

    EXPECT_EQ(A->NodePosX, 100);
    EXPECT_EQ(B->NodePosX, 520);
    EXPECT_EQ(C->NodePosX, 940);
}

TEST_F(FBlueprintLayoutTest, SingleNodeLandsAtTheOrigin)
{
    UKivTestGraphNode* Alone = AddStep("Alone", -400, 900);
    FString Error;
    ASSERT_TRUE(UBlueprintService::AutoLayoutGraph(Path, "EventGraph", Error)) << Error;
    EXPECT_EQ(At(Alone), FPos(100, 100));
}

TEST_F(FBlueprintLayoutTest, GraphWithOnlyCommentsIsLeftAloneWithoutAnUndoStep)
{
    UEdGraphNode* Box = KIV::SpawnCommentNode(Graph, "Notes", 10, 20, 300, 200, 1, 1, 1, 1);
    const int32 UndoSteps = GetTransactionBuffer()->GetQueueLength();
    FString Error = "untouched";

    EXPECT_TRUE(UBlueprintService::AutoLayoutGraph(Path, "EventGraph", Error));
    EXPECT_EQ(At(Box), FPos(10, 20));
    EXPECT_EQ(Error, "untouched");
    EXPECT_EQ(GetTransactionBuffer()->GetQueueLength(), UndoSteps);
}

TEST_F(FBlueprintLayoutTest, CommentAroundAnEventIsRefittedToItsNewPlace)
{
    UKivTestNativeEvent* Event = AddBeginPlay();
    UKivTestGraphNode* Node = AddTallNode("Do Something");
    Node->NodePosX = 2000;
    Link(Event, "then", Node, "execute");
    auto* Box = static_cast<UEdGraphNode_Comment*>(KIV::SpawnCommentNode(Graph, "Start", -50, -50, 300, 200, 1, 0.5f, 0, 1));

    FString Error;
    ASSERT_TRUE(UBlueprintService::AutoLayoutGraph(Path, "EventGraph", Error)) << Error;

    EXPECT_EQ(At(Box), FPos(68, 70));
    EXPECT_EQ(Box->NodeWidth, 217);
    EXPECT_EQ(Box->NodeHeight, 194);
    EXPECT_EQ(Box->NodeComment, "Start");
    EXPECT_EQ(Box->CommentColor.G, 0.5f);
}

TEST_F(FBlueprintLayoutTest, SelectedNodesAreArrangedWhereTheyStand)
{
    UKivTestGraphNode* First = AddStep("First", 500, 300);
    UKivTestGraphNode* Second = AddStep("Second", 900, 250);
    UKivTestGraphNode* Other = AddStep("Other", -70, -80);
    Link(First, "then", Second, "execute");
    Link(Second, "then", Other, "execute");
    FString Error;

    const FString Hyphenated = First->NodeGuid.ToString(EGuidFormats::DigitsWithHyphens);
    EXPECT_FALSE(UBlueprintService::AutoLayoutSelectedNodes(Path, "EventGraph", {Hyphenated}, Error));
    EXPECT_EQ(Error, "None of the provided NodeIds matched any nodes in the graph");
    EXPECT_FALSE(UBlueprintService::AutoLayoutSelectedNodes(Path, "EventGraph", {}, Error));
    EXPECT_EQ(Error, "NodeIds is empty — nothing to layout");

    const FString Lower = Str::ToLower(KIV::NodeIdText(Second));
    ASSERT_TRUE(UBlueprintService::AutoLayoutSelectedNodes(Path, "EventGraph", {KIV::NodeIdText(First), Lower, Lower}, Error));
    EXPECT_EQ(At(First), FPos(500, 250));
    EXPECT_EQ(At(Second), FPos(920, 250));
    EXPECT_EQ(At(Other), FPos(-70, -80));
}

TEST_F(FBlueprintLayoutTest, CommentAroundNodesCoversTheirStoredBoxes)
{
    UKivTestGraphNode* Unsized = AddStep("Unsized");
    UKivTestGraphNode* Small = AddStep("Small", 500, 500);
    Small->NodeWidth = 10;
    Small->NodeHeight = 10;
    FLogCapture Log;

    const FString Id = UBlueprintService::AddCommentAroundNodes(Path, "EventGraph", "Group", {KIV::NodeIdText(Unsized), "0123"}, 40, 1,
                                                                 0.95f, 0.4f, 0.4f);
    const auto* Box = Cast<UEdGraphNode_Comment>(UBlueprintService::FindNodeById(Graph, Id));
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(At(Box), FPos(-40, -72));
    EXPECT_EQ(Box->NodeWidth, 336);
    EXPECT_EQ(Box->NodeHeight, 240);
    EXPECT_EQ(Box->NodeComment, "Group");
    EXPECT_EQ(Log.Count("AddCommentAroundNodes: Node id '0123' not found in graph 'EventGraph' (skipped)", "LogTemp"), 1);
    EXPECT_EQ(Log.Count("AddCommentAroundNodes: Wrapped 1 node(s) in graph 'EventGraph' with comment 'Group'", "LogTemp"), 1);

    const auto* Tight = Cast<UEdGraphNode_Comment>(UBlueprintService::FindNodeById(
        Graph, UBlueprintService::AddCommentAroundNodes(Path, "EventGraph", "Tight", {KIV::NodeIdText(Small)}, 0, 1, 1, 1, 1)));
    ASSERT_NE(Tight, nullptr);
    EXPECT_EQ(Tight->NodeWidth, 64);
    EXPECT_EQ(Tight->NodeHeight, 64);
    EXPECT_EQ(At(Small), FPos(500, 500));
}

TEST_F(FBlueprintLayoutTest, LaidOutChainReportsACleanStraightBackbone)
{
    UKivTestNativeEvent* Event = AddNode<UKivTestNativeEvent>(Graph, "Event BeginPlay", {{EGPD_Input, Float, "Unused"}, {EGPD_Output, Exec, "then"}});
    UKivTestGraphNode* A = AddStep("A", 50, 50);
    UKivTestGraphNode* B = AddStep("B", 50, 50);
    Link(Event, "then", A, "execute");
    Link(A, "then", B, "execute");
    KIV::SpawnCommentNode(Graph, "Decoration", 0, 0, 900, 900, 1, 1, 1, 1);

    FString Error;
    ASSERT_TRUE(UBlueprintService::AutoLayoutGraph(Path, "EventGraph", Error)) << Error;
    const TSharedPtr<FJsonObject> Report = Analyze();

    ASSERT_NE(Report, nullptr);
    EXPECT_EQ(Report->GetNumberField("nodeCount"), 3);
    EXPECT_EQ(Report->GetNumberField("wireCount"), 2);
    EXPECT_EQ(Report->GetNumberField("execWireCount"), 2);
    EXPECT_EQ(Report->GetNumberField("nodeOverlaps"), 0);
    EXPECT_EQ(Report->GetNumberField("backwardExecWires"), 0);
    EXPECT_EQ(Report->GetNumberField("execWireMeanAbsDeltaY"), 0);
    EXPECT_TRUE(Report->GetArrayField("issues").empty());
    EXPECT_EQ(Report->GetArrayField("nodes")[0]->AsObject()->GetStringField("id"), KIV::NodeIdText(Event));
}

TEST_F(FBlueprintLayoutTest, ReportCountsBackwardLongAndOverlappingWiresWithCappedLists)
{
    UKivTestGraphNode* Late = AddStep("Late", 900, 0);
    UKivTestGraphNode* Early = AddStep("Early", 100, 0);
    Link(Late, "then", Early, "execute");
    // 140 wide sources: a wire to x 1740 on the same row is 1600 long, one to x 1640 exactly 1500.
    UKivTestGraphNode* Source = AddNode<UKivTestGraphNode>(Graph, "", {{EGPD_Output, Float, "Out"}}, 0, 3000);
    UKivTestGraphNode* Far = AddNode<UKivTestGraphNode>(Graph, "Far", {{EGPD_Input, Float, "In"}}, 1740, 3000);
    UKivTestGraphNode* Source2 = AddNode<UKivTestGraphNode>(Graph, "S2", {{EGPD_Output, Float, "Out"}}, 0, 6000);
    UKivTestGraphNode* Edge = AddNode<UKivTestGraphNode>(Graph, "Edge", {{EGPD_Input, Float, "In"}}, 1640, 6000);
    Link(Source, "Out", Far, "In");
    Link(Source2, "Out", Edge, "In");
    // Data wires running right to left are not backward.
    UKivTestGraphNode* Right = AddNode<UKivTestGraphNode>(Graph, "S3", {{EGPD_Output, Float, "Out"}}, 400, 8000);
    UKivTestGraphNode* Left = AddNode<UKivTestGraphNode>(Graph, "T3", {{EGPD_Input, Float, "In"}}, 0, 8000);
    Link(Right, "Out", Left, "In");
    for (int32 Index = 0; Index < 12; ++Index)
    {
        AddStep("Pile", 5000, 5000);
    }

    const TSharedPtr<FJsonObject> Report = Analyze();
    ASSERT_NE(Report, nullptr);
    EXPECT_EQ(Report->GetNumberField("backwardExecWires"), 1);
    EXPECT_EQ(Report->GetArrayField("backwardExecWireList")[0]->AsString(), "Late -> Early");
    EXPECT_EQ(Report->GetNumberField("longWires"), 1);
    ASSERT_EQ(Report->GetArrayField("longWireList").size(), 1u);
    EXPECT_EQ(Report->GetArrayField("longWireList")[0]->AsString(), " -> Far (1600 px)");
    EXPECT_EQ(Report->GetNumberField("nodeOverlaps"), 66);
    EXPECT_EQ(Report->GetArrayField("overlappingPairs").size(), 50u);
    TArray<FString> Issues;
    for (const auto& Issue : Report->GetArrayField("issues"))
    {
        Issues.push_back(Issue->AsString());
    }
    EXPECT_EQ(Issues, (TArray<FString>{"66 overlapping node pair(s)",
                                       "1 backward exec wire(s) — execution flows right-to-left somewhere",
                                       "1 wire(s) longer than 1500 px — consider moving producers next to consumers"}));
}

TEST_F(FBlueprintLayoutTest, OverlapIgnoresTouchingBoxesAndCrossingsIgnoreSharedNodes)
{
    // 141 x 98 boxes: 4 units of overlap along x do not count, 5 do.
    AddStep("", 0, 0);
    AddStep("", 137, 0);
    AddStep("", 0, 1000);
    AddStep("", 136, 1000);
    // Two wires forming an X, and a third sharing a node with one of them.
    UKivTestGraphNode* TopLeft = AddNode<UKivTestGraphNode>(Graph, "TL", {{EGPD_Output, Float, "Out"}}, 0, 2000);
    UKivTestGraphNode* BottomLeft = AddNode<UKivTestGraphNode>(Graph, "BL", {{EGPD_Output, Float, "Out"}}, 0, 2400);
    UKivTestGraphNode* TopRight = AddNode<UKivTestGraphNode>(Graph, "TR", {{EGPD_Input, Float, "In"}}, 600, 2000);
    UKivTestGraphNode* BottomRight = AddNode<UKivTestGraphNode>(Graph, "BR", {{EGPD_Input, Float, "In"}}, 600, 2400);
    Link(TopLeft, "Out", BottomRight, "In");
    Link(BottomLeft, "Out", TopRight, "In");
    Link(TopLeft, "Out", TopRight, "In");

    const TSharedPtr<FJsonObject> Report = Analyze();
    ASSERT_NE(Report, nullptr);
    EXPECT_EQ(Report->GetNumberField("nodeOverlaps"), 1);
    EXPECT_EQ(Report->GetNumberField("wireCrossings"), 1);
    EXPECT_EQ(Report->GetObjectField("bounds")->GetNumberField("maxX"), 740);
}

TEST_F(FBlueprintLayoutTest, ReportOfCommentsOnlyIsEmptyAndFailuresSayWhy)
{
    KIV::SpawnCommentNode(Graph, "Only", 30, 30, 100, 100, 1, 1, 1, 1);
    const TSharedPtr<FJsonObject> Report = Analyze();
    ASSERT_NE(Report, nullptr);
    EXPECT_EQ(Report->GetNumberField("nodeCount"), 0);
    EXPECT_EQ(Report->GetObjectField("bounds")->GetNumberField("maxY"), 0);
    EXPECT_TRUE(Report->GetArrayField("issues").empty());

    FString Json = "stale", Error;
    EXPECT_FALSE(UBlueprintService::AnalyzeGraphLayout("/Game/Layout/Nothing", "EventGraph", Json, Error));
    EXPECT_EQ(Json, "");
    EXPECT_EQ(Error, "Failed to load blueprint: /Game/Layout/Nothing");
    EXPECT_FALSE(UBlueprintService::AnalyzeGraphLayout(Path, "NoGraph", Json, Error));
    EXPECT_EQ(Error, "Graph 'NoGraph' not found");
}

TEST_F(FBlueprintLayoutTest, BlueprintsOutsideProjectContentAreNotChanged)
{
    UBlueprint* EngineBlueprint = MakeBlueprint("/Engine/Layout/" + Unique("BP_Engine"));
    UEdGraph* EngineGraph = EngineBlueprint->UbergraphPages.front();
    UKivTestGraphNode* Node = AddNode<UKivTestGraphNode>(EngineGraph, "Engine Node", {{EGPD_Output, Exec, "then"}}, 7, 7);
    const FString EnginePath = EngineBlueprint->GetOutermost()->GetName();
    FString Error;
    FLogCapture Log;

    EXPECT_FALSE(UBlueprintService::AutoLayoutGraph(EnginePath, "EventGraph", Error));
    EXPECT_NE(Error.find("/Game/"), FString::npos) << Error;
    EXPECT_FALSE(UBlueprintService::AutoLayoutSelectedNodes(EnginePath, "EventGraph", {KIV::NodeIdText(Node)}, Error));
    EXPECT_EQ(UBlueprintService::AddCommentAroundNodes(EnginePath, "EventGraph", "No", {KIV::NodeIdText(Node)}, 40, 1, 1, 1, 1), "");
    EXPECT_EQ(At(Node), FPos(7, 7));
    EXPECT_EQ(EngineGraph->Nodes.size(), 1u);
    // Reading stays allowed.
    FString Report;
    EXPECT_TRUE(UBlueprintService::AnalyzeGraphLayout(EnginePath, "EventGraph", Report, Error));
}
