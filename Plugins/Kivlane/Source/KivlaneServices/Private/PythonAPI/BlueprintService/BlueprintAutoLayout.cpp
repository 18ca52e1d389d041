// Tidying a graph: the whole graph, a chosen set of nodes where they stand, or a comment box around
// given nodes. Each change is one undo step; only positions and comment boxes change.
#include "PythonAPI/UBlueprintService.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/EdGraph/EdGraphNode_Comment.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Objects/Transactions/ScopedTransaction.h"
#include "PythonAPI/BlueprintService/BlueprintGraphLayout.h"
#include "PythonAPI/BlueprintService/BlueprintResolution.h"

#include <algorithm>
#include <cfloat>

namespace
{
    // Whole-graph layout always restarts its top-left at (100, 100), whatever the nodes' previous
    // positions.
    constexpr float LayoutOrigin = 100.f;
    // Refitted comment boxes reach 32 past the members on the left and right and start 56 above
    // the highest member for the title. Their height is the members' height plus 96, which leaves
    // 40 below the lowest member.
    constexpr float CommentMarginX = 32.f;
    constexpr float CommentTitleRoom = 56.f;
    constexpr float CommentExtraHeight = 96.f;
    // Title bar room added above the padding when a new comment box is spawned around nodes.
    constexpr float CommentTitleBar = 32.f;
    // Size assumed for a node whose stored width or height is zero or less, as for a node never
    // measured.
    constexpr int32 UnsizedNodeWidth = 256;
    constexpr int32 UnsizedNodeHeight = 128;

    // Starts inverted so the first Add sets every edge; each caller here adds at least one node
    // before reading it.
    struct FBounds
    {
        float MinX = FLT_MAX;
        float MinY = FLT_MAX;
        float MaxRight = -FLT_MAX;
        float MaxBottom = -FLT_MAX;

        void Add(float X, float Y, float Width, float Height)
        {
            MinX = std::min(MinX, X);
            MinY = std::min(MinY, Y);
            MaxRight = std::max(MaxRight, X + Width);
            MaxBottom = std::max(MaxBottom, Y + Height);
        }
    };

    // The Blueprint and graph of a layout call; the graph's name lookup first, then paths and indices.
    // Null with OutError set on failure, which writes no log line.
    UEdGraph* FindLayoutGraph(const FString& BlueprintPath, const FString& GraphName, FString& OutError, UBlueprint*& OutBlueprint)
    {
        OutBlueprint = UBlueprintService::LoadBlueprint(BlueprintPath);
        if (!OutBlueprint)
        {
            OutError = Str::Printf("Failed to load blueprint: %s", BlueprintPath.c_str());
            return nullptr;
        }
        if (!KIV::IsEditableBlueprint(OutBlueprint))
        {
            OutError = KIV::NotEditableMessage(BlueprintPath);
            return nullptr;
        }
        // The lookup through UBlueprintService::FindGraph is tried only when the name lookup finds
        // nothing.
        UEdGraph* Graph = KIV::FindGraphByName(OutBlueprint, GraphName);
        Graph = Graph ? Graph : UBlueprintService::FindGraph(OutBlueprint, GraphName);
        if (!Graph)
        {
            OutError = Str::Printf("Graph '%s' not found", GraphName.c_str());
        }
        return Graph;
    }

    // A node counts as inside a box when the centre of its estimated size lies in the box's stored
    // rectangle, edges included. Example: with a box at x 0 and width 400, a node at x 350
    // estimated 140 wide has its centre at x 420 and is outside.
    bool ContainsCentre(const UEdGraphNode_Comment* Box, const UEdGraphNode* Node)
    {
        const float CentreX = static_cast<float>(Node->NodePosX) + KIV::EstimateNodeWidth(Node) / 2.f;
        const float CentreY = static_cast<float>(Node->NodePosY) + KIV::EstimateNodeHeight(Node) / 2.f;
        return Box->NodePosX <= CentreX && CentreX <= Box->NodePosX + Box->NodeWidth && Box->NodePosY <= CentreY &&
               CentreY <= Box->NodePosY + Box->NodeHeight;
    }

    // Fits the box to its members' new positions using estimated sizes. Modify comes first so the
    // undo step records the old rectangle.
    void RefitComment(UEdGraphNode_Comment* Box, const TArray<UEdGraphNode*>& Members)
    {
        FBounds Bounds;
        for (const UEdGraphNode* Member : Members)
        {
            Bounds.Add(static_cast<float>(Member->NodePosX), static_cast<float>(Member->NodePosY), KIV::EstimateNodeWidth(Member),
                       KIV::EstimateNodeHeight(Member));
        }
        Box->Modify();
        Box->NodePosX = static_cast<int32>(Bounds.MinX - CommentMarginX);
        Box->NodePosY = static_cast<int32>(Bounds.MinY - CommentTitleRoom);
        Box->NodeWidth = static_cast<int32>(Bounds.MaxRight - Bounds.MinX + 2.f * CommentMarginX);
        Box->NodeHeight = static_cast<int32>(Bounds.MaxBottom - Bounds.MinY + CommentExtraHeight);
    }
}

