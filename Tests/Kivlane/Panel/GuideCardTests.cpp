// The project guide from the panel: the request with and without the agent (this build has no guide
// scan or writer, so the request says so and starts nothing), the hand-over of the agent's answer at
// the end of its run, the printing status, and the card and notification of the result.
#include "PanelTestFixture.h"

#include "Core/Hooks/Hooks.h"
#include "Core/Text/Str.h"
#include "Guide/KIVGuideDocument.h"
#include "Panel/KIVChatTab.h"
#include "Placeholders/KIVProjectGuide.h"
#include "Process/ShellLaunch.h"
#include "UI/Framework/Notifications/NotificationManager.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"

namespace
{
    // These are the exact transcript and status texts the panel is expected to show. Comparisons
    // are on the whole string, so the ellipsis in Printing must match too.
    constexpr const char* NotAvailable = "The project guide is not available in this build of Kivlane.";
    constexpr const char* Printing = "Laying out the guide and printing the PDF\u2026";
    constexpr const char* NoDocument = "The AI did not finish the documentation: the guide is made from the project scan instead.";

    // FWritten holds one captured Write call: the guide text the panel passed and the callback the
    // test invokes later to finish the write.
    struct FWritten
    {
        FString GuideText;
        KIVGuide::FOnGuideWritten Done;
    };

    class FGuideCardTest : public FKIVPanelTest
    {
    protected:
        // Notifications are reset here and in TearDown, so each test counts only its own. Shell
        // launches go to the recorder instead of the shell, and returning true reports each one as
        // successful.
        void SetUp() override
        {
            FKIVPanelTest::SetUp();
            FSlateNotificationManager::Get().Reset();
            StandIn::Hooks::Get<FShellLaunchHooks>().Recorder = [this](const FShellLaunchRecord& Launch) {
                Launches.push_back(Launch);
                return true;
            };
        }

        void TearDown() override
        {
            FSlateNotificationManager::Get().Reset();
            FKIVPanelTest::TearDown();
        }

        // A scan that finds the project, and a writer that keeps its call for the test to answer.
        void SupplyGuide()
        {
            FKIVProjectGuideHooks& Hooks = StandIn::Hooks::Get<FKIVProjectGuideHooks>();
            Hooks.Scan = [](FKIVProjectGuide& Job, FString&) {
                Job.ProjectName = "TestGame";
                return true;
            };
            Hooks.Write = [this](const FKIVProjectGuide&, const FString& GuideText, const KIVGuide::FOnGuideWritten& Done) {
                Writes.push_back({GuideText, Done});
            };
        }

        static TArray<FString> Transcript(const TSharedPtr<FKIVChatTab>& Tab) { return ShownTexts(Tab->TranscriptList); }

        // Shows needs an exact match of a whole shown text, not a substring.
        static bool Shows(const TSharedPtr<FKIVChatTab>& Tab, const FString& Text)
        {
            const TArray<FString> Texts = Transcript(Tab);
            return std::find(Texts.begin(), Texts.end(), Text) != Texts.end();
        }

        // FindWidgets already filters by the type name SButton, so the static cast is used. The
        // buttons come in the order FindWidgets returns them.
        static TArray<TSharedRef<SButton>> Buttons(const TSharedPtr<FKIVChatTab>& Tab)
        {
            TArray<TSharedRef<SButton>> Found;
            for (const TSharedRef<SWidget>& Widget : FindWidgets(Tab->TranscriptList, "SButton"))
            {
                Found.push_back(StaticCastSharedRef<SButton>(Widget));
            }
            return Found;
        }

        TArray<FShellLaunchRecord> Launches;
        TArray<FWritten> Writes;
    };
}

// No Scan hook is supplied, so both modes end at the same message. They set no busy, printing or
// pending state, make no runner, tab or transcript entry, and launch nothing.
TEST_F(FGuideCardTest, WithoutAGuideScanTheRequestSaysSoAndStartsNothing)
{
    for (const bool bWithAgent : {false, true})
    {
        SCOPED_TRACE(bWithAgent ? "with the agent" : "without the agent");
        TSharedRef<SKIVPanel> Panel = MakePanel();
        const size_t TabsBefore = Panel->Tabs.size();
        Panel->RequestProjectGuide(bWithAgent);
        EXPECT_EQ(Panel->SettingsMessage, NotAvailable);
        EXPECT_FALSE(Panel->bBusy);
        EXPECT_FALSE(Panel->bGuidePrinting);
        EXPECT_FALSE(Panel->PendingGuide);
        EXPECT_FALSE(Panel->Runner);
        EXPECT_EQ(Panel->Tabs.size(), TabsBefore);
        EXPECT_TRUE(Transcript(Panel->ActiveTab).empty());
        EXPECT_TRUE(Launches.empty());
    }
}

