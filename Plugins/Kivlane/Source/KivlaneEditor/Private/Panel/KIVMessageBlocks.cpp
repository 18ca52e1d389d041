// The widgets of a message's blocks, the Markdown table and the code block card.
#include "Panel/KIVMessageBlocks.h"
#include "Bridge/KIVSettings.h"
#include "Panel/KIVCopyButton.h"
#include "Panel/KIVInlineMarkdown.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Fonts/SlateFontInfo.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SGridPanel.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SRichTextBlock.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Top and bottom padding of each kind's slot, in the order of EKIVMessageBlockKind; headings of
    // levels 3 and 4 sit closer to what precedes them.
    struct FBlockPadding
    {
        float Top;
        float Bottom;
    };
    // One row per EKIVMessageBlockKind in the enum's order, because PaddingOf indexes this array
    // by the kind's numeric value; for example Quote has value 5 and gets {3, 3}.
    constexpr FBlockPadding BlockPaddings[] = {
        {5.f, 5.f},  // Code
        {6.f, 6.f},  // Table
        {0.f, 0.f},  // Spacer
        {6.f, 6.f},  // Divider
        {10.f, 3.f}, // Heading, levels 1 and 2
        {3.f, 3.f},  // Quote
        {1.f, 1.f},  // Bullet
        {1.f, 1.f},  // Numbered
        {3.f, 3.f},  // Paragraph
    };
    // Replaces only the top padding of level 3 and 4 headings, so a level 3 heading gets 7 above
    // and keeps the 3 below.
    constexpr float MinorHeadingTop = 7.f;
    // Height of a Spacer block; its slot padding is {0, 0}, so the spacer adds exactly 6 units.
    constexpr float SpacerHeight = 6.f;

    FBlockPadding PaddingOf(const FKIVMessageBlock& Block)
    {
        // Copy the row, so the heading override below changes only this block's padding and not
        // the shared table.
        FBlockPadding Padding = BlockPaddings[static_cast<int32>(Block.Kind)];
        if (Block.Kind == EKIVMessageBlockKind::Heading && Block.Level > 2)
        {
            Padding.Top = MinorHeadingTop;
        }
        return Padding;
    }

    // MarkupStyle goes to the inline converter and defaults to NAME_None, while DefaultStyle
    // styles the text that carries no markup.
    TSharedRef<SWidget> RichText(const FString& Markdown, const FName& DefaultStyle, const FName& MarkupStyle = NAME_None)
    {
        return SKIVPanel::MakeRichText(KIVEditor::InlineMarkdownToRichText(Markdown, MarkupStyle), DefaultStyle);
    }

    TSharedRef<SWidget> MakeDividerImage()
    {
        return SNew(SImage).Image(KIVEditor::SpaceBrush("Divider"));
    }

    // A 3-unit-wide bar drawn with the Divider brush on the left, and the body in the muted style
    // 8 units to its right.
    TSharedRef<SWidget> MakeQuote(const FString& Body)
    {
        return SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth()[SNew(SBox).WidthOverride(3.f)[MakeDividerImage()]]
            + SHorizontalBox::Slot().FillWidth(1.f).Padding(8.f, 0.f, 0.f, 0.f)[RichText(Body, "KIV.Muted")];
    }

    // The marker sits in a box at least 16 wide, so item bodies after markers of different widths
    // start at the same offset. Indent moves the marker and body together.
    TSharedRef<SWidget> MakeListItem(const FKIVMessageBlock& Block)
    {
        const bool bNumber = Block.Kind == EKIVMessageBlockKind::Numbered;
        // UiFont's second argument is true only for numbered markers.
        return SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().Padding(KIVEditor::ListItemIndent(Block.Indent), 0.f, 0.f, 0.f)
            [
                SNew(SBox)
                .MinDesiredWidth(16.f)
                [
                    SNew(STextBlock)
                    .Text(FText::FromString(Block.Marker))
                    .Font(KIVEditor::UiFont(10, bNumber))
                    .ColorAndOpacity(KIVEditor::ThemeColor(KIVEditor::TextHex))
                ]
            ]
            + SHorizontalBox::Slot().FillWidth(1.f).Padding(4.f, 0.f, 0.f, 0.f)[RichText(Block.Text, "KIV.Text")];
    }

    TSharedRef<SWidget> MakeBlockWidget(const FKIVMessageBlock& Block)
    {
        // Paragraph breaks out of the switch and uses the plain text return after it. Any value
        // not listed here falls through to that same return.
        switch (Block.Kind)
        {
        case EKIVMessageBlockKind::Code: return KIVEditor::BuildCodeBlock(Block.Text, Block.Language);
        case EKIVMessageBlockKind::Table: return KIVEditor::BuildMarkdownTable(Block.Rows);
        case EKIVMessageBlockKind::Spacer: return SNew(SBox).HeightOverride(SpacerHeight);
        case EKIVMessageBlockKind::Divider: return SNew(SBox).HeightOverride(1.f)[MakeDividerImage()];
        // A heading uses KIV.Head both as its default and as its markup style. Level changes only
        // the slot padding, not the widget.
        case EKIVMessageBlockKind::Heading: return RichText(Block.Text, "KIV.Head", "KIV.Head");
        case EKIVMessageBlockKind::Quote: return MakeQuote(Block.Text);
        case EKIVMessageBlockKind::Bullet:
        case EKIVMessageBlockKind::Numbered: return MakeListItem(Block);
        case EKIVMessageBlockKind::Paragraph: break;
        }
        return RichText(Block.Text, "KIV.Text");
    }

    // Row 0 is the header: it gets the CellHead brush and KIV.Head as its markup style, and every
    // other row gets Cell.
    TSharedRef<SWidget> MakeTableCell(const FString& Text, bool bHeader)
    {
        return SNew(SBorder)
            .BorderImage(KIVEditor::SpaceBrush(bHeader ? "CellHead" : "Cell"))
            .Padding(FMargin(8.f, 5.f, 8.f, 5.f))
            [
                RichText(Text, "KIV.Text", bHeader ? FName("KIV.Head") : NAME_None)
            ];
    }
}

