/*
 * Frames a graph on a chosen set of nodes and draws it off screen into a PNG. FrameGraphPicture
 * turns the framed nodes' positions into a bounding box, and from that box a zoom and a top-left
 * offset. RenderGraphPicture frames first, then builds a graph panel for the graph and selects the
 * focused nodes. It draws the panel several times into one render target, restoring that view
 * before each draw, and hands the target to WritePicturePng.
 */
#include "Context/KIVGraphPicture.h"

#include "Context/KIVPictureOutput.h"
#include "Core/Misc/Guid.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/EdGraph/EdGraphNode.h"
#include "Graph/GraphEditor/SGraphPanel.h"
#include "UI/Rendering/WidgetRenderer.h"

#include <algorithm>
#include <limits>

namespace
{
    const FVector2D PictureSize(1280.0, 720.0);
    // A node counts at least this size when framing: stored sizes are often zero until drawn once.
    const FVector2D MinFramedNodeSize(260.0, 120.0);
    // Added to the box's width and height before fitting, so at zoom 1 the framed box takes at
    // most 1080 by 560 of the picture's pixels.
    const FVector2D FramingMargin(200.0, 160.0);
    // Zoom bounds: a huge graph is still shown at 0.2 even if it then overflows the picture, and a
    // small one is never magnified past 1.
    constexpr double MinZoom = 0.2;
    constexpr double MaxZoom = 1.0;
    // The panel is drawn a few times before saving so that everything it makes lazily is in place.
    constexpr int32 DrawsBeforeSaving = 4;
    constexpr float DrawFrameSeconds = 0.1f;

    bool IsFocused(const TArray<FGuid>& Focus, const UEdGraphNode& Node)
    {
        return std::find(Focus.begin(), Focus.end(), Node.NodeGuid) != Focus.end();
    }
}

namespace KIVEditor
{
    bool FrameGraphPicture(const UEdGraph& Graph, const TArray<FGuid>& Focus, FKIVGraphPictureView& OutView)
    {
        constexpr double Huge = std::numeric_limits<double>::max();
        // Min starts at the largest double and Max at its negative, so the first framed node sets
        // both.
        FVector2D Min(Huge, Huge);
        FVector2D Max(-Huge, -Huge);
        bool bAny = false;
        for (const UEdGraphNode* Node : Graph.Nodes)
        {
            // Null nodes are skipped; with a non-empty Focus only nodes whose GUID it holds count,
            // so a Focus matching no node frames nothing.
            if (!Node || (!Focus.empty() && !IsFocused(Focus, *Node)))
            {
                continue;
            }
            const FVector2D Position(Node->NodePosX, Node->NodePosY);
            const FVector2D Size(std::max(double(Node->NodeWidth), MinFramedNodeSize.X),
                                 std::max(double(Node->NodeHeight), MinFramedNodeSize.Y));
            Min = FVector2D(std::min(Min.X, Position.X), std::min(Min.Y, Position.Y));
            Max = FVector2D(std::max(Max.X, Position.X + Size.X), std::max(Max.Y, Position.Y + Size.Y));
            bAny = true;
        }
        if (!bAny)
        {
            return false;
        }
        const FVector2D Box = Max - Min;
        // Fits the tighter axis: a box of 2000 by 500 gives min(720/660, 1280/2200) = min(1.09,
        // 0.58) = 0.58, inside the bounds.
        const double Zoom = std::clamp(std::min(PictureSize.Y / (Box.Y + FramingMargin.Y), PictureSize.X / (Box.X + FramingMargin.X)),
                                       MinZoom, MaxZoom);
        OutView.Zoom = float(Zoom);
        // At this zoom the picture spans 1280/Zoom by 720/Zoom graph units, so half of that is
        // subtracted from the box centre to put the centre mid-picture; at zoom 0.5 the offset is
        // the centre minus (1280, 720).
        OutView.ViewOffset = (Min + Max) / 2.0 - PictureSize / (2.0 * Zoom);
        return true;
    }

    bool RenderGraphPicture(UEdGraph* Graph, const TArray<FGuid>& Focus, const FString& PngPath)
    {
        FKIVGraphPictureView View;
        // Framing comes first, so a graph with nothing framed returns false before any panel or
        // render target is made.
        if (!Graph || !CanDrawPictures() || !FrameGraphPicture(*Graph, Focus, View))
        {
            return false;
        }
        const TSharedRef<SGraphPanel> Panel = SNew(SGraphPanel).GraphObj(Graph);
        Panel->Update();
        for (const UEdGraphNode* Node : Graph->Nodes)
        {
            // Selection uses IsFocused alone: with an empty Focus every node is framed but none is
            // drawn selected.
            if (Node && IsFocused(Focus, *Node))
            {
                Panel->SelectionManager.SetNodeSelection(Node, true);
            }
        }
        const TUniquePtr<FWidgetRenderTarget> Target = FWidgetRenderer::CreateTargetFor(PictureSize);
        if (!Target)
        {
            return false;
        }
        for (int32 Draw = 0; Draw < DrawsBeforeSaving; ++Draw)
        {
            // Each pass reapplies the framed offset and zoom, so the last pass, whose pixels are
            // saved, uses that view.
            Panel->RestoreViewSettings(View.ViewOffset, View.Zoom);
            FWidgetRenderer::DrawWidget(*Target, Panel, PictureSize, DrawFrameSeconds);
        }
        return WritePicturePng(*Target, PngPath);
    }
}
