// How a task ends, what the queue does after it, and what the status line and the result block say.
#include "PanelTestFixture.h"

#include "Core/Text/Str.h"
#include "Core/Time/Clock.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVWidgetBuilders.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"
#include "UI/Widgets/SScrollBox.h"

namespace
{
    // Gathers the text of every widget under Widget through KIVEditor::CollectTexts. A null widget
    // yields an empty array, so HasText on it is simply false instead of touching a missing
    // widget.
    TArray<FString> TextsOf(const TSharedPtr<SWidget>& Widget)
    {
        TArray<FString> Texts;
        if (Widget)
        {
            KIVEditor::CollectTexts(Widget, Texts);
        }
        return Texts;
    }

    // Matches substrings, not whole texts, so a needle such as "Retry" is found inside a longer
    // label.
    bool HasText(const TArray<FString>& Texts, const FString& Needle)
    {
        return std::any_of(Texts.begin(), Texts.end(), [&Needle](const FString& Text) { return Str::Contains(Text, Needle); });
    }
}

class FKIVPanelTaskTest : public FKIVPanelTest
{
protected:
    // A panel whose active tab runs a task that the test feeds with event lines (no runner).
    TSharedRef<SKIVPanel> RunningPanel()
    {
        TSharedRef<SKIVPanel> Panel = MakePanel();
        BeginTask(*Panel);
        return Panel;
    }

    // Sets a panel up the way a started turn looks, with no runner: it appends an agent turn,
    // marks the panel busy with the active tab running, and points the task at that turn. Task is
    // reset before Tab is set so nothing from an earlier task on the same panel survives; the
    // queue test calls this a second time on one panel.
    static void BeginTask(SKIVPanel& Panel)
    {
        FKIVConversationTurn Turn;
        Turn.prompt = "Make a door";
        Turn.mode = "agent";
        Turn.provider = "claude";
        Panel.ActiveTab->Conversation.turns.push_back(Turn);
        Panel.bBusy = true;
        Panel.RunningTab = Panel.ActiveTab;
        Panel.Task = FKIVTaskState();
        Panel.Task.Tab = Panel.ActiveTab;
        // Index of the turn just pushed: one turn gives 0, and a second BeginTask on the same tab
        // gives 1.
        Panel.Task.TurnIndex = int32(Panel.ActiveTab->Conversation.turns.size()) - 1;
        Panel.MakeUserBubble(Turn.prompt, {});
        Panel.StatusText = "Working\u2026";
    }

    // Builds an ask-mode request whose display text and prompt are both "queued <Id>", bound to
    // Tab. Passing a tab the caller then releases is how the queue test makes a request whose tab
    // has closed.
    static FKIVQueuedRequest Queued(const TSharedPtr<FKIVChatTab>& Tab, int32 Id)
    {
        FKIVQueuedRequest Request;
        Request.Id = Id;
        Request.DisplayText = "queued " + std::to_string(Id);
        Request.Prompt = Request.DisplayText;
        Request.Mode = "ask";
        Request.Tab = Tab;
        return Request;
    }
};

