// One task at a time: start a request as a run, end it (finished, stopped or paused), swap each
// conversation's agent sessions in and out, and advance the request queue.
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSettings.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Text/Str.h"
#include "Core/Time/DateTime.h"
#include "Core/Time/PlatformTime.h"
#include "Core/Json/JsonObject.h"
#include "Panel/KIVActivityLine.h"
#include "Panel/KIVRunView.h"
#include "Panel/SKIVPanel.h"
#include "Runner/KIVRunRecord.h"
#include "Runner/KivlaneRunner.h"
#include "UI/Widgets/SBoxPanel.h"

namespace
{
    // Runs one request at a time through an FKivlaneRunner. StartRequest activates the request's
    // tab, writes that conversation's stored agent sessions into the shared sessions file, starts
    // the runner and records the turn. The ending paths close the turn through EndTurn, load the
    // sessions file back into the conversation and clear bBusy. Task holds the current run's tab,
    // turn index, view and answer. After a completed run, a one-shot timer calls RunNextQueued;
    // failures and stops pause the queue.
    constexpr const char* SessionsFile = "sessions.json";
    // Delay, in seconds, between a completed task and the start of the next queued request.
    constexpr float QueueStepSeconds = 0.5f;

    bool SameText(const FString& A, const char* B)
    {
        return Str::Equals(A, B, ESearchCase::IgnoreCase);
    }

    FString OrDefault(const FString& Value, const char* Default)
    {
        return Value.empty() ? FString(Default) : Value;
    }

    // Empty fields fall back to defaults: a request with no provider, mode or agents runs as
    // "claude", "ask" and "auto". Every run resumes the session and records a summary.
    FKIVRunRequest MakeRunRequest(const FKIVQueuedRequest& Request)
    {
        FKIVRunRequest Run;
        Run.Provider = OrDefault(Request.Provider, "claude");
        Run.Mode = OrDefault(Request.Mode, "ask");
        Run.Agents = OrDefault(Request.Agents, "auto");
        Run.Prompt = Request.Prompt;
        Run.bResumeSession = true;
        Run.bRecordSummary = true;
        Run.Images = Request.ImagePaths;
        return Run;
    }

    FString ProjectRelative(const FString& Path)
    {
        FString Relative = Path;
        // Turn images are stored relative to the project folder, so <project>/Saved/a.png becomes
        // Saved/a.png.
        FPaths::MakePathRelativeTo(Relative, KIVEditor::ProjectDirFull() + "/");
        return Relative;
    }
}

