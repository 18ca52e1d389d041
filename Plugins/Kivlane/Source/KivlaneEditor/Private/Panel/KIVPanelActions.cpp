// What the transcript's and the composer's buttons do to tasks, conversations and the queue.
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Panel/SKIVPanel.h"
#include "UI/Framework/Dialogs/MessageDialog.h"
#include "UI/Widgets/SComboButton.h"

namespace
{
    // Length of the original prompt shown in the label of a retried or resumed request.
    constexpr int32 DisplayChars = 300;
    // Cap on the failure text put into a retry prompt, so a long error log does not swamp the
    // request.
    constexpr int32 FailureChars = 4000;

    FString RetryPrompt(const FString& FailureText, const FString& Request)
    {
        // The failure comes first, then the instructions, with the original request placed last.
        return "The previous attempt at this task did not complete. What went wrong:\n" + Str::Left(FailureText, FailureChars)
               + "\n\nBefore trying again, read that error and the log, find its cause and fix it; never repeat the same action "
                 "unchanged. Then check what is already done in the project and finish the remaining work of the original request:\n"
               + Request;
    }

    FString ResumePrompt(const FString& Request)
    {
        return "Resume this task, which the user paused. First check what is already done: the steps of this conversation and "
               "the actual assets (an edit may have been interrupted halfway, so inspect before continuing). Then finish the "
               "remaining work of the original request:\n"
               + Request;
    }
}

// Builds a fresh request from a past turn, reusing its mode and provider. An empty agents value
// becomes "auto". Each call takes a new id from NextRequestId.
void SKIVPanel::RetryOrResumeTurn(const TWeakPtr<FKIVChatTab>& WeakTab, const FKIVConversationTurn& Turn, bool bRetry,
                                  const FString& FailureText)
{
    FKIVQueuedRequest Request;
    Request.Id = ++NextRequestId;
    Request.Mode = Turn.mode;
    Request.Provider = Turn.provider;
    Request.Agents = Turn.agents.empty() ? FString("auto") : Turn.agents;
    Request.Tab = WeakTab;
    const FString Prefix = bRetry ? KIVEditor::UiText("\u21bb Retry: ", "\u21bb Riprova: ")
                                  : KIVEditor::UiText("\u25b7 Resume: ", "\u25b7 Riprendi: ");
    // The label holds only the prefix and the first 300 characters, while Prompt carries the full
    // wrapped request.
    Request.DisplayText = Prefix + Str::Left(Turn.prompt, DisplayChars);
    Request.Prompt = bRetry ? RetryPrompt(FailureText, Turn.prompt) : ResumePrompt(Turn.prompt);
    // While a task runs, the request waits at the end of the queue; otherwise it starts at once.
    if (bBusy)
    {
        QueuedRequests.push_back(Request);
        RefreshQueueView();
        return;
    }
    StartRequest(Request);
}

bool SKIVPanel::DeleteConversation(const FString& Id, const TWeakPtr<SComboButton>& Menu)
{
    // The headless path skips the confirmation dialog. Declining it returns false before anything
    // is deleted.
    if (!bHeadless)
    {
        const FText Question = FText::FromString(KIVEditor::UiText("Delete this conversation from the history?",
                                                                   "Eliminare questa conversazione dalla cronologia?"));
        if (FMessageDialog::Open(EAppMsgType::YesNo, Question) != EAppReturnType::Yes)
        {
            return false;
        }
    }
    if (!KIVEditor::DeleteConversation(Id))
    {
        // The file stays, so its tabs and its history row stay too, and the user learns why.
        AppendNotice(KIVEditor::UiText("The conversation could not be deleted: its file is in use or read-only.",
                                       "Impossibile eliminare la conversazione: il suo file \u00e8 in uso o di sola lettura."));
        return false;
    }
    // Iterating over a copy means closing tabs inside the loop never alters the array being
    // walked.
    const TArray<TSharedPtr<FKIVChatTab>> Snapshot = Tabs;
    for (const TSharedPtr<FKIVChatTab>& Tab : Snapshot)
    {
        // Every tab showing this conversation is closed, not just the first one found.
        if (KIVEditor::SameConversationId(Tab->Conversation.id, Id))
        {
            // Without turns the tab is never written again nor listed in tabs.state.
            Tab->Conversation.turns.clear();
            CloseTab(Tab);
        }
    }
    // The history menu is closed only if it still exists.
    if (const TSharedPtr<SComboButton> Pinned = Menu.lock())
    {
        Pinned->SetIsOpen(false);
    }
    return true;
}

FReply SKIVPanel::OnSendClicked()
{
    // The send button acts as stop only when a task is running in the active tab and the composer
    // is empty. In every other case it submits.
    if (bBusy && RunningTab && RunningTab == ActiveTab && !HasComposerText())
    {
        StopTask();
        AppendNotice(KIVEditor::UiText(
            "Task stopped. Changes already made are not undone: use the checkpoint list below or Settings \u203a Project \u203a Restore last checkpoint.",
            "Task fermato. Le modifiche gi\u00e0 fatte restano: usa l'elenco dei checkpoint qui sotto o Impostazioni \u203a Progetto \u203a Ripristina l'ultimo checkpoint."));
        return FReply::Handled();
    }
    SubmitRequest();
    return FReply::Handled();
}

void SKIVPanel::ResumeQueue()
{
    bQueuePaused = false;
    if (!bBusy)
    {
        // A zero-period active timer runs RunNextQueued on a later tick instead of inside this
        // call. While busy, nothing is scheduled here.
        RegisterActiveTimer(0.f, FWidgetActiveTimerDelegate::CreateSP(SharedThis(this), &SKIVPanel::RunNextQueued));
    }
    RefreshQueueView();
}

void SKIVPanel::RemoveQueuedRequest(int32 RequestId)
{
    // Removes every queued request with that id. An unknown id removes nothing, but the view is
    // still refreshed.
    std::erase_if(QueuedRequests, [RequestId](const FKIVQueuedRequest& Request) { return Request.Id == RequestId; });
    RefreshQueueView();
}
