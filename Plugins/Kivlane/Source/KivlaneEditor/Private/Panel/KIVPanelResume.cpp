// After a restart build or a crash reopened the editor, the interrupted request is resumed in its own
// conversation, or a notice says why it cannot be.
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Panel/SKIVPanel.h"
#include "Placeholders/KIVModuleServices.h"
#include "Placeholders/KIVRestartRecords.h"

namespace
{
    // Busy ticks the check waits for a running task before it gives up on resuming.
    constexpr int32 MaxResumeWaitTicks = 20;
    // At most this many characters of the original prompt follow the prefix in the resumed
    // request's displayed text.
    constexpr int32 DisplayChars = 300;

    struct FInterruptedTurn
    {
        FString ConversationId;
        FKIVConversationTurn Turn;
    };

    // The last stored turn that ran RunId.
    TOptional<FInterruptedTurn> FindInterruptedTurn(const FString& RunId)
    {
        // An empty run id returns nothing, so turns that have no run recorded are never matched.
        TOptional<FInterruptedTurn> Found;
        if (RunId.empty())
        {
            return Found;
        }
        // Searches every stored conversation. A later match overwrites an earlier one, so the last
        // matching turn in load order wins.
        for (const FKIVConversation& Conversation : KIVEditor::LoadConversations())
        {
            for (const FKIVConversationTurn& Turn : Conversation.turns)
            {
                if (Str::Equals(Turn.run, RunId, ESearchCase::IgnoreCase))
                {
                    Found = FInterruptedTurn{Conversation.id, Turn};
                }
            }
        }
        return Found;
    }
}

// Opens the conversation first. If no tab ends up active with that id, it returns before showing
// any notice or starting a request.
void SKIVPanel::ResumeInterruptedTurn(const FString& ConversationId, const FKIVConversationTurn& Turn,
                                      const FString& Notice, const FString& DisplayPrefix, const FString& Prompt)
{
    OpenConversation(ConversationId);
    if (!ActiveTab || !KIVEditor::SameConversationId(ActiveTab->Conversation.id, ConversationId))
    {
        return;
    }
    AppendNotice(Notice);
    FKIVQueuedRequest Request;
    Request.Id = ++NextRequestId;
    // The bubble shows the prefix plus the start of the original prompt, while Prompt carries the
    // composed resume note that is actually sent.
    Request.DisplayText = DisplayPrefix + Str::Left(Turn.prompt, DisplayChars);
    Request.Prompt = Prompt;
    Request.Mode = Turn.mode;
    Request.Provider = Turn.provider;
    // A turn stored without agents is resumed with "auto".
    Request.Agents = Turn.agents.empty() ? FString("auto") : Turn.agents;
    Request.Tab = ActiveTab;
    StartRequest(Request);
}

bool SKIVPanel::CanResumeNow() const
{
    // Resuming needs an idle panel, and outside headless mode it also needs a version that is not
    // below the minimum.
    return !bBusy && (bHeadless || !KIVEditor::IsBelowMinimumVersion());
}

EActiveTimerReturnType SKIVPanel::ResumeAfterRestart(double, float)
{
    // While a task runs, the timer keeps going until the wait counter reaches MaxResumeWaitTicks.
    // After that it proceeds anyway, and CanResumeNow turns the still-busy case into a notice.
    if (bBusy && ++ResumeWaitTicks < MaxResumeWaitTicks)
    {
        return EActiveTimerReturnType::Continue;
    }
    // A rebuild continuation takes priority. When one is found, the crash record is not looked at
    // in this call.
    if (ResumeAfterRebuild())
    {
        return EActiveTimerReturnType::Stop;
    }
    FKIVCrashResume Crash;
    if (!KIVEditor::TakeCrashResume(Crash))
    {
        return EActiveTimerReturnType::Stop;
    }
    // The reason is either empty or " (cause)", appended to each crash notice.
    const FString Reason = Crash.Cause.empty() ? FString() : " (" + Crash.Cause + ")";
    const FString Reopened = KIVEditor::UiText("Unreal was reopened after a crash", "Unreal \u00e8 stato riaperto dopo un crash") + Reason + ". ";
    const TOptional<FInterruptedTurn> Interrupted = FindInterruptedTurn(Crash.RunId);
    // No stored turn ran the crashed run id, so no task was interrupted and the user is pointed to
    // kiv_crash instead.
    if (!Interrupted)
    {
        AppendNotice(Reopened + KIVEditor::UiText("The AI was not working on a task. Ask it to read kiv_crash for the cause.",
                                                  "L'AI non stava lavorando a un task. Chiedile di leggere kiv_crash per la causa."));
        return EActiveTimerReturnType::Stop;
    }
    if (!CanResumeNow())
    {
        AppendNotice(Reopened + KIVEditor::UiText("Resume the interrupted task from its conversation when Kivlane is ready.",
                                                  "Riprendi il task interrotto dalla sua chat quando Kivlane \u00e8 pronto."));
        return EActiveTimerReturnType::Stop;
    }
    ResumeInterruptedTurn(Interrupted->ConversationId, Interrupted->Turn,
                          KIVEditor::UiText("Unreal crashed while the AI was working and was reopened",
                                            "Unreal \u00e8 andato in crash mentre l'AI lavorava ed \u00e8 stato riaperto")
                              + Reason
                              + KIVEditor::UiText(". The AI resumes the task with the crash diagnosis.",
                                                  ". L'AI riprende il task con la diagnosi del crash."),
                          KIVEditor::UiText("\u27f3 Resume after crash: ", "\u27f3 Ripresa dopo il crash: "),
                          KIVEditor::BuildCrashResumeNote(Crash, Interrupted->Turn.prompt));
    return EActiveTimerReturnType::Stop;
}

// Returns true whenever a continuation was taken, even if only a notice could be shown, so
// ResumeAfterRestart stops its timer.
bool SKIVPanel::ResumeAfterRebuild()
{
    FKIVCppRebuildContinuation Continuation;
    if (!KIVEditor::TakeCppRebuildContinuation(Continuation))
    {
        return false;
    }
    const TOptional<FInterruptedTurn> Interrupted = FindInterruptedTurn(Continuation.RunId);
    if (!Interrupted || !CanResumeNow())
    {
        AppendNotice(Continuation.StatusLine + ". "
                     + KIVEditor::UiText("Resume the task from its conversation when Kivlane is ready.",
                                         "Riprendi il task dalla sua chat quando Kivlane \u00e8 pronto."));
        return true;
    }
    // The prompt sent to the AI is the continuation's agent message followed by the original
    // request.
    ResumeInterruptedTurn(Interrupted->ConversationId, Interrupted->Turn,
                          Continuation.StatusLine
                              + KIVEditor::UiText(". The AI resumes the task with the build result.",
                                                  ". L'AI riprende il task con il risultato della compilazione."),
                          KIVEditor::UiText("\u27f3 Resume after the build: ", "\u27f3 Ripresa dopo la compilazione: "),
                          Continuation.AgentMessage + "\n\nOriginal request:\n" + Interrupted->Turn.prompt);
    return true;
}