// Each guard is tried alone: bBusy is cleared before bGuidePrinting is set. A zero scan count and
// an empty message show that both requests returned before scanning.
TEST_F(FGuideCardTest, AGuideButtonDoesNothingWhileATaskRunsOrAGuidePrints)
{
    int32 Scans = 0;
    StandIn::Hooks::Get<FKIVProjectGuideHooks>().Scan = [&Scans](FKIVProjectGuide&, FString&) {
        ++Scans;
        return true;
    };
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->bBusy = true;
    Panel->RequestProjectGuide(false);
    Panel->bBusy = false;
    Panel->bGuidePrinting = true;
    Panel->RequestProjectGuide(true);
    EXPECT_EQ(Scans, 0);
    EXPECT_TRUE(Panel->SettingsMessage.empty());
}

TEST_F(FGuideCardTest, AQuickGuidePrintsAtOnceAndItsCardOpensThePdfAndItsFolder)
{
    SupplyGuide();
    TSharedRef<SKIVPanel> Panel = MakePanel();
    // The quick guide, without the agent, scans and writes at once. The empty guide text means the
    // printer uses the scan.
    Panel->RequestProjectGuide(false);
    ASSERT_EQ(Writes.size(), 1u);
    EXPECT_EQ(Writes[0].GuideText, "") << "the guide from the scan";
    EXPECT_TRUE(Panel->bGuidePrinting);
    EXPECT_TRUE(Shows(Panel->ActiveTab, Printing));
    // No new documentation request is offered while a guide prints.
    EXPECT_FALSE(Panel->CanDocumentProject());

    const FString Pdf = "/home/user/Desktop/Kivlane Guide - TestGame.pdf";
    // Done clears the printing state and opens the PDF once as a file. The card shows the message
    // text with two buttons.
    Writes[0].Done(true, Pdf, "Guide PDF created on the Desktop: Kivlane Guide - TestGame.pdf");
    EXPECT_FALSE(Panel->bGuidePrinting);
    ASSERT_EQ(Launches.size(), 1u) << "the PDF opens once by itself";
    EXPECT_EQ(Launches[0].Kind, EShellLaunchKind::File);
    EXPECT_EQ(Launches[0].Target, Pdf);

    EXPECT_TRUE(Shows(Panel->ActiveTab, "Guide PDF created on the Desktop: Kivlane Guide - TestGame.pdf"));
    const TArray<TSharedRef<SWidget>> Icons = FindWidgets(Panel->ActiveTab->TranscriptList, "SImage");
    ASSERT_FALSE(Icons.empty());
    // The last SImage in the transcript is the card's icon. Its tint is compared as hex text, and
    // the failure cases expect a different value.
    EXPECT_EQ(Hex(StaticCastSharedRef<SImage>(Icons.back())->GetColorAndOpacity()), "E8873AFF");
    const TArray<TSharedRef<SButton>> CardButtons = Buttons(Panel->ActiveTab);
    ASSERT_EQ(CardButtons.size(), 2u);
    EXPECT_EQ(ShownTexts(CardButtons[0]), (TArray<FString>{"Open the PDF"}));
    EXPECT_EQ(ShownTexts(CardButtons[1]), (TArray<FString>{"Show in folder"}));
    // "Show in folder" launches a folder view, with the PDF path itself as the target.
    CardButtons[1]->SimulateClick();
    ASSERT_EQ(Launches.size(), 2u);
    EXPECT_EQ(Launches[1].Kind, EShellLaunchKind::Folder);
    EXPECT_EQ(Launches[1].Target, Pdf);

    const TArray<TSharedRef<SNotificationItem>>& Notes = FSlateNotificationManager::Get().GetAllNotifications();
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0]->GetText().ToString(), "Guide PDF created on the Desktop: Kivlane Guide - TestGame.pdf");
    // The notification shows for 12 seconds, without success or fail icons. Its single button also
    // opens the folder.
    EXPECT_EQ(Notes[0]->GetInfo().ExpireDuration, 12.f);
    EXPECT_FALSE(Notes[0]->GetInfo().bUseSuccessFailIcons);
    EXPECT_EQ(Notes[0]->GetVisibleButtonLabels().size(), 1u);
    EXPECT_TRUE(Notes[0]->PressButton(0));
    EXPECT_EQ(Launches.back().Kind, EShellLaunchKind::Folder);
}

