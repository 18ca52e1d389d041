// Chat tabs on a project: each conversation's agent sessions, the open tabs after a restart, the
// history's order, deleting a conversation, and the replay of stored run journals.
#include "PanelTestFixture.h"

#include "Bridge/KIVPaths.h"
#include "Context/KIVConversations.h"
#include "Core/Files/FileHelper.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Panel/KIVRunView.h"
#include "Placeholders/KIVRestartRecords.h"
#include "Core/Hooks/Hooks.h"
#include "Panel/KIVWidgetBuilders.h"
#include "UI/Widgets/SBoxPanel.h"

#include <fstream>

namespace
{
    TArray<FString> TextsOf(const TSharedPtr<SWidget>& Widget)
    {
        // Reads the texts shown under Widget through the shared fixture helper.
        return FKIVPanelTest::ShownTexts(Widget);
    }

    int32 CountTexts(const TArray<FString>& Texts, const FString& Needle)
    {
        // Counts texts that contain Needle anywhere, not only exact matches, so "request" also
        // matches "A request".
        return int32(std::count_if(Texts.begin(), Texts.end(), [&Needle](const FString& Text) { return Str::Contains(Text, Needle); }));
    }
}

// Fixture for tests that store conversations and journals in the test project's data folder.
class FKIVPanelProjectTest : public FKIVPanelTest
{
protected:
    void SetUp() override
    {
        FKIVPanelTest::SetUp();
        // Switches the panel test mode off only after the base SetUp has run.
        KIVEditor::SetPanelTestMode(false);
    }

    // A stored conversation with one turn per run id (an empty id: a turn without a run).
    static FKIVConversation Stored(const FString& Title, std::initializer_list<const char*> RunIds,
                                   const FString& Updated = "2020-01-01T00:00:00.000Z")
    {
        FKIVConversation Conversation;
        // Starts from a new conversation so each stored one gets its own id. The Edited copy in
        // the sessions test relies on its sessions object being set.
        KIVEditor::NewConversation(Conversation);
        Conversation.title = Title;
        // The provider is codex, which the restored-tab and history-menu checks expect.
        Conversation.provider = "codex";
        Conversation.updated = Updated;
        for (const char* RunId : RunIds)
        {
            FKIVConversationTurn Turn;
            // Each turn's prompt is the title plus " request"; the replay checks count that text.
            Turn.prompt = Title + " request";
            Turn.mode = "agent";
            Turn.run = RunId;
            Conversation.turns.push_back(Turn);
        }
        // A failed save records a test failure but still returns the conversation.
        EXPECT_TRUE(KIVEditor::SaveConversation(Conversation));
        return Conversation;
    }

    static void WriteJournal(const FString& RunId, std::initializer_list<const char*> Lines)
    {
        // The run id goes straight into the path runs/<RunId>/events.jsonl, and each line is
        // written as one journal event.
        const FString Folder = KIVEditor::ProjectDataDir("runs/" + RunId);
        std::filesystem::create_directories(Folder);
        std::ofstream Out(Folder + "/events.jsonl");
        for (const char* Line : Lines)
        {
            Out << Line << "\n";
        }
    }

    static FString SessionsText()
    {
        FString Text;
        // Returns what sessions.json holds; the check after opening B uses FileExists instead.
        FFileHelper::LoadFileToString(Text, KIVEditor::ProjectDataDir("sessions.json"));
        return Text;
    }
};

TEST_F(FKIVPanelProjectTest, EachConversationStartsWithItsOwnAgentSessions)
{
    const FKIVConversation WithSessions = Stored("A", {""});
    FKIVConversation Edited = WithSessions;
    Edited.sessions->SetStringField("claude", "session-of-a");
    ASSERT_TRUE(KIVEditor::SaveConversation(Edited));
    const FKIVConversation Without = Stored("B", {""});

    TSharedRef<SKIVPanel> Panel = MakePanel();
    // Opens the conversation, then queues a request on its tab. The lambda holds Panel by
    // reference, so every call drives the same panel.
    const auto Start = [&Panel](const FString& Id) {
        Panel->OpenConversation(Id);
        FKIVQueuedRequest Request;
        Request.DisplayText = "go";
        Request.Prompt = "go";
        Request.Mode = "agent";
        Request.Tab = Panel->ActiveTab;
        // No agent program can run here: the start is refused after the sessions were swapped in.
        EXPECT_FALSE(Panel->StartRequest(Request));
    };
    Start(WithSessions.id);
    // Opening A and starting wrote A's stored agent session into sessions.json.
    EXPECT_TRUE(Str::Contains(SessionsText(), "session-of-a"));
    Start(Without.id);
    // B has no agent sessions, so its start leaves no sessions.json behind.
    EXPECT_FALSE(FPaths::FileExists(KIVEditor::ProjectDataDir("sessions.json")));
    Start(WithSessions.id);
    EXPECT_TRUE(Str::Contains(SessionsText(), "session-of-a"));
    EXPECT_EQ(Panel->ActiveTab->Conversation.turns.size(), 1u) << "a refused start records nothing";
    // Only A's replayed "A request" bubble matches; the refused "go" request adds no bubble.
    EXPECT_EQ(CountTexts(TextsOf(Panel->ActiveTab->TranscriptList), "request"), 1) << "the replayed bubble only";
}