// Table of exit codes and done events: a task ends Completed only for exit 0 after a done event
// with ok true, and every other pairing ends Failed. The answer text comes from the done event, or
// a stock message when none arrived. A failed turn also gets a failure notice and a retry card in
// the transcript.
TEST_F(FKIVPanelTaskTest, TheEndStateFollowsExitCodeAndTheDoneEvent)
{
    struct FCase
    {
        int32 ExitCode;
        const char* DoneLine;
        bool bCompleted;
        bool bAnswerOk;
        const char* Answer;
    };
    const FCase Cases[] = {
        {0, R"({"kind":"done","ok":true,"text":"Built it"})", true, true, "Built it"},
        {0, R"({"kind":"done","ok":false,"text":"It broke"})", false, false, "It broke"},
        {0, nullptr, false, false, "The task stopped without a final response"},
        {1, R"({"kind":"done","ok":true,"text":"Built it"})", false, false, "Built it"},
        {1, R"({"kind":"done","ok":false,"text":"It broke"})", false, false, "It broke"},
        {1, nullptr, false, false, "The task stopped without a final response"},
        {-1, R"({"kind":"done","ok":true,"text":"Built it"})", false, false, "Built it"},
        {-1, nullptr, false, false, "The task stopped without a final response"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Str::Printf("exit %d, %s", Case.ExitCode, Case.DoneLine ? Case.DoneLine : "no done"));
        TSharedRef<SKIVPanel> Panel = RunningPanel();
        // The flag starts as the opposite of the expected outcome, so the later check proves the
        // panel wrote it. A completing case starts at false and must read true; a failing case
        // starts at true and must read false.
        const TSharedPtr<bool> Ready = MakeShared<bool>(!Case.bCompleted);
        Panel->Task.CompletedFlag = Ready;
        if (Case.DoneLine)
        {
            // The done event goes in before the exit event, as in a real run; only the exit event
            // ends the task.
            Panel->HandleRunEvent(Case.DoneLine);
        }
        Panel->HandleRunEvent(Str::Printf(R"({"kind":"exit","code":%d})", Case.ExitCode));
        EXPECT_FALSE(Panel->bBusy);
        EXPECT_EQ(*Ready, Case.bCompleted);
        EXPECT_EQ(Panel->Task.View->EndState, Case.bCompleted ? KIVRunEnd::Completed : KIVRunEnd::Failed);
        EXPECT_EQ(Panel->StatusText, Case.bCompleted ? "Ready" : "Task failed");
        EXPECT_EQ(Panel->Task.bDoneOk, Case.bAnswerOk);
        // Checked as a prefix, so the answer may carry further text after the expected words.
        EXPECT_TRUE(Str::StartsWith(Panel->Task.AnswerText, Case.Answer)) << Panel->Task.AnswerText;
        const TArray<FString> Result = TextsOf(Panel->Task.ResultBox);
        EXPECT_TRUE(HasText(Result, Case.bCompleted ? "Task result \u00b7 Completed" : "Task result \u00b7 Failed"));
        const TArray<FString> Transcript = TextsOf(Panel->ActiveTab->TranscriptList);
        EXPECT_EQ(HasText(Transcript, "The task did not complete successfully"), !Case.bCompleted);
        EXPECT_EQ(HasText(Transcript, "Retry"), !Case.bCompleted) << "a failed turn gets its retry card";
    }
}

// The streamed text "All done" and the answer "  all DONE  " differ only by surrounding spaces and
// letter case, and the streamed box is expected to collapse. An unrelated answer leaves the
// streamed box visible.
TEST_F(FKIVPanelTaskTest, AFinalAnswerThatRepeatsTheStreamedTextHidesTheStreamedCopy)
{
    const std::pair<const char*, bool> Cases[] = {{"  all DONE  ", true}, {"something else", false}};
    for (const auto& [Answer, bHidden] : Cases)
    {
        TSharedRef<SKIVPanel> Panel = RunningPanel();
        Panel->HandleRunEvent(R"({"kind":"text","text":"All done"})");
        // Asserted because the text event must have built the live box before its visibility can
        // be read.
        ASSERT_TRUE(Panel->Task.LiveTextBox);
        Panel->HandleRunEvent(Str::Printf(R"({"kind":"done","ok":true,"text":"%s"})", Answer));
        EXPECT_EQ(Panel->Task.LiveTextBox->GetVisibility() == EVisibility::Collapsed, bHidden) << Answer;
    }
}

