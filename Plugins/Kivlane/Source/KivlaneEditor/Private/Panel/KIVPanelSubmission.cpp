// Turns what the user wrote in the composer into a request: composes the prompt, refuses what is too
// large, hands "/RC" to Remote Control, and starts the request or queues it behind the running task.
#include "Context/KIVEditorContext.h"
#include "Core/Text/Str.h"
#include "Panel/KIVChatTab.h"
#include "Panel/KIVComposerLabels.h"
#include "Panel/KIVRequestPrompt.h"
#include "Panel/KIVTheme.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"

bool SKIVPanel::CanSend() const
{
    return !bBusy && (HasComposerText() || !ImageAttachments.empty());
}

EKIVSendFace SKIVPanel::SendFace() const
{
    return KIVEditor::ChooseSendFace(bBusy, RunningTab && RunningTab == ActiveTab, HasComposerText(), !ImageAttachments.empty());
}

void SKIVPanel::ClearComposer()
{
    if (ComposerBox)
    {
        ComposerBox->SetText(FText());
    }
    ImageAttachments.clear();
    RefreshAttachmentStrip();
    MentionTargets.clear();
    // Autopilot's instruction goes with the line it wrote, which has now left the composer.
    PendingAutopilotInstruction.clear();
    PendingAutopilotLine.clear();
}

void SKIVPanel::SubmitRequest()
{
    if (!ComposerBox || !ActiveTab)
    {
        return;
    }
    const FString Text = Str::TrimStartAndEnd(ComposerBox->GetText().ToString());
    if (Text.empty() && ImageAttachments.empty())
    {
        return;
    }
    if (KIVEditor::IsRemoteControlCommand(Text))
    {
        if (!bBusy)
        {
            OpenRemoteControl();
        }
        return;
    }
    FKIVRequestPromptParts Parts;
    Parts.Text = Text;
    Parts.MentionBlock = BuildMentionContext(Text);
    Parts.ContextBlock = bHeadless ? FString() : KIVEditor::FormatEditorContextBlock(KIVEditor::CaptureEditorContext());
    // The instruction stays pending until the request leaves the composer, so a refused start or a
    // refused size keeps the next try an Autopilot run.
    Parts.AutopilotInstruction = AutopilotInstructionFor(Text);
    Parts.bRevisePlan = Str::EqualsIgnoreCase(Mode, "plan");
    Parts.PlanText = ActiveTab->PlanText;
    Parts.PlanVersion = ActiveTab->PlanVersion;
    const FString Prompt = KIVEditor::ComposeRequestPrompt(Parts);
    if (KIVEditor::IsRequestTooLarge(Prompt))
    {
        AppendNotice(KIVEditor::UiText("This request is too large. Split it into smaller tasks.",
                                       "Questa richiesta \u00e8 troppo grande. Dividila in task pi\u00f9 piccoli."));
        return;
    }
    FKIVQueuedRequest Request;
    Request.Id = ++NextRequestId;
    Request.DisplayText = Text;
    Request.Prompt = Prompt;
    Request.Mode = Mode;
    Request.Agents = KIVEditor::IsEditMode(Mode) ? Agents : FString("auto");
    Request.Provider = Provider;
    Request.ImagePaths = ImageAttachments;
    Request.Tab = ActiveTab;
    if (bBusy)
    {
        QueuedRequests.push_back(Request);
        ClearComposer();
        RefreshQueueView();
        return;
    }
    // A refused start has shown its notice; the composer keeps everything for another try.
    if (StartRequest(Request))
    {
        ClearComposer();
    }
}