bool UBlueprintService::AutoLayoutGraph(const FString& BlueprintPath, const FString& GraphName, FString& OutError)
{
    UBlueprint* Blueprint = nullptr;
    UEdGraph* Graph = FindLayoutGraph(BlueprintPath, GraphName, OutError, Blueprint);
    if (!Graph)
    {
        return false;
    }
    TArray<UEdGraphNode_Comment*> Boxes;
    TArray<UEdGraphNode*> Nodes;
    // Comment boxes are kept out of the layout so that only their members move; null entries are
    // skipped.
    for (UEdGraphNode* Node : Graph->Nodes)
    {
        if (UEdGraphNode_Comment* Box = Cast<UEdGraphNode_Comment>(Node))
        {
            Boxes.push_back(Box);
        }
        else if (Node)
        {
            Nodes.push_back(Node);
        }
    }
    // A graph with only comment boxes, or with no nodes at all, succeeds without a transaction and
    // without marking the Blueprint modified.
    if (Nodes.empty())
    {
        return true;
    }
    // Membership is decided before anything moves.
    TArray<std::pair<UEdGraphNode_Comment*, TArray<UEdGraphNode*>>> Memberships;
    for (UEdGraphNode_Comment* Box : Boxes)
    {
        TArray<UEdGraphNode*> Members;
        // A node whose centre lies in several boxes joins each of them; a box with no members
        // keeps its rectangle.
        std::copy_if(Nodes.begin(), Nodes.end(), std::back_inserter(Members), [Box](const UEdGraphNode* Node) { return ContainsCentre(Box, Node); });
        if (!Members.empty())
        {
            Memberships.emplace_back(Box, std::move(Members));
        }
    }
    // Opened after every failure check, so the layout and all refits form one undo step and a
    // failed call leaves none.
    const FScopedTransaction Transaction(NSLOCTEXT("BlueprintService", "AutoLayout", "Auto-Layout Graph"));
    const int32 Components = KIV::LayoutGraphNodes(Nodes, LayoutOrigin, LayoutOrigin);
    for (const auto& [Box, Members] : Memberships)
    {
        RefitComment(Box, Members);
    }
    FBlueprintEditorUtils::MarkBlueprintAsModified(Blueprint);
    UE_LOG(LogTemp, Log, "AutoLayoutGraph: Laid out %d nodes in %d components (%d comment boxes re-fitted) in %s::%s",
           static_cast<int32>(Nodes.size()), Components, static_cast<int32>(Memberships.size()), BlueprintPath.c_str(),
           GraphName.c_str());
    return true;
}

bool UBlueprintService::AutoLayoutSelectedNodes(const FString& BlueprintPath, const FString& GraphName,
                                                const TArray<FString>& NodeIds, FString& OutError)
{
    // Checked before loading, so an empty list never touches the Blueprint.
    if (NodeIds.empty())
    {
        OutError = "NodeIds is empty — nothing to layout";
        return false;
    }
    UBlueprint* Blueprint = nullptr;
    UEdGraph* Graph = FindLayoutGraph(BlueprintPath, GraphName, OutError, Blueprint);
    if (!Graph)
    {
        return false;
    }
    // Ids are compared as text: only the 32-digit form selects a node.
    const TCaseInsensitiveSet Wanted(NodeIds.begin(), NodeIds.end());
    TArray<UEdGraphNode*> Selected;
    for (UEdGraphNode* Node : Graph->Nodes)
    {
        // Comment nodes are never selected, even when named. Ids that match nothing are dropped
        // silently and show only as the gap between the matched and requested counts in the log.
        if (Node && !Cast<UEdGraphNode_Comment>(Node) && Wanted.contains(KIV::NodeIdText(Node)))
        {
            Selected.push_back(Node);
        }
    }
    if (Selected.empty())
    {
        OutError = "None of the provided NodeIds matched any nodes in the graph";
        return false;
    }
    // Bounds with zero size give the selection's current top-left corner as the layout origin, so
    // the selection is tidied in place. Example: nodes at (400, 200) and (120, 500) are laid out
    // from (120, 200).
    FBounds Bounds;
    for (const UEdGraphNode* Node : Selected)
    {
        Bounds.Add(static_cast<float>(Node->NodePosX), static_cast<float>(Node->NodePosY), 0.f, 0.f);
    }
    const FScopedTransaction Transaction(NSLOCTEXT("BlueprintService", "AutoLayoutSelected", "Auto-Layout Selected Nodes"));
    // Only the selected nodes are passed, so links to unselected nodes play no part in the
    // arrangement and unselected nodes keep their positions.
    const int32 Components = KIV::LayoutGraphNodes(Selected, Bounds.MinX, Bounds.MinY);
    FBlueprintEditorUtils::MarkBlueprintAsModified(Blueprint);
    UE_LOG(LogTemp, Log, "AutoLayoutSelectedNodes: Laid out %d/%d requested nodes in %d components in %s::%s",
           static_cast<int32>(Selected.size()), static_cast<int32>(NodeIds.size()), Components, BlueprintPath.c_str(),
           GraphName.c_str());
    return true;
}

