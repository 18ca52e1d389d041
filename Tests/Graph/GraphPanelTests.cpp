// A graph drawn off screen: the graph panel makes its nodes on update, and the widget renderer draws it
// into a target that exports as PNG of the target's size.
#include "Core/Images/ImageUtils.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Objects/UObject/Package.h"
#include "Graph/GraphEditor/SGraphPanel.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Graph/K2/K2Node_IfThenElse.h"
#include "UI/Rendering/WidgetRenderer.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    class GraphPanelTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            Graph = NewObject<UEdGraph>();
            Graph->Schema = UEdGraphSchema_K2::StaticClass();
            First = AddBranch(0, 0);
            Second = AddBranch(400, 0);
            First->FindPin(UEdGraphSchema_K2::PN_Then)->MakeLinkTo(Second->FindPin(UEdGraphSchema_K2::PN_Execute));
            Panel = SNew(SGraphPanel).GraphObj(Graph);
            Panel->RestoreViewSettings(FVector2D(-100.0, -100.0), 1.f);
        }

        UEdGraphNode* AddBranch(int32 X, int32 Y)
        {
            FGraphNodeCreator<UK2Node_IfThenElse> Creator(*Graph);
            UK2Node_IfThenElse* Node = Creator.MakeNode(false);
            Node->NodePosX = X;
            Node->NodePosY = Y;
            Creator.Finalize();
            return Node;
        }

        TArray<FColor> Draw(const FVector2D& Size = FVector2D(640.0, 360.0))
        {
            const TUniquePtr<FWidgetRenderTarget> Target = FWidgetRenderer::CreateTargetFor(Size);
            EXPECT_TRUE(Target);
            if (!Target)
            {
                return {};
            }
            FWidgetRenderer::DrawWidget(*Target, Panel, Size, 0.1f);
            return Target->Pixels;
        }

        static size_t DistinctColors(const TArray<FColor>& Pixels)
        {
            std::set<uint32> Colors;
            for (const FColor& Pixel : Pixels)
            {
                Colors.insert(uint32(Pixel.R) << 16 | uint32(Pixel.G) << 8 | Pixel.B);
            }
            return Colors.size();
        }

        UEdGraph* Graph = nullptr;
        UEdGraphNode* First = nullptr;
        UEdGraphNode* Second = nullptr;
        TSharedPtr<SGraphPanel> Panel;
    };
}

TEST_F(GraphPanelTest, NodesAreDrawnOnlyAfterAnUpdate)
{
    const TArray<FColor> Before = Draw();
    ASSERT_EQ(Before.size(), 640u * 360u);
    EXPECT_EQ(Panel->GetNumNodeWidgets(), 0);

    Panel->Update();
    EXPECT_EQ(Panel->GetNumNodeWidgets(), 2);
    const TArray<FColor> After = Draw();
    EXPECT_GT(DistinctColors(After), DistinctColors(Before) + 3) << "node bodies, titles, pins and the wire";
}

TEST_F(GraphPanelTest, SelectedNodesAndTheViewChangeThePicture)
{
    Panel->Update();
    const TArray<FColor> Plain = Draw();
    Panel->SelectionManager.SetNodeSelection(First, true);
    EXPECT_TRUE(Panel->SelectionManager.IsNodeSelected(First));
    EXPECT_NE(Draw(), Plain) << "a selected node is outlined";
    Panel->SelectionManager.SetNodeSelection(First, false);
    EXPECT_EQ(Draw(), Plain);

    Panel->RestoreViewSettings(FVector2D(5000.0, 5000.0), 0.5f);
    EXPECT_EQ(Panel->GetZoomAmount(), 0.5f);
    const TArray<FColor> FarAway = Draw();
    Panel = SNew(SGraphPanel).GraphObj(NewObject<UEdGraph>());
    Panel->Update();
    Panel->RestoreViewSettings(FVector2D(5000.0, 5000.0), 0.5f);
    EXPECT_EQ(FarAway, Draw()) << "far from the nodes the view shows an empty graph";
}

TEST(WidgetRenderer, TargetsHaveTheDrawSizeAndExportAsPng)
{
    EXPECT_EQ(FWidgetRenderer::CreateTargetFor(FVector2D(0.0, 720.0)), nullptr);
    const TUniquePtr<FWidgetRenderTarget> Target = FWidgetRenderer::CreateTargetFor(FVector2D(1280.0, 720.0));
    ASSERT_TRUE(Target);
    TArray<uint8> Png;
    EXPECT_FALSE(Target->ExportToPNG(Png)) << "nothing drawn yet";

    UEdGraph* Graph = NewObject<UEdGraph>();
    FWidgetRenderer::DrawWidget(*Target, SNew(SGraphPanel).GraphObj(Graph), FVector2D(1280.0, 720.0), 0.1f);
    ASSERT_TRUE(Target->ExportToPNG(Png));
    TArray<FColor> Decoded;
    int32 Width = 0;
    int32 Height = 0;
    ASSERT_TRUE(FImageUtils::DecompressImage(Png, Decoded, Width, Height));
    EXPECT_EQ(Width, 1280);
    EXPECT_EQ(Height, 720);
}