TEST_F(FKIVPanelTaskTest, TheQueueStepsOnHalfASecondAfterSuccessAndPausesAfterFailure)
{
    TSharedRef<SKIVPanel> Panel = RunningPanel();
    // Shown in a window so that the application ticks below reach the panel.
    ShowAndPaint(Panel);
    TSharedPtr<FKIVChatTab> Closed = MakeShared<FKIVChatTab>();
    Panel->QueuedRequests = {Queued(Closed, 1), Queued(Panel->ActiveTab, 2), Queued(Panel->ActiveTab, 3)};
    // Releasing the only strong reference leaves request 1 pointing at a tab that no longer
    // exists.
    Closed.reset();
    Panel->HandleRunEvent(R"({"kind":"done","ok":true,"text":"ok"})");
    Panel->HandleRunEvent(R"({"kind":"exit","code":0})");
    EXPECT_FALSE(Panel->bQueuePaused);
    // The manual clock and the Slate tick advance together. After 0.4 s the half-second delay has
    // not passed; the further 0.2 s brings the total to 0.6 s, which passes it.
    FClock::Get().Advance(0.4);
    FSlateApplication::Get().Tick(0.4f);
    EXPECT_EQ(Panel->QueuedRequests.size(), 3u) << "nothing before half a second";
    FClock::Get().Advance(0.2);
    FSlateApplication::Get().Tick(0.2f);
    // The closed tab's request is dropped; the next one cannot start here (no agent can run in this
    // test), so it goes back to the front and the queue pauses.
    ASSERT_EQ(Panel->QueuedRequests.size(), 2u);
    EXPECT_EQ(Panel->QueuedRequests[0].Id, 2);
    EXPECT_TRUE(Panel->bQueuePaused);
    EXPECT_FALSE(Panel->bBusy);

    BeginTask(*Panel);
    // Unpaused by hand, so the pause seen next can only come from the failed exit.
    Panel->bQueuePaused = false;
    Panel->HandleRunEvent(R"({"kind":"exit","code":1})");
    EXPECT_TRUE(Panel->bQueuePaused) << "a failed task pauses the queue";
    EXPECT_TRUE(HasText(TextsOf(Panel->ActiveTab->TranscriptList), "The queued requests are paused"));
    // A full second of ticking while paused must take nothing from the queue.
    FClock::Get().Advance(1.0);
    FSlateApplication::Get().Tick(1.f);
    EXPECT_EQ(Panel->QueuedRequests.size(), 2u);
}

TEST_F(FKIVPanelTaskTest, StoppingEndsTheTurnAsStoppedAndPausesTheQueue)
{
    TSharedRef<SKIVPanel> Panel = RunningPanel();
    Panel->QueuedRequests = {Queued(Panel->ActiveTab, 1)};
    // The step keeps its default state, which this test treats as a step still running when the
    // pause comes.
    const TSharedPtr<FKIVRunStep> Step = MakeShared<FKIVRunStep>();
    Panel->Task.View->Steps.push_back(Step);
    Panel->PauseTask();
    EXPECT_FALSE(Panel->bBusy);
    EXPECT_EQ(Panel->StatusText, "Paused");
    EXPECT_TRUE(Panel->bQueuePaused);
    EXPECT_EQ(Panel->Task.View->EndState, KIVRunEnd::Stopped);
    EXPECT_EQ(Step->State, EKIVStepState::NoResult) << "a step still running ends without a result";
    EXPECT_TRUE(HasText(TextsOf(Panel->ActiveTab->TranscriptList), "Resume"));
}

// While busy, a send with text queues that text as request 1 and keeps the task running. Only a
// send with an empty composer stops the task.
TEST_F(FKIVPanelTaskTest, TheSendButtonStopsTheShownTaskOnlyWithAnEmptyComposer)
{
    TSharedRef<SKIVPanel> Panel = RunningPanel();
    Panel->ComposerBox->SetText(FText::FromString("also paint it red"));
    Panel->OnSendClicked();
    EXPECT_TRUE(Panel->bBusy);
    ASSERT_EQ(Panel->QueuedRequests.size(), 1u);
    EXPECT_EQ(Panel->QueuedRequests[0].DisplayText, "also paint it red");
    EXPECT_EQ(Panel->QueuedRequests[0].Id, 1);
    // The composer is already empty here, so the first send must have cleared it after queueing.
    Panel->OnSendClicked();
    EXPECT_FALSE(Panel->bBusy);
    EXPECT_EQ(Panel->StatusText, "Stopped");
    EXPECT_TRUE(HasText(TextsOf(Panel->ActiveTab->TranscriptList), "Task stopped. Changes already made are not undone"));
}

