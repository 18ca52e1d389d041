#pragma once
// The graph editor's panel, as far as the editor draws graphs off screen (pictures of changed graphs):
// the nodes as titled boxes with their pins, wires between linked pins and the selected nodes outlined,
// seen through a view offset and zoom. The stand-in has no interactive graph editor, so the panel takes
// no input (no edits) and draws nothing over the graph (no overlay text or border).
#include "Core/Math/Color.h"
#include "Core/Math/Vector2D.h"
#include "UI/Widgets/SLeafWidget.h"

#include <set>

class UEdGraph;
class UEdGraphNode;

// Which nodes a graph panel draws as selected.
class FGraphSelectionManager
{
public:
    void SetNodeSelection(const UEdGraphNode* Node, bool bSelect);
    bool IsNodeSelected(const UEdGraphNode* Node) const { return SelectedNodes.contains(Node); }

private:
    std::set<const UEdGraphNode*> SelectedNodes;
};

class SGraphPanel : public SLeafWidget
{
public:
    SLATE_BEGIN_ARGS(SGraphPanel) : _GraphObj(nullptr) {}
    SLATE_ARGUMENT(UEdGraph*, GraphObj)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);

    // Makes the drawn form of every node and wire from the graph as it is now; the panel draws no node
    // before the first update.
    void Update();
    // The view: the graph position at the panel's top-left corner, and panel units per graph unit.
    void RestoreViewSettings(const FVector2D& InViewOffset, float InZoomAmount);
    FVector2D GetViewOffset() const { return ViewOffset; }
    float GetZoomAmount() const { return ZoomAmount; }
    // Nodes drawn since the last update.
    int32 GetNumNodeWidgets() const { return int32(NodeWidgets.size()); }

    FGraphSelectionManager SelectionManager;

protected:
    FVector2D ComputeDesiredSize(float) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    struct FPinRow
    {
        FString Label;
        FLinearColor Color;
    };
    // A node as drawn, in graph units; the node pointer only identifies it for selection.
    struct FNodeWidget
    {
        const UEdGraphNode* Node = nullptr;
        FVector2D Position;
        FVector2D Size;
        FString Title;
        FLinearColor TitleColor;
        TArray<FPinRow> Inputs;
        TArray<FPinRow> Outputs;
    };
    struct FWire
    {
        FVector2D Start;
        FVector2D End;
        FLinearColor Color;
    };

    FVector2D GraphToPanel(const FVector2D& GraphPosition) const { return (GraphPosition - ViewOffset) * double(ZoomAmount); }
    void PaintGrid(const FGeometry& AllottedGeometry, FSlateWindowElementList& OutDrawElements, int32 LayerId) const;
    void PaintNode(const FNodeWidget& Widget, const FGeometry& AllottedGeometry, FSlateWindowElementList& OutDrawElements,
                   int32 LayerId) const;

    UEdGraph* GraphObj = nullptr;
    TArray<FNodeWidget> NodeWidgets;
    TArray<FWire> Wires;
    FVector2D ViewOffset;
    float ZoomAmount = 1.f;
};
