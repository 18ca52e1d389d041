// Turns what the user wrote in the composer into a request: composes the prompt, refuses what is too
// large, hands "/RC" to Remote Control, and starts the request or queues it behind the running task.
#include "Core/Text/Str.h"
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
}