TEST_F(FKIVPanelTaskTest, ARetryCardQueuesItsRequestOnceWhileATaskRuns)
{
    TSharedRef<SKIVPanel> Panel = RunningPanel();
    FKIVConversationTurn Turn;
    Turn.prompt = FString(400, 'p');
    Turn.mode = "agent";
    // A 400-character prompt and a 5000-character failure text exercise both cuts. The display
    // shows the retry mark and the first 300 prompt characters, and the prompt keeps 4000 failure
    // characters followed by a blank line. The original prompt is appended whole at the end.
    Panel->RetryOrResumeTurn(Panel->ActiveTab, Turn, true, FString(5000, 'f'));
    Panel->RetryOrResumeTurn(Panel->ActiveTab, Turn, false, FString());
    ASSERT_EQ(Panel->QueuedRequests.size(), 2u);
    const FKIVQueuedRequest& Retry = Panel->QueuedRequests[0];
    EXPECT_EQ(Retry.DisplayText, "\u21bb Retry: " + FString(300, 'p'));
    EXPECT_EQ(Retry.Agents, "auto");
    EXPECT_NE(Retry.Prompt.find(FString(4000, 'f') + "\n\n"), FString::npos) << "the failure text is cut to 4000 characters";
    EXPECT_TRUE(Str::EndsWith(Retry.Prompt, "original request:\n" + Turn.prompt));
    EXPECT_TRUE(Str::StartsWith(Panel->QueuedRequests[1].DisplayText, "\u25b7 Resume: "));
    EXPECT_TRUE(Str::StartsWith(Panel->QueuedRequests[1].Prompt, "Resume this task, which the user paused."));
    // Requests added one after another get consecutive ids.
    EXPECT_EQ(Panel->QueuedRequests[1].Id, Retry.Id + 1);
}

// Online: the header is fixed, and the detail appends the status after a dot unless the status is
// "Ready". Offline: header and detail are the same sentence, chosen by whether another window
// holds the bridge, and both offline cases share one dot colour.
TEST_F(FKIVPanelTaskTest, TheStatusLineNamesTheConnectionAndTheTaskState)
{
    struct FCase
    {
        bool bOnline;
        bool bElsewhere;
        const char* Status;
        const char* Header;
        const char* Detail;
        const char* DotHex;
    };
    const FCase Cases[] = {
        {true, false, "Ready", "Kivlane Connected", "Kivlane connected", "3DD68CFF"},
        {true, false, "Working\u2026", "Kivlane Connected", "Kivlane connected \u00b7 Working\u2026", "3DD68CFF"},
        {true, false, "Paused", "Kivlane Connected", "Kivlane connected \u00b7 Paused", "3DD68CFF"},
        {false, true, "Ready", "Kivlane is active in another Unreal window", "Kivlane is active in another Unreal window", "FFB224FF"},
        {false, false, "Ready", "Kivlane not connected: restart Unreal", "Kivlane not connected: restart Unreal", "FFB224FF"},
    };
    // One panel serves every case; each case sets all three inputs, so nothing carries over
    // between cases.
    TSharedRef<SKIVPanel> Panel = MakePanel();
    for (const FCase& Case : Cases)
    {
        Panel->bBridgeOnline = Case.bOnline;
        Panel->bBridgeHeldElsewhere = Case.bElsewhere;
        Panel->StatusText = Case.Status;
        EXPECT_EQ(Panel->ConnectionStatusText().ToString(), Case.Header);
        EXPECT_EQ(Panel->ConnectionStatusDetail(), Case.Detail);
        EXPECT_EQ(Hex(Panel->ConnectionColor()), Case.DotHex);
    }
    // Switches the interface to Italian for the last check; TearDown clears the override again.
    KIVEditor::SetUiLanguageOverride("it");
    Panel->bBridgeOnline = true;
    Panel->StatusText = "Working\u2026";
    EXPECT_EQ(Panel->ConnectionStatusDetail(), "Kivlane connesso \u00b7 Al lavoro\u2026");
}