bool SKIVPanel::StartRequest(const FKIVQueuedRequest& Request)
{
    // Returns false when the request's tab has been closed or when the runner fails to start.
    const TSharedPtr<FKIVChatTab> Tab = Request.Tab.lock();
    if (!Tab)
    {
        return false;
    }
    if (Tab != ActiveTab)
    {
        ActivateTab(Tab);
    }
    // Mode is compared without regard to case. Any request that is not a plan discards the tab's
    // earlier plan text.
    if (!SameText(Request.Mode, "plan"))
    {
        Tab->PlanText.clear();
    }
    Mode = Request.Mode;
    Provider = Request.Provider;
    const FKIVRunRequest RunRequest = MakeRunRequest(Request);
    if (!bHeadless)
    {
        // The conversation's sessions are put in place before the runner starts, since every run
        // request asks to resume the session.
        SwapSessionsIn(*Tab);
    }
    // Undo rows and the changes card must reflect the state before this run.
    RefreshChanges();
    Runner = MakeUnique<FKivlaneRunner>();
    FString Error;
    // On a failed start no turn is recorded and bBusy stays false. Task.Tab is pointed at the
    // active tab before the notice is appended, and RunNextQueued then puts the request back.
    if (!Runner->Start(RunRequest, Error))
    {
        Runner.reset();
        Task.Tab = ActiveTab;
        AppendNotice(Error);
        return false;
    }
    bBusy = true;
    RunningTab = ActiveTab;
    // Task is reset only after a successful start, so a failed start leaves the previous task's
    // view and answer in place, apart from Tab.
    Task = FKIVTaskState();
    Task.Tab = ActiveTab;
    Task.Mode = Request.Mode;
    Task.Agents = Request.Agents;
    StatusText = "Working\u2026";

    FKIVConversationTurn Turn;
    Turn.prompt = Request.DisplayText;
    Turn.mode = Request.Mode;
    Turn.agents = Request.Agents;
    Turn.provider = Request.Provider;
    Turn.run = Runner->RunId;
    Turn.time = FDateTime::UtcNow().ToIso8601();
    for (const FString& Image : Request.ImagePaths)
    {
        Turn.images.push_back(ProjectRelative(Image));
    }
    FKIVConversation& Conversation = Tab->Conversation;
    // Only the first turn names the conversation. An images-only first request gets the Images
    // title.
    if (Conversation.turns.empty())
    {
        Conversation.title = KIVEditor::ConversationTitleFromText(
            Request.DisplayText.empty() ? KIVEditor::UiText("Images", "Immagini") : Request.DisplayText);
    }
    Conversation.provider = Request.Provider;
    Conversation.turns.push_back(Turn);
    // TurnIndex points at the turn just pushed. FinishTask and PauseTask check its bounds before
    // using it.
    Task.TurnIndex = int32(Conversation.turns.size()) - 1;

    MakeUserBubble(Request.DisplayText, Request.ImagePaths);
    RefreshTabStrip();
    TouchConversation(Tab);
    // A zero-period active timer keeps the panel ticking every frame. KeepTickingWhileBusy stops
    // it once bBusy is false.
    RegisterActiveTimer(0.f, FWidgetActiveTimerDelegate::CreateSP(SharedThis(this), &SKIVPanel::KeepTickingWhileBusy));
    return true;
}

EActiveTimerReturnType SKIVPanel::KeepTickingWhileBusy(double, float)
{
    return bBusy ? EActiveTimerReturnType::Continue : EActiveTimerReturnType::Stop;
}

void SKIVPanel::SwapSessionsIn(const FKIVChatTab& Tab) const
{
    const TSharedPtr<FJsonObject>& Sessions = Tab.Conversation.sessions;
    // An empty or missing sessions object writes nothing and calls DeleteProviderSessions instead.
    if (Sessions && !Sessions->Values.empty())
    {
        KIVEditor::SaveJsonFile(KIVEditor::ProjectDataDir(SessionsFile), Sessions);
    }
    else
    {
        KIVEditor::DeleteProviderSessions();
    }
}

void SKIVPanel::TakeSessionsBack()
{
    if (!Task.Tab || bHeadless)
    {
        return;
    }
    // If the sessions file cannot be loaded, the tab keeps its previous sessions; the conversation
    // is saved either way.
    if (const TSharedPtr<FJsonObject> Sessions = KIVEditor::LoadJsonFile(KIVEditor::ProjectDataDir(SessionsFile)))
    {
        Task.Tab->Conversation.sessions = Sessions;
    }
    TouchConversation(Task.Tab);
}

EActiveTimerReturnType SKIVPanel::RunNextQueued(double, float)
{
    // Drops queued requests whose tab is gone and starts at most one request per call.
    while (!bBusy && !bQueuePaused && !QueuedRequests.empty())
    {
        const FKIVQueuedRequest Next = QueuedRequests.front();
        QueuedRequests.erase(QueuedRequests.begin());
        if (!Next.Tab.lock())
        {
            continue;
        }
        if (!StartRequest(Next))
        {
            // A request that fails to start goes back to the front and the queue pauses, so the
            // request is not retried in a loop.
            QueuedRequests.insert(QueuedRequests.begin(), Next);
            bQueuePaused = true;
        }
        break;
    }
    RefreshQueueView();
    // One-shot: FinishTask registers a new timer for each next request.
    return EActiveTimerReturnType::Stop;
}

