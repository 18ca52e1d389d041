#include "Graph/EdGraph/EdGraphNode_Comment.h"

#include "Objects/Reflection/ClassBuilder.h"

IMPLEMENT_UCLASS(UEdGraphNode_Comment, "/Script/UnrealEd", CLASS_None, [](TClassBuilder<UEdGraphNode_Comment>& B) {
    B.Property("CommentColor", &UEdGraphNode_Comment::CommentColor, CPF_Edit);
    B.Property("FontSize", &UEdGraphNode_Comment::FontSize, CPF_Edit);
    B.Property("bCommentBubbleVisible_InDetailsPanel", &UEdGraphNode_Comment::bCommentBubbleVisible_InDetailsPanel, CPF_Edit);
})

UEdGraphNode_Comment::UEdGraphNode_Comment()
{
    NodeWidth = 400;
    NodeHeight = 100;
    NodeComment = "Comment";
    bCanRenameNode = true;
}

FText UEdGraphNode_Comment::GetNodeTitle(ENodeTitleType::Type) const { return FText::FromString(NodeComment); }