TEST_F(FKIVPanelProjectTest, TheOpenTabsComeBackInOrderWithTheSameActiveTab)
{
    const FKIVConversation First = Stored("First", {""});
    const FKIVConversation Second = Stored("Second", {""});
    const FKIVConversation Third = Stored("Third", {""});
    {
        TSharedRef<SKIVPanel> Panel = MakePanel();
        // Opening First and then Second each fill an empty tab rather than adding one. Opening
        // Second again in upper case finds its existing tab.
        Panel->OpenConversation(First.id);
        Panel->NewChat();
        Panel->OpenConversation(Second.id);
        Panel->OpenConversation(Third.id);
        Panel->OpenConversation(Str::ToUpper(Second.id));
        EXPECT_EQ(Panel->Tabs.size(), 3u) << "a shown conversation is not opened twice; the empty tab is reused";
        // Ends the session with a new empty tab active. Clearing Panels releases the panel, and
        // the next MakePanel restores from what was stored.
        Panel->NewChat();
        Panels.clear();
    }
    TSharedRef<SKIVPanel> Restored = MakePanel();
    ASSERT_EQ(Restored->Tabs.size(), 3u) << "the empty tab is not restored";
    EXPECT_EQ(Restored->Tabs[0]->Conversation.id, First.id);
    EXPECT_EQ(Restored->Tabs[1]->Conversation.id, Second.id);
    EXPECT_EQ(Restored->Tabs[2]->Conversation.id, Third.id);
    EXPECT_EQ(Restored->ActiveTab, Restored->Tabs[0]) << "the active empty tab was not kept: the first tab shows";
    // Only the shown tab replays its journals at start.
    EXPECT_FALSE(Restored->Tabs[1]->bJournalReplayed) << "other tabs replay when first shown";
    EXPECT_EQ(Restored->Provider, "codex") << "the shown tab's provider applies";

    // The active tab is restored too: activating Third makes the next panel open on it.
    Restored->ActivateTab(Restored->Tabs[2]);
    Panels.clear();
    TSharedRef<SKIVPanel> Again = MakePanel();
    EXPECT_EQ(Again->ActiveTab->Conversation.id, Third.id);
}

TEST_F(FKIVPanelProjectTest, PinningMovesAConversationToTheTopOfTheHistory)
{
    const FKIVConversation Old = Stored("Old", {""}, "2020-01-01T00:00:00.000Z");
    Stored("Newer", {""}, "2020-02-01T00:00:00.000Z");
    TSharedRef<SKIVPanel> Panel = MakePanel();
    // Reads the history fresh from storage each call, so it reflects the pin state on disk.
    const auto Titles = [] {
        TArray<FString> Order;
        for (const FKIVConversation& Conversation : KIVEditor::LoadConversations())
        {
            Order.push_back(Conversation.title);
        }
        return Order;
    };
    // Unpinned history is ordered by the updated time, newest first.
    EXPECT_EQ(Titles(), (TArray<FString>{"Newer", "Old"}));
    // With nothing pinned, the pinned menu shows its hint text.
    EXPECT_TRUE(Str::Contains(Str::Join(TextsOf(Panel->BuildPinnedMenu()), "|"), "Pinned conversations stay at the top"));
    Panel->OpenConversation(Old.id);
    Panel->TogglePinnedActive();
    EXPECT_EQ(Titles(), (TArray<FString>{"Old", "Newer"}));
    const TArray<FString> Pinned = TextsOf(Panel->BuildPinnedMenu());
    // Once pinned, the menu offers to unpin the active conversation and lists it once.
    EXPECT_EQ(CountTexts(Pinned, "Unpin this conversation"), 1);
    EXPECT_EQ(CountTexts(Pinned, "Old"), 1);
    Panel->TogglePinnedActive();
    EXPECT_EQ(Titles(), (TArray<FString>{"Old", "Newer"})) << "just unpinned: the newest of the others";
    const TArray<FString> History = TextsOf(Panel->BuildHistoryMenu());
    EXPECT_EQ(History[0], "HISTORY");
    // Both rows show the codex provider's label, and the menu starts with the "HISTORY" heading.
    EXPECT_EQ(CountTexts(History, "GPT \u00b7 Codex \u00b7 "), 2);
}