namespace KIVEditor
{
    float ListItemIndent(int32 IndentChars)
    {
        // The integer division makes two indent characters one level, and levels are capped at 4
        // with 16 units each, plus a fixed 4. For example, 5 gives 5/2 = 2 and 2*16+4 = 36, 0 or 1
        // gives 4, and 10 or more gives 68.
        return static_cast<float>(std::min(IndentChars / 2, 4) * 16 + 4);
    }

    void AddBlockSlot(const TSharedRef<SVerticalBox>& Box, const TSharedRef<SWidget>& Widget, float Top, float Bottom)
    {
        // The slot takes the widget's desired height, and only vertical padding is applied, so
        // blocks are stacked at full width.
        Box->AddSlot().AutoHeight().Padding(0.f, Top, 0.f, Bottom)[Widget];
    }

    TSharedRef<SVerticalBox> BuildMessageBlocks(const FString& Text)
    {
        TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
        // Blocks keep the parser's order, and each one becomes exactly one slot with its kind's
        // padding.
        for (const FKIVMessageBlock& Block : ParseMessageBlocks(Text))
        {
            const FBlockPadding Padding = PaddingOf(Block);
            AddBlockSlot(Box, MakeBlockWidget(Block), Padding.Top, Padding.Bottom);
        }
        return Box;
    }

    TSharedRef<SWidget> BuildMarkdownTable(const TArray<TArray<FString>>& Rows)
    {
        // The longest row sets the column count, so a ragged table still gets a cell for each
        // position.
        size_t Columns = 0;
        for (const TArray<FString>& Row : Rows)
        {
            Columns = std::max(Columns, Row.size());
        }
        TSharedRef<SGridPanel> Grid = SNew(SGridPanel);
        for (size_t Column = 0; Column < Columns; ++Column)
        {
            // An equal fill of 1 for every column makes them share the width evenly, whatever
            // their contents.
            Grid->SetColumnFill(static_cast<int32>(Column), 1.f);
        }
        for (size_t Row = 0; Row < Rows.size(); ++Row)
        {
            for (size_t Column = 0; Column < Columns; ++Column)
            {
                // A row shorter than Columns is padded here with empty cells.
                const FString Cell = Column < Rows[Row].size() ? Rows[Row][Column] : FString();
                // The one-unit gaps let the line brush show between the cells as the grid's lines.
                const float Right = Column + 1 < Columns ? 1.f : 0.f;
                // The last column and the last row get no gap. In a 3×2 table, cell (0,0) gets
                // right and bottom gaps of 1, and cell (2,1) gets none.
                const float Bottom = Row + 1 < Rows.size() ? 1.f : 0.f;
                Grid->AddSlot(static_cast<int32>(Column), static_cast<int32>(Row))
                    .Padding(0.f, 0.f, Right, Bottom)[MakeTableCell(Cell, Row == 0)];
            }
        }
        // The 1-unit padding of the outer border shows the TableLine brush around the whole grid
        // as its frame.
        return SNew(SBorder).BorderImage(SpaceBrush("TableLine")).Padding(1.f)[Grid];
    }

    TSharedRef<SWidget> BuildCodeBlock(const FString& Code, const FString& Language)
    {
        // An empty fence language shows the localized word for code instead.
        const FString Label = Language.empty() ? UiText("code", "codice") : Language;
        // Header row: the label fills the width and the copy button sits at the right. The button
        // copies the whole Code, not the shown label.
        return SNew(SBorder)
            .BorderImage(SpaceBrush("Code"))
            .Padding(FMargin(10.f, 6.f, 6.f, 8.f))
            [
                SNew(SVerticalBox)
                + SVerticalBox::Slot().AutoHeight()
                [
                    SNew(SHorizontalBox)
                    + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
                    [
                        SNew(STextBlock)
                        .Text(FText::FromString(Label))
                        .Font(UiFont(8, false))
                        .ColorAndOpacity_Lambda([] { return FSlateColor(ThemeColor(DimHex)); })
                    ]
                    + SHorizontalBox::Slot().AutoWidth()
                    [
                        MakeCopyButton(Code, UiText("Copy the code", "Copia il codice"))
                    ]
                ]
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 2.f, 4.f, 0.f)
                [
                    SNew(STextBlock)
                    .Text(FText::FromString(Code))
                    .Font(MonoFont(9))
                    .ColorAndOpacity_Lambda([] { return FSlateColor(ThemeColor("D4D4D4")); })
                    .AutoWrapText(true)
                    .WrappingPolicy(ETextWrappingPolicy::AllowPerCharacterWrapping)
                ]
            ];
    }
}
