// The final answer's bubble: its blocks, its copy buttons (what each puts on the clipboard) and the
// amber look of a task that did not complete.
#include "PanelTestFixture.h"

#include "Core/Hooks/Hooks.h"
#include "Panel/KIVWidgetBuilders.h"
#include "UI/Platform/PlatformApplicationMisc.h"
#include "UI/Widgets/SButton.h"

namespace
{
    using FAnswerBubbleTest = FKIVPanelTest;

    // Reads the clipboard as it is now, so each check sees what the last click copied.
    FString Clipboard()
    {
        FString Text;
        FPlatformApplicationMisc::ClipboardPaste(Text);
        return Text;
    }

    // Returns the button at Index, counted in the order FindWidgets walks the widget tree.
    SButton& ButtonAt(const TSharedRef<SWidget>& Root, size_t Index)
    {
        return static_cast<SButton&>(*FKIVPanelTest::FindWidgets(Root, "SButton").at(Index));
    }

    TEST_F(FAnswerBubbleTest, CompletedAnswerCopiesItsMarkdown)
    {
        const TSharedRef<SKIVPanel> Panel = MakePanel();
        const FString Answer = "Done:\n```cpp\nint X = 1;\n```\n**Bold** end";
        const TSharedRef<SWidget> Bubble = Panel->BuildAnswerBubble(Answer, true);
        // One copy button per code block comes first, then the whole-answer button last.
        ASSERT_EQ(FindWidgets(Bubble, "SButton").size(), 2u);
        EXPECT_EQ(ButtonAt(Bubble, 1).GetToolTipText().ToString(), "Copy the answer");

        // The code block's button copies only the code, without the fence or the "cpp" label.
        ButtonAt(Bubble, 0).SimulateClick();
        EXPECT_EQ(Clipboard(), "int X = 1;");
        const uint64 Copies = StandIn::Hooks::Get<FClipboardHooks>().CopyCount;
        // Each click copies again, even when the text is the same, so two clicks raise the hook's
        // count by two.
        ButtonAt(Bubble, 1).SimulateClick();
        ButtonAt(Bubble, 1).SimulateClick();
        EXPECT_EQ(Clipboard(), Answer);
        EXPECT_EQ(StandIn::Hooks::Get<FClipboardHooks>().CopyCount, Copies + 2);
        TArray<FString> Texts;
        KIVEditor::CollectTexts(Bubble, Texts);
        // The collected texts are only the block's language label and code; a completed answer has
        // no status header.
        EXPECT_EQ(Texts, (TArray<FString>{"cpp", "int X = 1;"})) << "no header on a completed answer";
    }

    TEST_F(FAnswerBubbleTest, EmptyAnswerStillHasItsCopyRow)
    {
        const TSharedRef<SKIVPanel> Panel = MakePanel();
        // Seeding the clipboard shows that the copy button overwrites it even with an empty
        // answer.
        FPlatformApplicationMisc::ClipboardCopy("before");
        const TSharedRef<SWidget> Bubble = Panel->BuildAnswerBubble(FString(), true);
        // An empty answer builds no text block, only the copy row's single button.
        ASSERT_EQ(FindWidgets(Bubble, "SButton").size(), 1u);
        EXPECT_TRUE(FindWidgets(Bubble, "SRichTextBlock").empty());
        ButtonAt(Bubble, 0).SimulateClick();
        EXPECT_EQ(Clipboard(), "");
    }

    TEST_F(FAnswerBubbleTest, UnfinishedAnswerIsMarkedAndFollowsTheLanguage)
    {
        const TSharedRef<SKIVPanel> Panel = MakePanel();
        const TSharedRef<SWidget> Bubble = Panel->BuildAnswerBubble("Stopped halfway.", false);
        ShowAndPaint(Bubble);
        TArray<FString> Texts;
        KIVEditor::CollectTexts(Bubble, Texts);
        // An unfinished answer has a status header, and it is the only text collected for this
        // plain answer.
        EXPECT_EQ(Texts, (TArray<FString>{"DID NOT COMPLETE"}));

        // The header follows a language change made after the bubble was built.
        KIVEditor::SetUiLanguageOverride("it");
        Texts.clear();
        KIVEditor::CollectTexts(Bubble, Texts);
        EXPECT_EQ(Texts, (TArray<FString>{"NON COMPLETATO"}));
        // The tooltip keeps the language it was built in, and a bubble built after the change gets
        // the Italian tooltip.
        EXPECT_EQ(ButtonAt(Bubble, 0).GetToolTipText().ToString(), "Copy the answer") << "fixed when built";
        ButtonAt(Bubble, 0).SimulateClick();
        EXPECT_EQ(Clipboard(), "Stopped halfway.");
        EXPECT_EQ(ButtonAt(Panel->BuildAnswerBubble("x", false), 0).GetToolTipText().ToString(), "Copia la risposta");
    }
}