TEST_F(FKIVPanelProjectTest, DeletingAConversationClosesItsTabOrReportsWhyNot)
{
    const FKIVConversation Kept = Stored("Kept", {""});
    const FKIVConversation Gone = Stored("Gone", {""});
    TSharedRef<SKIVPanel> Panel = MakePanel();
    // Headless, so the panel builds no window.
    Panel->bHeadless = true;
    Panel->OpenConversation(Kept.id);
    Panel->NewChat();
    Panel->OpenConversation(Gone.id);
    ASSERT_EQ(Panel->Tabs.size(), 2u);

    // A folder in the file's place cannot be deleted as a file: the tab and the history row stay.
    const FString Blocked = KIVEditor::ConversationPath(Gone.id);
    // Moves the file aside and puts a non-empty folder at its path, so deleting it as a file
    // fails.
    std::filesystem::rename(Blocked, Blocked + ".saved");
    std::filesystem::create_directories(Blocked + "/inside");
    // The empty weak pointer means no history menu is open to close.
    EXPECT_FALSE(Panel->DeleteConversation(Gone.id, TWeakPtr<SComboButton>()));
    EXPECT_EQ(Panel->Tabs.size(), 2u);
    // The failure is reported as a notice in the active tab's transcript.
    EXPECT_EQ(CountTexts(TextsOf(Panel->ActiveTab->TranscriptList), "could not be deleted"), 1);
    std::filesystem::remove_all(Blocked);
    // Puts the real file back so the second delete can succeed.
    std::filesystem::rename(Blocked + ".saved", Blocked);

    EXPECT_TRUE(Panel->DeleteConversation(Gone.id, TWeakPtr<SComboButton>()));
    EXPECT_FALSE(FPaths::FileExists(Blocked));
    ASSERT_EQ(Panel->Tabs.size(), 1u);
    // Closing the deleted conversation's tab leaves Kept as the active tab.
    EXPECT_EQ(Panel->ActiveTab->Conversation.id, Kept.id);
}

TEST_F(FKIVPanelProjectTest, AReplayedTurnWithoutAnExitRecordEndsAsStopped)
{
    // Ended's journal has a done record with ok:true; its exit line's key is upper case.
    const char* Ended = "0a1b2c3d-0000-4000-8000-000000000001";
    // Cut is an id written without dashes; its journal has only a text event.
    const char* Cut = "0a1b2c3d000040008000000000000002";
    WriteJournal(Ended, {R"({"kind":"init","model":"fake-claude"})", R"({"kind":"done","ok":true,"text":"Door made","seconds":4})",
                         R"({"KIND":"exit","code":0})"});
    WriteJournal(Cut, {R"({"kind":"text","text":"Working on it"})"});
    const struct
    {
        const char* RunId;
        const char* Heading;
    } Cases[] = {
        {Ended, "Completed"},
        {Cut, "Stopped"},
        {"", "Stopped"},
        {"../../outside", "Stopped"},
        {"0a1b2c3d", "Stopped"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.RunId);
        const FKIVConversation Conversation = Stored("Replay", {Case.RunId});
        TSharedRef<SKIVPanel> Panel = MakePanel();
        Panel->OpenConversation(Conversation.id);
        const TArray<FString> Texts = TextsOf(Panel->ActiveTab->TranscriptList);
        EXPECT_EQ(CountTexts(Texts, "Replay request"), 1);
        // No journal records any step, so each heading ends with "0 steps"; the joined texts are
        // printed on failure.
        EXPECT_EQ(CountTexts(Texts, FString(Case.Heading) + " \u00b7 0 steps"), 1) << Str::Join(Texts, "|");
        // Replaying a stored turn leaves the panel's status at "Ready".
        EXPECT_EQ(Panel->StatusText, "Ready");
        // Re-activating the already replayed tab must leave its transcript exactly as before.
        Panel->ActivateTab(Panel->ActiveTab);
        EXPECT_EQ(TextsOf(Panel->ActiveTab->TranscriptList), Texts) << "a tab is replayed once";
    }
}