// Below 60 s the time shows as seconds with one decimal: 7.44 gives "7.4s" and 59.9 gives "59.9s".
// From 60 s on it shows as m:ss: 60 gives "1:00" and 125 gives "2:05". With no end state the word
// is "Working", the empty Steps list gives 0 steps, and the model is appended only once it is set.
TEST_F(FKIVPanelTaskTest, TheProgressLineShowsStateStepsTimeAndModel)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    const TSharedPtr<FKIVRunView> View = MakeShared<FKIVRunView>();
    const std::pair<double, const char*> Times[] = {{7.44, "7.4s"}, {59.9, "59.9s"}, {60.0, "1:00"}, {125.0, "2:05"}};
    for (const auto& [Seconds, Text] : Times)
    {
        View->ElapsedSeconds = Seconds;
        EXPECT_EQ(Panel->TaskProgressText(View), FString("Working \u00b7 0 steps \u00b7 ") + Text);
    }
    View->Model = "fake-claude";
    View->EndState = KIVRunEnd::Stopped;
    EXPECT_EQ(Panel->TaskProgressText(View), "Stopped \u00b7 0 steps \u00b7 2:05 \u00b7 fake-claude");
}

TEST_F(FKIVPanelTaskTest, TheBodyShowsTheTabStripFromTwoTabsAndTheSettingsPageWhenOpen)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    EXPECT_EQ(Panel->BodyPageIndex(), 0);
    EXPECT_EQ(Panel->TabStripScroll->GetVisibility(), EVisibility::Collapsed);
    // Giving the first tab a turn makes NewChat open a second tab instead of reusing this one.
    Panel->ActiveTab->Conversation.turns.emplace_back();
    Panel->NewChat();
    EXPECT_EQ(Panel->Tabs.size(), 2u);
    EXPECT_EQ(Panel->TabStripScroll->GetVisibility(), EVisibility::Visible);
    Panel->NewChat();
    EXPECT_EQ(Panel->Tabs.size(), 2u) << "an empty tab is reused";
    EXPECT_EQ(Panel->HeaderTitleText().ToString(), "New Chat");
    Panel->ToggleSettings();
    EXPECT_EQ(Panel->BodyPageIndex(), 1);
    EXPECT_EQ(Panel->HeaderTitleText().ToString(), "Settings");
    // Opening the settings page leaves TopRequestIndex at -1.
    EXPECT_EQ(Panel->TopRequestIndex, -1);
    Panel->ToggleSettings();
    EXPECT_EQ(Panel->BodyPageIndex(), 0);
}

TEST_F(FKIVPanelTaskTest, ALongConversationTitleStaysOneLineInANarrowPanel)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    const TSharedRef<SWindow> Window = ShowAndPaint(Panel, FVector2D(360.0, 640.0));
    const TSharedPtr<STextBlock> ShortTitle = TextBlockShowing(Panel, "New Chat");
    ASSERT_TRUE(ShortTitle);
    // The height of the short title after layout serves as the one-line baseline.
    const double LineHeight = ShortTitle->GetCachedGeometry().GetLocalSize().Y;

    const FString Long = "Make the hero material match the floor and then list every texture it uses in the level";
    Panel->ActiveTab->Conversation.title = Long;
    // Laid out again so the cached geometry reflects the long title.
    Window->LayoutWindow();
    const TSharedPtr<STextBlock> LongTitle = TextBlockShowing(Panel, Long);
    ASSERT_TRUE(LongTitle);
    EXPECT_DOUBLE_EQ(LongTitle->GetCachedGeometry().GetLocalSize().Y, LineHeight);
    // The title must stay one line tall and keep its right edge within the 360-wide window.
    EXPECT_LE(LongTitle->GetCachedGeometry().GetLayoutBoundingRect().Right, 360.0);
}

TEST_F(FKIVPanelTaskTest, AnAppearanceSwitchKeepsTheComposerText)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->ComposerBox->SetText(FText::FromString("half written"));
    // Switching to the light appearance must leave unsent composer text in place.
    Panel->ApplyAppearance("", "light");
    EXPECT_EQ(Panel->ComposerBox->GetText().ToString(), "half written");
}
