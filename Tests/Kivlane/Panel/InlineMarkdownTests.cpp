// One line of inline Markdown to the panel's rich text markup: the star rules, code spans, the
// default style and the escaping that keeps an agent's text from opening style runs.
#include "Panel/KIVInlineMarkdown.h"
#include "Core/Text/Str.h"
#include "UI/Text/RichTextMarkup.h"

#include <gtest/gtest.h>

namespace
{
    // One table row: the Markdown line, the name of the default style ("" for none) and the markup
    // expected back.
    struct FInlineCase
    {
        const char* Markdown;
        const char* DefaultStyle;
        const char* Markup;
    };

    // Rules the rows pin: a star with spaces on both sides stays literal ("2 * 3 * 4"), but a tab
    // does not count as that space. An unclosed "**" is dropped, while an unclosed single star or
    // backtick stays as typed. Stars inside a code span stay literal. A bold or code span inside
    // another style splits it into runs that follow one another. The default style wraps only the
    // plain text, and empty input stays empty even with a default style. Links, strikethrough and
    // backslashes pass through unchanged. Non-ASCII letters keep their characters.
    const FInlineCase InlineCases[] = {
        {"Use **BP_Hero** and `Health` now", "", "Use <KIV.Bold>BP_Hero</> and <KIV.Code>Health</> now"},
        {"a <b> & \"c\"", "", "a &lt;b&gt; &amp; &quot;c&quot;"},
        {"kiv_blueprint_graph", "", "kiv_blueprint_graph"},
        {"__init__ stays", "", "__init__ stays"},
        {"a*b*c", "", "a<KIV.Italic>b</>c"},
        {"2 * 3 * 4", "", "2 * 3 * 4"},
        {"*a *b*", "", "<KIV.Italic>a *b</>"},
        {"*abc", "", "*abc"},
        {"`abc", "", "`abc"},
        {"*a *", "", "<KIV.Italic>a *</>"},
        {"**a", "", "a"},
        {"****", "", ""},
        {"** a **", "", "<KIV.Bold> a </>"},
        {"*a **b** c*", "", "<KIV.Italic>a </><KIV.Bold>b</><KIV.Italic> c</>"},
        {"**a `b` c**", "", "<KIV.Bold>a </><KIV.Code>b</><KIV.Bold> c</>"},
        {"``", "", "``"},
        {"``a``", "", "`<KIV.Code>a</>`"},
        {"` a `", "", "<KIV.Code> a </>"},
        {"`*not italic*` *it*", "", "<KIV.Code>*not italic*</> <KIV.Italic>it</>"},
        // A tab is not the space of the star rules.
        {"*\tx*", "", "<KIV.Italic>\tx</>"},
        {"**open to the end", "", "open to the end"},
        {"*open **bold", "", "<KIV.Italic>open *</>bold"},
        {"[link](http://x) ~~s~~ \\*", "", "[link](http://x) ~~s~~ \\*"},
        {"plain **bold**", "KIV.Head", "<KIV.Head>plain </><KIV.Bold>bold</>"},
        {"a & b", "KIV.Head", "<KIV.Head>a &amp; b</>"},
        {"", "", ""},
        {"", "KIV.Head", ""},
        {"caffè *però*", "", "caffè <KIV.Italic>però</>"},
    };

    // Lets gtest name a failing parameter by its Markdown text instead of dumping the struct's
    // bytes.
    void PrintTo(const FInlineCase& Case, std::ostream* Out)
    {
        *Out << Case.Markdown;
    }

    class FInlineMarkdownTest : public testing::TestWithParam<FInlineCase>
    {
    };

    TEST_P(FInlineMarkdownTest, GivesTheMarkup)
    {
        const FInlineCase& Case = GetParam();
        // An empty DefaultStyle becomes an FName built from "", the case with no default style.
        EXPECT_EQ(KIVEditor::InlineMarkdownToRichText(Case.Markdown, FName(Case.DefaultStyle)), Case.Markup)
            << "input: " << Case.Markdown;
    }

    // Makes one test instance for each row of InlineCases.
    INSTANTIATE_TEST_SUITE_P(Cases, FInlineMarkdownTest, testing::ValuesIn(InlineCases));

    // Whatever an agent writes, the parser reads back exactly the characters it wrote, in runs of the
    // converter's own styles: a tag-like text never becomes a run of its own.
    const char* const HostileTexts[] = {
        "<KIV.Bold>x</>",
        "</> after a close",
        "**<KIV.Code>inside bold</>**",
        "`<KIV.Mention>@all</>`",
        "&lt; stays &amp; as typed",
        "a \"quoted\" <b>tag</b> & more",
        "*<KIV.Head>h</>*",
    };

    // Parses each converted text back into runs. Every run must have no style or one of Bold,
    // Italic and Code, and the joined run texts must equal the input with every marker removed.
    // Each hostile text uses its markers in closed pairs, so none of them is expected to stay
    // literal.
    TEST(FInlineMarkdownEscapingTest, AgentTextNeverOpensARun)
    {
        for (const char* Text : HostileTexts)
        {
            const FString Markup = KIVEditor::InlineMarkdownToRichText(Text);
            FString Shown;
            for (const TArray<RichTextMarkup::FRun>& Line : RichTextMarkup::Parse(Markup))
            {
                for (const RichTextMarkup::FRun& Run : Line)
                {
                    EXPECT_TRUE(Run.StyleName.empty() || Run.StyleName == "KIV.Bold" || Run.StyleName == "KIV.Italic"
                                || Run.StyleName == "KIV.Code")
                        << Text << " gave a run of " << Run.StyleName;
                    Shown += Run.Text;
                }
            }
            // The "&lt;" text proves that entities typed by the agent come back as typed, rather
            // than being read as the character they name.
            FString Expected = Text;
            for (const char* Marker : {"**", "`", "*"})
            {
                Expected = Str::Replace(Expected, Marker, "");
            }
            EXPECT_EQ(Shown, Expected) << Text;
        }
    }

    TEST(FInlineMarkdownEscapingTest, EscapesAmpersandFirst)
    {
        // Escaping & first is what keeps other escapes from being escaped twice: the typed "&lt;"
        // becomes "&amp;lt;", while a bare "<" becomes a single "&lt;".
        EXPECT_EQ(KIVEditor::EscapeRichText("&lt;<>\"&"), "&amp;lt;&lt;&gt;&quot;&amp;");
        EXPECT_EQ(KIVEditor::EscapeRichText(""), "");
    }
}