TEST_F(FKIVPanelProjectTest, ReplayingDuringALiveTaskLeavesThatTaskAlone)
{
    const char* RunId = "0a1b2c3d-0000-4000-8000-000000000003";
    WriteJournal(RunId, {R"({"kind":"done","ok":false,"text":"Broke"})", R"({"kind":"exit","code":1})"});
    const FKIVConversation Stored1 = Stored("Stored", {RunId});
    TSharedRef<SKIVPanel> Panel = MakePanel();
    // Fakes a live task on the active tab: a turn at index 0, a busy panel, a running tab and a
    // fresh run view.
    Panel->ActiveTab->Conversation.turns.emplace_back();
    Panel->bBusy = true;
    Panel->RunningTab = Panel->ActiveTab;
    Panel->Task.Tab = Panel->ActiveTab;
    Panel->Task.View = MakeShared<FKIVRunView>();
    Panel->Task.AnswerText = "live";
    Panel->Task.TurnIndex = 0;
    Panel->StatusText = "Working\u2026";
    // Copies the task before the replay so its tab and view pointers can be compared afterwards.
    const FKIVTaskState Before = Panel->Task;
    const FString ConversationFile = KIVEditor::ConversationPath(Stored1.id);
    // Records the file's write time to show that the replay saved nothing.
    const auto Written = std::filesystem::last_write_time(ConversationFile);

    Panel->OpenConversation(Stored1.id);
    EXPECT_TRUE(Panel->bBusy);
    EXPECT_EQ(Panel->StatusText, "Working\u2026");
    EXPECT_EQ(Panel->Task.Tab, Before.Tab);
    EXPECT_EQ(Panel->Task.View, Before.View);
    EXPECT_EQ(Panel->Task.View->EndState, KIVRunEnd::None);
    EXPECT_EQ(Panel->Task.AnswerText, "live");
    EXPECT_EQ(Panel->Task.TurnIndex, 0);
    EXPECT_EQ(std::filesystem::last_write_time(ConversationFile), Written) << "a replay writes nothing";
    const TArray<FString> Replayed = TextsOf(Panel->ActiveTab->TranscriptList);
    // The replayed failed turn gets its heading, but not the notice a live failure posts.
    EXPECT_EQ(CountTexts(Replayed, "Failed \u00b7 0 steps"), 1);
    EXPECT_EQ(CountTexts(Replayed, "The task did not complete"), 0) << "a replayed failure posts no live notice";
}

class FKIVPanelResumeTest : public FKIVPanelProjectTest
{
protected:
    // Resets the restart hooks so the stubs set by Pending do not reach later tests.
    void TearDown() override
    {
        StandIn::Hooks::Get<FKIVRestartRecordHooks>() = FKIVRestartRecordHooks();
        FKIVPanelProjectTest::TearDown();
    }

    // Each record is handed out once, as its owner does; the counters say how often it was asked for.
    void Pending(TOptional<FKIVCppRebuildContinuation> Rebuild, TOptional<FKIVCrashResume> Crash)
    {
        FKIVRestartRecordHooks& Hooks = StandIn::Hooks::Get<FKIVRestartRecordHooks>();
        // Each lambda holds its own copy of the record and is mutable. The first call hands the
        // record out and resets the copy, so later calls return false and leave Out unchanged.
        // Every call increments its counter, even an empty one.
        Hooks.TakeRebuild = [this, Rebuild](FKIVCppRebuildContinuation& Out) mutable {
            ++RebuildAsks;
            const bool bHad = Rebuild.has_value();
            Out = bHad ? *Rebuild : Out;
            Rebuild.reset();
            return bHad;
        };
        Hooks.TakeCrash = [this, Crash](FKIVCrashResume& Out) mutable {
            ++CrashAsks;
            const bool bHad = Crash.has_value();
            Out = bHad ? *Crash : Out;
            Crash.reset();
            return bHad;
        };
    }

    static FKIVCrashResume CrashOf(const FString& RunId, const FString& Cause)
    {
        FKIVCrashResume Crash;
        // Attempt is set to 1 for every crash record.
        Crash.Attempt = 1;
        Crash.RunId = RunId;
        Crash.Cause = Cause;
        return Crash;
    }

