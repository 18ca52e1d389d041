#pragma once
// A whole Markdown message (an answer, a streamed text, a plan) as a stack of blocks: paragraphs,
// headings, list items, quotes, dividers, spacers, tables and fenced code. Each non-empty line outside
// code and tables is a block of its own; the inline text of each block goes through the inline layer.
#include "Core/CoreTypes.h"

#include <string_view>

class SVerticalBox;
class SWidget;

enum class EKIVMessageBlockKind : uint8
{
    Code,
    Table,
    Spacer,
    Divider,
    Heading,
    Quote,
    Bullet,
    Numbered,
    Paragraph,
};

// One block as the source gives it, before any widget exists.
struct FKIVMessageBlock
{
    EKIVMessageBlockKind Kind = EKIVMessageBlockKind::Paragraph;
    // Inline Markdown of the block (code: the code lines joined with "\n").
    FString Text;
    // Code: the fence's language, trimmed.
    FString Language;
    // List items: "•", or the digits followed by ".".
    FString Marker;
    // Headings: 1 to 4.
    int32 Level = 0;
    // List items: spaces and tabs before the marker.
    int32 Indent = 0;
    // Tables: the header row first; rows may differ in length.
    TArray<TArray<FString>> Rows;
};

namespace KIVEditor
{
    // A longer message is cut here, even inside a construct.
    inline constexpr int32 MessageShownChars = 100000;

    // Trimmed, it holds "-" or "|" and nothing but "|", "-", ":" and spaces.
    bool IsTableDividerRow(std::string_view Line);
    // The trimmed row without one outer "|" at each end, split at every "|", each cell trimmed.
    TArray<FString> SplitTableRow(std::string_view Row);

    TArray<FKIVMessageBlock> ParseMessageBlocks(std::string_view Text);

    // A new box of the message's blocks; an empty text gives an empty box.
    TSharedRef<SVerticalBox> BuildMessageBlocks(const FString& Text);
    void AddBlockSlot(const TSharedRef<SVerticalBox>& Box, const TSharedRef<SWidget>& Widget, float Top, float Bottom);
    // Columns share the width equally; a short row gets empty cells.
    TSharedRef<SWidget> BuildMarkdownTable(const TArray<TArray<FString>>& Rows);
    // The code as plain text under a header of its language and a copy button.
    TSharedRef<SWidget> BuildCodeBlock(const FString& Code, const FString& Language);
    // Left padding of a list item with that many leading spaces and tabs: two make one level, at most four.
    float ListItemIndent(int32 IndentChars);
}