void SKIVPanel::FinishTask(int32 ExitCode)
{
    // Completion needs exit code 0, a done event and a successful done event. Exit 0 without a
    // done event ends as Failed, and the answer is replaced with the no-final-response text.
    const bool bCompleted = ExitCode == 0 && Task.bGotDone && Task.bDoneOk;
    if (Task.CompletedFlag)
    {
        *Task.CompletedFlag = bCompleted;
    }
    EndTurn(bCompleted ? KIVRunEnd::Completed : KIVRunEnd::Failed);
    if (!Task.bGotDone)
    {
        Task.bDoneOk = false;
        Task.AnswerText = KIVEditor::UiText(
            "The task stopped without a final response from the AI. Review the steps above before continuing.",
            "Il task si \u00e8 fermato senza una risposta finale dell'AI. Controlla i passi qui sopra prima di continuare.");
        RefreshAnswerBubble();
    }
    else if (!bCompleted && Task.bDoneOk)
    {
        // A successful done event from a run that still failed, such as one with a nonzero exit
        // code, is redrawn as not ok.
        Task.bDoneOk = false;
        RefreshAnswerBubble();
    }
    if (bReplaying)
    {
        // During replay only the turn's state and answer are rebuilt. Status, notices, busy state,
        // sessions and the queue are left untouched.
        return;
    }
    StatusText = bCompleted ? "Ready" : "Task failed";
    if (!bCompleted)
    {
        const bool bStepsSayWhy = Task.View && Task.View->HasFailedOrWarningStep();
        AppendNotice(bStepsSayWhy
                         ? KIVEditor::UiText("The task did not complete successfully. The amber steps above show what went wrong.",
                                             "Il task non \u00e8 stato completato. I passi arancioni qui sopra mostrano cosa \u00e8 andato storto.")
                         : KIVEditor::UiText("The task did not complete successfully. See the result above.",
                                             "Il task non \u00e8 stato completato. Vedi il risultato qui sopra."));
    }
    if (PendingGuide)
    {
        PrintPendingGuide(bCompleted);
    }
    // bBusy clears before the queue is scheduled, so RunNextQueued's loop can start the next
    // request.
    bBusy = false;
    if (!bCompleted && Task.Tab && Task.TurnIndex >= 0 && Task.TurnIndex < int32(Task.Tab->Conversation.turns.size()))
    {
        AppendRetryCard(Task.Tab, Task.Tab->Conversation.turns[Task.TurnIndex], true, TaskFailureText());
    }
    TakeSessionsBack();
    ScrollToLatest();
    RefreshChanges();
    RefreshTabStrip();
    if (QueuedRequests.empty())
    {
        return;
    }
    if (!bCompleted)
    {
        // A failure pauses the remaining queue. A completed run schedules the next request after
        // QueueStepSeconds unless the queue is paused.
        PauseQueueAfterFailure();
    }
    else if (!bQueuePaused)
    {
        RegisterActiveTimer(QueueStepSeconds, FWidgetActiveTimerDelegate::CreateSP(SharedThis(this), &SKIVPanel::RunNextQueued));
    }
    RefreshQueueView();
}

void SKIVPanel::PauseQueueAfterFailure()
{
    bQueuePaused = true;
    AppendNotice(KIVEditor::UiText(
        "The queued requests are paused because this task did not complete. Press Resume above the composer to run them, or remove them.",
        "Le richieste in coda sono in pausa perch\u00e9 questo task non \u00e8 stato completato. Premi Riprendi sopra il composer per eseguirle, oppure toglile."));
}