    static FString LastNotice(SKIVPanel& Panel)
    {
        const TArray<FString> Texts = TextsOf(Panel.ActiveTab->TranscriptList);
        // The last shown text, or an empty string when the transcript shows nothing.
        return Texts.empty() ? FString() : Texts.back();
    }

    int32 RebuildAsks = 0;
    int32 CrashAsks = 0;
};

TEST_F(FKIVPanelResumeTest, TheBuildContinuationWinsOverTheCrashRecordAndIsTakenOnce)
{
    const char* RunId = "0a1b2c3d-0000-4000-8000-0000000000aa";
    const FKIVConversation Interrupted = Stored("Interrupted", {RunId});
    // The continuation's run id is upper case while the stored turn's is lower case, yet it still
    // finds the interrupted conversation.
    Pending(FKIVCppRebuildContinuation{Str::ToUpper(RunId), "The build with Unreal closed succeeded: 0 errors", "Build done."},
            CrashOf(RunId, "Access violation"));
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->bHeadless = true;
    // Returns Stop as an active-timer callback once there is nothing left to resume.
    EXPECT_EQ(Panel->ResumeAfterRestart(0.0, 0.f), EActiveTimerReturnType::Stop);
    EXPECT_EQ(CrashAsks, 0) << "the crash record stays untaken";
    EXPECT_EQ(Panel->ActiveTab->Conversation.id, Interrupted.id) << "the interrupted conversation is shown";
    const TArray<FString> Texts = TextsOf(Panel->ActiveTab->TranscriptList);
    // The continuation's message is followed by ". The AI resumes the task with the build result."
    EXPECT_EQ(CountTexts(Texts, "The build with Unreal closed succeeded: 0 errors. The AI resumes the task with the build result."), 1);

    // A later check (another panel of the same session) finds the continuation taken.
    EXPECT_EQ(Panel->ResumeAfterRestart(0.0, 0.f), EActiveTimerReturnType::Stop);
    // The second call asks for the continuation again, gets nothing, and posts no second notice.
    EXPECT_EQ(RebuildAsks, 2);
    EXPECT_EQ(CountTexts(TextsOf(Panel->ActiveTab->TranscriptList), "with the build result"), 1) << "taken once";
}

TEST_F(FKIVPanelResumeTest, ACrashWithoutATaskSaysSoWithItsReason)
{
    const std::pair<const char*, const char*> Cases[] = {
        {"Access violation", "Unreal was reopened after a crash (Access violation). The AI was not working on a task."},
        {"", "Unreal was reopened after a crash. The AI was not working on a task."},
    };
    for (const auto& [Cause, Notice] : Cases)
    {
        // Each case sets fresh hooks and a new panel. The cause shows in parentheses only when it
        // is not empty.
        Pending(std::nullopt, CrashOf("", Cause));
        TSharedRef<SKIVPanel> Panel = MakePanel();
        EXPECT_EQ(Panel->ResumeAfterRestart(0.0, 0.f), EActiveTimerReturnType::Stop);
        EXPECT_TRUE(Str::StartsWith(LastNotice(*Panel), Notice)) << LastNotice(*Panel);
    }
}

TEST_F(FKIVPanelResumeTest, ARunningTaskMakesTheCrashResumeGiveUpAfterTwentyTicks)
{
    const char* RunId = "0a1b2c3d-0000-4000-8000-0000000000bb";
    Stored("Interrupted", {RunId});
    Pending(std::nullopt, CrashOf(RunId, ""));
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->bBusy = true;
    // While the panel is busy, calls 1 to 19 return Continue without asking for the crash record.
    for (int32 Tick = 1; Tick < 20; ++Tick)
    {
        EXPECT_EQ(Panel->ResumeAfterRestart(0.0, 0.f), EActiveTimerReturnType::Continue);
    }
    EXPECT_EQ(CrashAsks, 0);
    // The twentieth call gives up: it takes the crash record once and posts a notice pointing to
    // the interrupted conversation.
    EXPECT_EQ(Panel->ResumeAfterRestart(0.0, 0.f), EActiveTimerReturnType::Stop);
    EXPECT_EQ(CrashAsks, 1);
    EXPECT_EQ(LastNotice(*Panel),
              "Unreal was reopened after a crash. Resume the interrupted task from its conversation when Kivlane is ready.");
    // Clears the fake busy state before the panel is torn down.
    Panel->bBusy = false;
}
