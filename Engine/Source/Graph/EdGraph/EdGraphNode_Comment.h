#pragma once
// A comment box: a node without pins whose position and stored size (NodeWidth, NodeHeight) frame
// other nodes, with a text and a colour.
#include "Core/Math/Color.h"
#include "Graph/EdGraph/EdGraphNode.h"

class UEdGraphNode_Comment : public UEdGraphNode
{
    DECLARE_UCLASS(UEdGraphNode_Comment, UEdGraphNode)
public:
    UEdGraphNode_Comment();

    FLinearColor CommentColor{1.f, 1.f, 1.f, 1.f};
    int32 FontSize = 18;
    bool bCommentBubbleVisible_InDetailsPanel = true;

    // The comment text, for every title kind.
    FText GetNodeTitle(ENodeTitleType::Type TitleType) const override;
};
