// Markdown messages to blocks: which block each line gives, the table and code constructs, and the
// widgets the blocks become (padding, table grid, code card and its copy button).
#include "PanelTestFixture.h"

#include "Core/Text/Str.h"
#include "Panel/KIVMessageBlocks.h"
#include "Panel/KIVWidgetBuilders.h"
#include "UI/Platform/PlatformApplicationMisc.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SGridPanel.h"
#include "UI/Widgets/SRichTextBlock.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // One line per block, short enough to read in a table of cases.
    FString Describe(const FKIVMessageBlock& Block)
    {
        // Only the kinds listed here get their own text; the Paragraph case breaks out to the
        // shared "p" return below the switch.
        switch (Block.Kind)
        {
        // The code text keeps its raw lines joined by newlines, and an empty language shows as
        // "code() ".
        case EKIVMessageBlockKind::Code: return "code(" + Block.Language + ") " + Block.Text;
        // Cells are joined by "|" and rows by " / ". The rows {"A","B"} and {"1","2"} give "table
        // A|B / 1|2": the header row is the first row, and the divider row is not among the rows.
        case EKIVMessageBlockKind::Table:
        {
            TArray<FString> Rows;
            for (const TArray<FString>& Row : Block.Rows)
            {
                Rows.push_back(Str::Join(Row, "|"));
            }
            return "table " + Str::Join(Rows, " / ");
        }
        case EKIVMessageBlockKind::Spacer: return "spacer";
        case EKIVMessageBlockKind::Divider: return "divider";
        // Level is printed as a number, so a "##" heading gives "h2 Two".
        case EKIVMessageBlockKind::Heading: return Str::Printf("h%d %s", Block.Level, Block.Text.c_str());
        case EKIVMessageBlockKind::Quote: return "quote " + Block.Text;
        case EKIVMessageBlockKind::Bullet:
        case EKIVMessageBlockKind::Numbered:
            // Numbered items print a marker with a period even when the source used ")": "12)
            // twelve" gives "item 12.". The indent goes through ListItemIndent and prints with %g,
            // so unindented items show "@4" and two leading spaces show "@20".
            return Str::Printf("item %s @%g %s", Block.Marker.c_str(), KIVEditor::ListItemIndent(Block.Indent), Block.Text.c_str());
        case EKIVMessageBlockKind::Paragraph: break;
        }
        return "p " + Block.Text;
    }

    // One parse case: the Markdown input and the Describe text expected for each block, in order.
    struct FBlocksCase
    {
        const char* Markdown;
        std::vector<const char*> Blocks;
    };

    // gtest calls this overload to name a failing parameter, so failure output shows the Markdown
    // rather than the struct's bytes.
    void PrintTo(const FBlocksCase& Case, std::ostream* Out)
    {
        *Out << Case.Markdown;
    }

    // Notable cases: "\r\n" and a lone "\r" both end a line. Each blank line between paragraphs
    // gives its own spacer, so three blank lines give three spacers. A trailing newline after a
    // closing fence leaves an empty last line, which becomes a spacer. A lone "|" after table rows
    // adds an empty row, which shows as the trailing " / ". Spaces after a heading's mark are
    // kept, so "###  Three" gives "h3  Three".
    const FBlocksCase BlocksCases[] = {
        {"", {}},
        {"One\r\nTwo\rThree", {"p One", "p Two", "p Three"}},
        {"  indented paragraph  ", {"p indented paragraph"}},
        {"a\n\n\n\nb", {"p a", "spacer", "spacer", "spacer", "p b"}},
        // Fences: the language is trimmed, the code lines stay raw, the closing line is consumed whole.
        {"```cpp \n  int x;\n\n}\n``` ignored\nafter", {"code(cpp)   int x;\n\n}", "p after"}},
        {"```\nunclosed\n  to the end", {"code() unclosed\n  to the end"}},
        {"text\n   ```py\nx\n  ```\n", {"p text", "code(py) x", "spacer"}},
        // Tables need a divider row under the header.
        {"| BP_Pickup_Rifle | **Pistol** |\n|---|:---:|\n| a | b |\nnext",
         {"table BP_Pickup_Rifle|**Pistol** / a|b", "p next"}},
        {"| A | B |\n|---|---|\n| 1 | 2 | 3 |", {"table A|B / 1|2|3"}},
        {"| A |\n|---|\n  | indented row |\n|", {"table A / indented row / "}},
        {"| not a table |\nnext", {"p | not a table |", "p next"}},
        {"| last line |", {"p | last line |"}},
        // Dividers are exactly three marks.
        {"---\n***\n___\n----", {"divider", "divider", "divider", "p ----"}},
        {"* * *", {"item \u2022 @4 * *"}},
        // Headings: one to four marks and a space.
        {"# One\n## Two\n###  Three\n#### Four", {"h1 One", "h2 Two", "h3  Three", "h4 Four"}},
        {"##### Five\n#word\n#", {"p ##### Five", "p #word", "p #"}},
        // Quotes: one block per line, nested marks kept.
        {"> quoted\n>\n> > nested\n   >tight", {"quote quoted", "quote ", "quote > nested", "quote tight"}},
        // List items: markers and indentation.
        {"- a\n* b\n+ c\n-d", {"item \u2022 @4 a", "item \u2022 @4 b", "item \u2022 @4 c", "p -d"}},
        {"1. one\n12) twelve\n123. many\n1234. too many\n2)\n3.x",
         {"item 1. @4 one", "item 12. @4 twelve", "item 123. @4 many", "p 1234. too many", "p 2)", "p 3.x"}},
        {"\t- tab\n  - two\n    - four\n     - five\n      - six\n        - eight\n            - twelve",
         {"item \u2022 @4 tab", "item \u2022 @20 two", "item \u2022 @36 four", "item \u2022 @36 five", "item \u2022 @52 six",
          "item \u2022 @68 eight", "item \u2022 @68 twelve"}},
    };

    // Empty fixture; it only binds FBlocksCase as the parameter type for TEST_P.
    class FMessageBlocksTest : public testing::TestWithParam<FBlocksCase>
    {
    };

    TEST_P(FMessageBlocksTest, GivesTheBlocks)
    {
        TArray<FString> Actual;
        for (const FKIVMessageBlock& Block : KIVEditor::ParseMessageBlocks(GetParam().Markdown))
        {
            Actual.push_back(Describe(Block));
        }
        const TArray<FString> Expected(GetParam().Blocks.begin(), GetParam().Blocks.end());
        // Comparing whole arrays checks the number of blocks, their order and each description at
        // once.
        EXPECT_EQ(Actual, Expected);
    }

    // Creates one test instance per entry of BlocksCases.
    INSTANTIATE_TEST_SUITE_P(Cases, FMessageBlocksTest, testing::ValuesIn(BlocksCases));

    // Divider rows are made of dashes, colons, bars and spaces. A tab, bars alone, or colons with
    // no dash all fail. SplitTableRow trims each cell, treats outer bars as optional and keeps an
    // empty inner cell, so "a || b" gives three cells.
    TEST(FMessageBlockRulesTest, TableRows)
    {
        EXPECT_TRUE(KIVEditor::IsTableDividerRow("|---|:---:|"));
        EXPECT_TRUE(KIVEditor::IsTableDividerRow("  --- | --- "));
        EXPECT_TRUE(KIVEditor::IsTableDividerRow("---"));
        EXPECT_FALSE(KIVEditor::IsTableDividerRow("| a | b |"));
        EXPECT_FALSE(KIVEditor::IsTableDividerRow("|---|\t|"));
        EXPECT_FALSE(KIVEditor::IsTableDividerRow(":::"));
        EXPECT_FALSE(KIVEditor::IsTableDividerRow(""));
        EXPECT_FALSE(KIVEditor::IsTableDividerRow("|||")) << "bars alone are no separator";
        EXPECT_TRUE(KIVEditor::IsTableDividerRow("- - -"));
        EXPECT_FALSE(KIVEditor::IsTableDividerRow(":--:")) << "no bar and no leading dash";
        EXPECT_EQ(KIVEditor::SplitTableRow("| BP_Pickup_Rifle | **Pistol** |"), (TArray<FString>{"BP_Pickup_Rifle", "**Pistol**"}));
        EXPECT_EQ(KIVEditor::SplitTableRow("a || b"), (TArray<FString>{"a", "", "b"}));
        EXPECT_EQ(KIVEditor::SplitTableRow(" BP_Pickup_Rifle | **Pistol** "), (TArray<FString>{"BP_Pickup_Rifle", "**Pistol**"}));
    }

    TEST(FMessageBlockRulesTest, LongMessagesAreCutAtTheLimit)
    {
        // One character over the limit, with no newline, so the whole input is a single paragraph
        // that must be cut.
        const FString Long(KIVEditor::MessageShownChars + 1, 'a');
        const TArray<FKIVMessageBlock> Blocks = KIVEditor::ParseMessageBlocks(Long);
        ASSERT_EQ(Blocks.size(), 1u);
        EXPECT_EQ(Str::Len(Blocks[0].Text), KIVEditor::MessageShownChars);

        // The limit counts characters, and a fence it cuts off shows the code collected so far.
        const FString Prefix = "```\n";
        // The "```\n" prefix is 4 characters. Adding MessageShownChars - 5 x's reaches
        // MessageShownChars - 1, so only one of the three two-byte "è" fits. The closing fence
        // falls past the limit, which leaves the fence unclosed.
        const FString Fenced = Prefix + FString(KIVEditor::MessageShownChars - 5, 'x') + "\u00e8\u00e8\u00e8\n```";
        const TArray<FKIVMessageBlock> Cut = KIVEditor::ParseMessageBlocks(Fenced);
        ASSERT_EQ(Cut.size(), 1u);
        EXPECT_EQ(Cut[0].Kind, EKIVMessageBlockKind::Code);
        // The code holds the x's plus exactly one "è": the cut lands on a character boundary, not
        // a byte boundary.
        EXPECT_EQ(Cut[0].Text, FString(KIVEditor::MessageShownChars - 5, 'x') + "\u00e8");
    }

    using FMessageBlockWidgetTest = FKIVPanelTest;

    FMargin SlotPadding(const TSharedRef<SVerticalBox>& Box, int32 Index)
    {
        return Box->GetSlot(Index).GetPadding();
    }

    TEST_F(FMessageBlockWidgetTest, EachBlockKindGetsItsPadding)
    {
        // The style is set up before building, because the heading test below compares against
        // Style()'s "KIV.Head" entry.
        KIVEditor::CreateSpaceStyle();
        const TSharedRef<SVerticalBox> Box = KIVEditor::BuildMessageBlocks(
            "```\nx\n```\n| a |\n|---|\n\n---\n# H1\n### H3\n> q\n- b\n1. n\npara");
        // The source gives ten blocks: code, table, the blank line's spacer, divider, h1, h3,
        // quote, bullet, numbered item and paragraph. These are their top/bottom paddings in that
        // order.
        const std::pair<float, float> Expected[] = {{5, 5}, {6, 6}, {0, 0}, {6, 6}, {10, 3}, {7, 3}, {3, 3}, {1, 1}, {1, 1}, {3, 3}};
        ASSERT_EQ(Box->NumSlots(), static_cast<int32>(std::size(Expected)));
        for (int32 Index = 0; Index < Box->NumSlots(); ++Index)
        {
            const FMargin Padding = SlotPadding(Box, Index);
            EXPECT_EQ(Padding.Top, Expected[Index].first) << "block " << Index;
            EXPECT_EQ(Padding.Bottom, Expected[Index].second) << "block " << Index;
            // Horizontal padding is zero for every block kind.
            EXPECT_EQ(Padding.Left, 0.f);
            EXPECT_EQ(Padding.Right, 0.f);
        }
        // Empty Markdown gives a box with no slots.
        EXPECT_EQ(KIVEditor::BuildMessageBlocks("")->NumSlots(), 0);
    }

    TEST_F(FMessageBlockWidgetTest, HeadingsAndParagraphsUseTheirStyles)
    {
        KIVEditor::CreateSpaceStyle();
        const TSharedRef<SVerticalBox> Box = KIVEditor::BuildMessageBlocks("## Use **this** <b>\nplain & *it*");
        const TArray<TSharedRef<SWidget>> Blocks = FindWidgets(Box, "SRichTextBlock");
        ASSERT_EQ(Blocks.size(), 2u);
        const auto& Heading = static_cast<const SRichTextBlock&>(*Blocks[0]);
        // Plain runs of a heading are wrapped in KIV.Head, and bold text switches to KIV.Bold. The
        // literal "<b>" is escaped so it is not read as a rich-text tag.
        EXPECT_EQ(Heading.GetText().ToString(), "<KIV.Head>Use </><KIV.Bold>this</><KIV.Head> &lt;b&gt;</>");
        // The block's default font is the KIV.Head typeface, compared by name.
        EXPECT_EQ(Heading.GetTextStyle().Font.TypefaceFontName, Style().GetWidgetStyle<FTextBlockStyle>("KIV.Head").Font.TypefaceFontName);
        const auto& Paragraph = static_cast<const SRichTextBlock&>(*Blocks[1]);
        // Paragraph text outside emphasis stays untagged, but "&" is still escaped.
        EXPECT_EQ(Paragraph.GetText().ToString(), "plain &amp; <KIV.Italic>it</>");
    }

    TEST_F(FMessageBlockWidgetTest, TableHasAColumnForTheLongestRow)
    {
        KIVEditor::CreateSpaceStyle();
        // Rows of 2 and 3 cells: the grid gets 3 columns, and the short header row is padded with
        // an empty cell, giving 6 cells.
        const TSharedRef<SWidget> Table = KIVEditor::BuildMarkdownTable({{"Asset", "**Kind**"}, {"BP_A", "Blueprint", "extra"}});
        const TArray<TSharedRef<SWidget>> Grids = FindWidgets(Table, "SGridPanel");
        ASSERT_EQ(Grids.size(), 1u);
        FChildren* Cells = Grids[0]->GetChildren();
        ASSERT_EQ(Cells->Num(), 6);
        TArray<FString> Texts;
        for (const TSharedRef<SWidget>& Block : FindWidgets(Table, "SRichTextBlock"))
        {
            Texts.push_back(static_cast<const SRichTextBlock&>(*Block).GetText().ToString());
        }
        // Header cells get KIV.Head, but a header cell that is already bold ("**Kind**") carries
        // only KIV.Bold. Body cells stay untagged.
        EXPECT_EQ(Texts, (TArray<FString>{"<KIV.Head>Asset</>", "<KIV.Bold>Kind</>", "", "BP_A", "Blueprint", "extra"}));
        // Painted 302 wide. With 300 units inside the border, each of the 3 columns gets about
        // 100, whatever its text length.
        ShowAndPaint(Table, FVector2D(302.0, 200.0));
        // Equal shares of the width whatever the texts' lengths: 300 units inside the line border.
        EXPECT_NEAR(Cells->GetChildAt(0)->GetCachedGeometry().GetLocalSize().X, 99.0, 1.0);
        EXPECT_NEAR(Cells->GetChildAt(2)->GetCachedGeometry().GetLocalSize().X, 100.0, 1.0);
    }

    TEST_F(FMessageBlockWidgetTest, CodeBlockCopiesOnlyItsCode)
    {
        KIVEditor::CreateSpaceStyle();
        const TSharedRef<SVerticalBox> Box = KIVEditor::BuildMessageBlocks("Look:\n```\n  a = 1\nb *not* markup\n```");
        TArray<FString> Texts;
        KIVEditor::CollectTexts(Box, Texts);
        // The card shows its label and the code verbatim: leading spaces kept and "*not*" not
        // turned into markup.
        EXPECT_EQ(Texts, (TArray<FString>{"code", "  a = 1\nb *not* markup"}));
        const TArray<TSharedRef<SWidget>> Buttons = FindWidgets(Box, "SButton");
        ASSERT_EQ(Buttons.size(), 1u);
        EXPECT_EQ(Buttons[0]->GetToolTipText().ToString(), "Copy the code");
        // Clicking the button puts only the code on the clipboard, without the label or the fence
        // lines.
        static_cast<SButton&>(*Buttons[0]).SimulateClick();
        FString Copied;
        FPlatformApplicationMisc::ClipboardPaste(Copied);
        EXPECT_EQ(Copied, "  a = 1\nb *not* markup");

        // The override switches the card's label and tooltip to Italian for blocks built after
        // this call.
        KIVEditor::SetUiLanguageOverride("it");
        const TSharedRef<SWidget> Italian = KIVEditor::BuildCodeBlock("x", "");
        Texts.clear();
        KIVEditor::CollectTexts(Italian, Texts);
        EXPECT_EQ(Texts.front(), "codice");
        EXPECT_EQ(FindWidgets(Italian, "SButton")[0]->GetToolTipText().ToString(), "Copia il codice");
    }
}