// Failed writes: a page written but not printed offers two buttons, and a write with an empty path
// offers none. Buttons.size() / 2 turns 2 buttons into 1 expected launch and 1 notification
// button, and 0 buttons into 0 of each.
TEST_F(FGuideCardTest, AGuideThatIsNotAPdfOffersItsPageAndOneNotWrittenOffersNothing)
{
    const struct
    {
        const char* Path;
        const char* Message;
        TArray<FString> Buttons;
    } Cases[] = {
        {"/tmp/guides/1/guide.html", "No Edge or Chrome found to print the PDF.", {"Open the page", "Show in folder"}},
        {"", "Could not write the guide: disk full", {}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Message);
        // Hooks, captured writes, launches and notifications are all reset for each case, so the
        // counts below belong to this case alone.
        SupplyGuide();
        Writes.clear();
        Launches.clear();
        FSlateNotificationManager::Get().Reset();
        TSharedRef<SKIVPanel> Panel = MakePanel();
        Panel->RequestProjectGuide(false);
        ASSERT_EQ(Writes.size(), 1u);
        Writes[0].Done(false, Case.Path, Case.Message);
        TArray<FString> Labels;
        for (const TSharedRef<SButton>& Button : Buttons(Panel->ActiveTab))
        {
            // A button may show several texts, so they are joined into one label for the
            // comparison.
            Labels.push_back(Str::Join(ShownTexts(Button), ""));
        }
        EXPECT_EQ(Labels, Case.Buttons);
        EXPECT_EQ(Launches.size(), Case.Buttons.size() / 2) << "a written page opens by itself; nothing else does";
        const TArray<TSharedRef<SWidget>> Icons = FindWidgets(Panel->ActiveTab->TranscriptList, "SImage");
        ASSERT_FALSE(Icons.empty());
        EXPECT_EQ(Hex(StaticCastSharedRef<SImage>(Icons.back())->GetColorAndOpacity()), "FFB224FF");
        ASSERT_EQ(FSlateNotificationManager::Get().GetAllNotifications().size(), 1u);
        EXPECT_EQ(FSlateNotificationManager::Get().GetAllNotifications()[0]->GetVisibleButtonLabels().size(), Case.Buttons.size() / 2);
    }
}

// With the settings page open, the printing status and then the result replace SettingsMessage,
// and the status does not appear in the chat.
TEST_F(FGuideCardTest, WithTheSettingsPageOpenTheStatusAndResultStayOnThePage)
{
    SupplyGuide();
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->ToggleSettings();
    ASSERT_TRUE(Panel->bSettingsOpen);
    Panel->RequestProjectGuide(false);
    EXPECT_EQ(Panel->SettingsMessage, Printing);
    ASSERT_EQ(Writes.size(), 1u);
    Writes[0].Done(true, "/tmp/Guide.pdf", "Guide PDF created on the Desktop: Guide.pdf");
    EXPECT_EQ(Panel->SettingsMessage, "Guide PDF created on the Desktop: Guide.pdf");
    EXPECT_FALSE(Shows(Panel->ActiveTab, Printing)) << "no status notice in the chat";
}

TEST_F(FGuideCardTest, TheCardGoesToTheActiveTabWhenTheGuideTabClosedAndTheResultOutlivesThePanel)
{
    SupplyGuide();
    TSharedRef<SKIVPanel> Panel = MakePanel();
    TSharedPtr<FKIVChatTab> First = Panel->ActiveTab;
    Panel->RequestProjectGuide(false);
    // First is given a turn before NewChat and CloseTab. The test then requires the active tab to
    // differ from First.
    First->Conversation.turns.push_back(FKIVConversationTurn());
    Panel->NewChat();
    Panel->CloseTab(First);
    ASSERT_NE(Panel->ActiveTab, First);
    // Dropping the test's own reference lets GuideTab expire. The card must then go to the tab
    // that is active when Done runs.
    First.reset();
    ASSERT_FALSE(Panel->GuideTab.lock()) << "the closed tab is gone";
    ASSERT_EQ(Writes.size(), 1u);
    Writes[0].Done(true, "/tmp/Guide.pdf", "Done: Guide.pdf");
    EXPECT_TRUE(Shows(Panel->ActiveTab, "Done: Guide.pdf"));

    Panel->RequestProjectGuide(false);
    ASSERT_EQ(Writes.size(), 2u);
    // The fixture's list of panels is emptied before the second Done. The file still opens, and a
    // second notification still appears.
    Panels.clear();
    Writes[1].Done(true, "/tmp/Guide2.pdf", "Done: Guide2.pdf");
    EXPECT_EQ(Launches.back().Target, "/tmp/Guide2.pdf") << "the file still opens";
    EXPECT_EQ(FSlateNotificationManager::Get().GetAllNotifications().size(), 2u);
}

