// One row of the history and pinned menus: its title and subtitle texts, and the delete button that
// stays disabled for the conversation whose task is running.
#include "PanelTestFixture.h"

#include "Context/KIVConversations.h"
#include "Core/Text/Str.h"
#include "UI/Widgets/SButton.h"

namespace
{
    using FHistoryRowTest = FKIVPanelTest;

    // Conversation builds through NewConversation, then sets the title, the codex provider, the
    // update time and the given number of empty turns.
    FKIVConversation Conversation(const FString& Title, int32 Turns, const FString& Updated)
    {
        FKIVConversation Made;
        KIVEditor::NewConversation(Made);
        Made.title = Title;
        Made.provider = "codex";
        Made.updated = Updated;
        Made.turns.resize(size_t(Turns));
        return Made;
    }

    // The delete control is taken to be the last button the row contains.
    SButton& DeleteButton(const TSharedRef<SWidget>& Row)
    {
        const TArray<TSharedRef<SWidget>> Buttons = FKIVPanelTest::FindWidgets(Row, "SButton");
        return static_cast<SButton&>(*Buttons.back());
    }

    // For the codex provider, each subtitle starts "GPT · Codex · " and ends with the request
    // count, in the singular or plural of the interface language. An empty title shows as Untitled
    // or Senza titolo. An update value that cannot be read leaves an empty middle part, hence the
    // two separators with only spaces between them.
    TEST_F(FHistoryRowTest, RowShowsTitleProviderAndRequestCountInTheInterfaceLanguage)
    {
        const TSharedRef<SKIVPanel> Panel = MakePanel();
        struct FCase
        {
            const char* Language;
            const char* Title;
            int32 Turns;
            const char* Updated;
            const char* ShownTitle;
            const char* SubtitleEnd;
        };
        const FCase Cases[] = {
            {"en", "Fix the door", 1, "2026-03-04T10:20:00Z", "Fix the door", " \u00b7 1 request"},
            {"en", "Fix the door", 2, "2026-03-04T10:20:00Z", "Fix the door", " \u00b7 2 requests"},
            {"en", "", 0, "not a time", "Untitled", "GPT \u00b7 Codex \u00b7  \u00b7 0 requests"},
            {"it", "", 1, "2026-03-04T10:20:00Z", "Senza titolo", " \u00b7 1 richiesta"},
            {"it", "Porta", 3, "2026-03-04T10:20:00Z", "Porta", " \u00b7 3 richieste"},
        };
        for (const FCase& Case : Cases)
        {
            KIVEditor::SetUiLanguageOverride(Case.Language);
            const TArray<FString> Texts =
                ShownTexts(Panel->MakeHistoryRow(Conversation(Case.Title, Case.Turns, Case.Updated), nullptr));
            // The language is reset to English before the assertions, so a failing case cannot
            // leave another language set for later cases.
            KIVEditor::SetUiLanguageOverride("en");
            ASSERT_GE(Texts.size(), 2u);
            EXPECT_EQ(Texts[0], Case.ShownTitle);
            EXPECT_TRUE(Str::EndsWith(Texts[1], Case.SubtitleEnd)) << Texts[1];
            EXPECT_TRUE(Str::StartsWith(Texts[1], "GPT \u00b7 Codex \u00b7 ")) << Texts[1];
        }
    }

    // Only the running conversation's row disables its delete button, and only while busy. The id
    // match ignores case: the running id is lowercased here and queried in uppercase.
    TEST_F(FHistoryRowTest, DeleteIsDisabledOnlyForTheConversationOfTheRunningTask)
    {
        const TSharedRef<SKIVPanel> Panel = MakePanel();
        const FKIVConversation Running = Conversation("Running", 1, "");
        const FKIVConversation Other = Conversation("Other", 1, "");
        const TSharedRef<SWidget> RunningRow = Panel->MakeHistoryRow(Running, nullptr);
        const TSharedRef<SWidget> OtherRow = Panel->MakeHistoryRow(Other, nullptr);
        EXPECT_TRUE(DeleteButton(RunningRow).IsEnabled()) << "no task has run yet";

        Panel->RunningTab = Panel->MakeChatTab(Running, false);
        Panel->RunningTab->Conversation.id = Str::ToLower(Running.id);
        Panel->bBusy = true;
        // The rows built earlier change state as bBusy and RunningTab change, without being
        // rebuilt.
        EXPECT_FALSE(DeleteButton(RunningRow).IsEnabled());
        EXPECT_FALSE(Panel->CanDeleteConversation(Str::ToUpper(Running.id)));
        EXPECT_TRUE(DeleteButton(OtherRow).IsEnabled());

        Panel->bBusy = false;
        EXPECT_TRUE(DeleteButton(RunningRow).IsEnabled()) << "the task ended";
        // RunningTab is cleared so the tab made here does not stay set on the panel after the
        // test.
        Panel->RunningTab = nullptr;
    }
}