FString UBlueprintService::AddCommentAroundNodes(const FString& BlueprintPath, const FString& GraphName, const FString& CommentText,
                                                 const TArray<FString>& NodeIds, float Padding, float R, float G, float B, float A)
{
    // Failures here return an empty string and write a log line instead of filling an error, and
    // the graph lookup has no fallback to UBlueprintService::FindGraph.
    UBlueprint* Blueprint = LoadBlueprint(BlueprintPath);
    if (!Blueprint)
    {
        UE_LOG(LogTemp, Error, "AddCommentAroundNodes: Failed to load blueprint: %s", BlueprintPath.c_str());
        return FString();
    }
    if (!KIV::IsEditableBlueprint(Blueprint))
    {
        UE_LOG(LogTemp, Error, "AddCommentAroundNodes: %s", KIV::NotEditableMessage(BlueprintPath).c_str());
        return FString();
    }
    UEdGraph* Graph = KIV::FindGraphByName(Blueprint, GraphName);
    if (!Graph)
    {
        UE_LOG(LogTemp, Error, "AddCommentAroundNodes: Graph '%s' not found in %s", GraphName.c_str(), BlueprintPath.c_str());
        return FString();
    }
    if (NodeIds.empty())
    {
        UE_LOG(LogTemp, Warning, "AddCommentAroundNodes: No node IDs provided");
        return FString();
    }
    FBounds Bounds;
    int32 Wrapped = 0;
    for (const FString& NodeId : NodeIds)
    {
        const UEdGraphNode* Node = FindNodeById(Graph, NodeId);
        if (!Node)
        {
            UE_LOG(LogTemp, Warning, "AddCommentAroundNodes: Node id '%s' not found in graph '%s' (skipped)", NodeId.c_str(),
                   GraphName.c_str());
            continue;
        }
        // A repeated id counts twice here but leaves the bounds unchanged.
        ++Wrapped;
        // The nodes' stored sizes, with a usual node's size for those never measured.
        Bounds.Add(static_cast<float>(Node->NodePosX), static_cast<float>(Node->NodePosY),
                   static_cast<float>(Node->NodeWidth > 0 ? Node->NodeWidth : UnsizedNodeWidth),
                   static_cast<float>(Node->NodeHeight > 0 ? Node->NodeHeight : UnsizedNodeHeight));
    }
    if (Wrapped == 0)
    {
        UE_LOG(LogTemp, Error, "AddCommentAroundNodes: None of the supplied node IDs were found in graph '%s'", GraphName.c_str());
        return FString();
    }
    const FScopedTransaction Transaction(NSLOCTEXT("KIV", "AddCommentAroundNodes", "Add Comment Around Nodes"));
    // The graph is modified inside the transaction so that adding the comment node is part of the
    // undo step.
    Graph->Modify();
    // Example: nodes spanning x 100 to 356 and y 200 to 328 with padding 20 give a box at (80,
    // 148) that is 296 wide and 200 tall, the extra 32 being the title bar above the top padding.
    const UEdGraphNode* Box = KIV::SpawnCommentNode(
        Graph, CommentText, Bounds.MinX - Padding, Bounds.MinY - Padding - CommentTitleBar,
        (Bounds.MaxRight - Bounds.MinX) + 2.f * Padding, (Bounds.MaxBottom - Bounds.MinY) + 2.f * Padding + CommentTitleBar, R, G, B, A);
    if (!Box)
    {
        UE_LOG(LogTemp, Error, "AddCommentAroundNodes: Failed to spawn comment node in graph '%s'", GraphName.c_str());
        return FString();
    }
    FBlueprintEditorUtils::MarkBlueprintAsModified(Blueprint);
    UE_LOG(LogTemp, Log, "AddCommentAroundNodes: Wrapped %d node(s) in graph '%s' with comment '%s'", Wrapped, GraphName.c_str(),
           CommentText.c_str());
    // The new box's id is returned in the same text form that node ids are matched by.
    return KIV::NodeIdText(Box);
}