// With the agent, the request opens a new tab and keeps it when the runner refuses. The reason
// lands in SettingsMessage, and no task, pending guide, turn or write is left behind.
TEST_F(FGuideCardTest, TheRequestWithTheAgentKeepsTheNewTabWhenTheRunnerRefuses)
{
    SupplyGuide();
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->ActiveTab->Conversation.turns.push_back(FKIVConversationTurn());
    const TSharedPtr<FKIVChatTab> Used = Panel->ActiveTab;
    Panel->RequestProjectGuide(true);
    EXPECT_NE(Panel->ActiveTab, Used) << "a new chat tab";
    EXPECT_FALSE(Panel->SettingsMessage.empty()) << "the runner's reason";
    EXPECT_FALSE(Panel->bBusy);
    EXPECT_FALSE(Panel->Runner);
    EXPECT_FALSE(Panel->PendingGuide);
    EXPECT_TRUE(Panel->ActiveTab->Conversation.turns.empty()) << "no turn recorded";
    EXPECT_TRUE(Writes.empty());
}

TEST_F(FGuideCardTest, TheEndOfTheGuideRunHandsTheDocumentOrTheScanToThePrinter)
{
    // Each case names the done event of the run, the exit code, the text the printer must get, and
    // whether the "no document" notice must appear.
    const struct
    {
        const char* Name;
        const char* Done;
        int32 ExitCode;
        const char* GuideText;
        bool bNotice;
    } Cases[] = {
        {"a document", R"({"kind":"done","ok":true,"text":"Here it is.\n# TestGame: a shooter\n\nBody\n\n```\n"})", 0,
         "# TestGame: a shooter\n\nBody", false},
        {"no text", R"({"kind":"done","ok":true,"text":""})", 0, "", true},
        {"a failed run", R"({"kind":"done","ok":true,"text":"# T\nBody"})", 1, "", true},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        SupplyGuide();
        Writes.clear();
        TSharedRef<SKIVPanel> Panel = MakePanel();
        // These lines set up by hand a running guide task on turn 0 of the active tab, with a
        // pending guide. HandleRunEvent and FinishTask then end it as a real run would.
        Panel->ActiveTab->Conversation.turns.push_back(FKIVConversationTurn());
        Panel->bBusy = true;
        Panel->Task.Tab = Panel->ActiveTab;
        Panel->Task.TurnIndex = 0;
        Panel->MakeUserBubble("Create Guide PDF", {});
        Panel->PendingGuide = MakeShared<FKIVProjectGuide>();
        Panel->HandleRunEvent(Case.Done);
        // A failed exit falls back to the scan even when the answer held a document, as the third
        // case shows. An empty answer does the same.
        Panel->FinishTask(Case.ExitCode);
        EXPECT_FALSE(Panel->PendingGuide);
        ASSERT_EQ(Writes.size(), 1u);
        EXPECT_EQ(Writes[0].GuideText, Case.GuideText);
        const TArray<FString> Texts = Transcript(Panel->ActiveTab);
        const auto Notice = std::find(Texts.begin(), Texts.end(), NoDocument);
        const auto Status = std::find(Texts.begin(), Texts.end(), Printing);
        EXPECT_EQ(Notice != Texts.end(), Case.bNotice);
        ASSERT_NE(Status, Texts.end());
        // The iterators compare positions in the transcript, so the notice must come earlier than
        // the printing status.
        EXPECT_TRUE(Notice == Texts.end() || Notice < Status) << "the notice comes before the printing status";
    }
}

TEST_F(FGuideCardTest, AStoppedGuideRunMakesNoGuide)
{
    SupplyGuide();
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->ActiveTab->Conversation.turns.push_back(FKIVConversationTurn());
    Panel->bBusy = true;
    Panel->Task.Tab = Panel->ActiveTab;
    Panel->Task.TurnIndex = 0;
    Panel->MakeUserBubble("Create Guide PDF", {});
    Panel->PendingGuide = MakeShared<FKIVProjectGuide>();
    // Stopping the task drops the pending guide without writing it and without the fallback
    // notice.
    Panel->StopTask();
    EXPECT_FALSE(Panel->PendingGuide);
    EXPECT_TRUE(Writes.empty());
    EXPECT_FALSE(Shows(Panel->ActiveTab, NoDocument));
}

TEST(KIVGuideDocument, TheDocumentIsTakenFromItsTitleToItsEnd)
{
    // The cases show that a leading reply line is dropped and fenced code inside the document is
    // kept. A markdown fence around the whole document is stripped, along with trailing blank
    // lines. A "##" heading with only a short body, or no heading at all, yields an empty
    // document, while the long one is kept whole.
    const FString Long = "## Overview\n" + FString(300, 'x');
    const struct
    {
        FString Answer;
        FString Document;
    } Cases[] = {
        {"Sure!\n# Game\ntext\n\n\n", "# Game\ntext"},
        {"# Game\n```cpp\nint x;\n```\n", "# Game\n```cpp\nint x;\n```"},
        {"```markdown\n# Game\nBody\n```\n\n", "# Game\nBody"},
        {Long, Long},
        {"## Overview\nshort", ""},
        {"No document here.", ""},
        {"", ""},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Answer);
        EXPECT_EQ(KIVGuide::ExtractGuide(Case.Answer), Case.Document);
    }
}
