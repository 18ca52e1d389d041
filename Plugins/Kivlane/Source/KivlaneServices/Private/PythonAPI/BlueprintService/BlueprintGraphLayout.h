#pragma once
// The service's layered graph layout and the node size model it shares with the layout report and
// the batch graph building. Sizes are estimated from titles and pin labels; no widget is measured.
#include "Core/CoreTypes.h"

class UEdGraphNode;

namespace KIV
{
    // The longer of title x 7 + 48 and (longest input + longest output label) x 7 + 64, within 140..560.
    float EstimateNodeWidth(const UEdGraphNode* Node);
    // Rows of visible pins (at least one) x 26 + 72.
    float EstimateNodeHeight(const UEdGraphNode* Node);

    // Places the nodes in columns by longest path from their sources (cycles broken, pure nodes beside
    // their consumers), orders each column against crossings and centres nodes on their neighbours;
    // connected components are stacked downwards from the origin, event-led ones first. Only links
    // between the given nodes count; only their positions change. Returns the number of components.
    int32 LayoutGraphNodes(const TArray<UEdGraphNode*>& Nodes, float OriginX, float OriginY);
}