void SKIVPanel::EndTurn(int32 EndState)
{
    // Only the first end state sticks; later calls return early, so a FinishTask after StopTask
    // leaves a Stopped turn as it is.
    const TSharedPtr<FKIVRunView> View = Task.View;
    if (!View || View->EndState != KIVRunEnd::None)
    {
        return;
    }
    View->EndState = EndState;
    // A negative ElapsedSeconds means the clock is still running; it is frozen here at the end
    // time.
    if (View->ElapsedSeconds < 0.0)
    {
        View->ElapsedSeconds = FPlatformTime::Seconds() - View->StartSeconds;
    }
    KIVEditor::StopSubAgents(View->SubAgents);
    for (const TSharedPtr<FKIVRunStep>& Step : View->Steps)
    {
        if (Step->State == EKIVStepState::Running)
        {
            Step->State = EKIVStepState::NoResult;
        }
    }
    for (const TSharedPtr<FKIVActivityGroup>& Group : View->Groups)
    {
        Group->bClosed = true;
        // Groups close, and a group stays expanded only when the run did not complete and the
        // group holds a failed or notice step.
        Group->bExpanded = EndState != KIVRunEnd::Completed
                           && std::any_of(Group->Steps.begin(), Group->Steps.end(), [](const TSharedPtr<FKIVRunStep>& Step) {
                                  return KIVEditor::IsFailedOrNotice(*Step);
                              });
    }
    Task.CurrentGroup.reset();
    Task.CurrentGroupBox.reset();
    RefreshSubAgentList();
}

void SKIVPanel::StopTask()
{
    // A stopped guide run makes no guide.
    PendingGuide.reset();
    // A running cloud run is only asked to stop. bBusy stays true and the turn stays open, while
    // the queue is paused meanwhile.
    if (Runner && Runner->bRunning && SameText(Runner->Provider, "cloud"))
    {
        // A cloud run ends its current action first; the tick ends the task when the runner stops.
        Runner->Stop();
        bQueuePaused = true;
        StatusText = "Stopping";
        AppendNotice(KIVEditor::UiText(
            "Stopping after the current action. No further editor tools will start.",
            "Arresto al termine dell'operazione corrente. Non verranno avviati altri strumenti nell'editor."));
        RefreshQueueView();
        return;
    }
    if (Runner)
    {
        Runner->Stop();
    }
    // Other providers stop at once, and the task ends here as Stopped without going through
    // FinishTask.
    bBusy = false;
    if (!QueuedRequests.empty())
    {
        bQueuePaused = true;
        RefreshQueueView();
    }
    StatusText = "Stopped";
    if (Task.CompletedFlag)
    {
        *Task.CompletedFlag = false;
    }
    EndTurn(KIVRunEnd::Stopped);
    TakeSessionsBack();
    RefreshChanges();
    RefreshTabStrip();
}

void SKIVPanel::PauseTask()
{
    // Does nothing unless a task is running with a valid turn index.
    if (!bBusy || !Task.Tab || Task.TurnIndex < 0 || Task.TurnIndex >= int32(Task.Tab->Conversation.turns.size()))
    {
        return;
    }
    // The turn and tab are copied before StopTask, so the retry card can be built from them
    // afterwards.
    const FKIVConversationTurn Turn = Task.Tab->Conversation.turns[Task.TurnIndex];
    const TSharedPtr<FKIVChatTab> Tab = Task.Tab;
    StopTask();
    StatusText = "Paused";
    // Pausing adds a retry card with no failure text.
    AppendRetryCard(Tab, Turn, false, FString());
}

FString SKIVPanel::TaskProgressText(const TSharedPtr<FKIVRunView>& View) const
{
    if (!View)
    {
        return FString();
    }
    // Uses the frozen elapsed time once it is set, otherwise the live clock, and never goes below
    // zero. The result joins state, step summary, duration and the model, when known, with middle
    // dots.
    const double Elapsed = std::max(0.0, View->ElapsedSeconds >= 0.0 ? View->ElapsedSeconds
                                                                      : FPlatformTime::Seconds() - View->StartSeconds);
    FString Text = KIVEditor::TurnStateLabel(*View) + " \u00b7 " + KIVEditor::StepSummary(*View) + " \u00b7 " + KIVEditor::DurationText(Elapsed);
    if (!View->Model.empty())
    {
        Text += " \u00b7 " + View->Model;
    }
    return Text;
}
