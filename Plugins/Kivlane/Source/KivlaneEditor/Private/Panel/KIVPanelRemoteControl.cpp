// Remote Control: the active conversation handed to a Claude Code session the user drives from other
// devices, started in a window of its own. The session is reachable from outside this machine and
// works in the project with the editor's tools, so the user confirms it separately every time.
#include "Bridge/KIVSettings.h"
#include "Core/Json/JsonObject.h"
#include "Panel/SKIVPanel.h"
#include "Runner/KIVRemoteControl.h"
#include "UI/Framework/Dialogs/MessageDialog.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"

namespace
{
    const char* const ClaudeCodeOnTheWeb = "https://claude.ai/code";

    // Only a Yes answer starts Remote Control. Any other result of the dialog is treated as a
    // refusal.
    bool ConfirmRemoteControl()
    {
        const FString Question = KIVEditor::UiText(
            "Start Remote Control? Anyone signed in to your Claude account can then drive this conversation from a "
            "phone or the web, and the agent works in this project: it may edit files and use the editor's tools, "
            "anything else asks first. Close its window to end it.",
            "Avviare il Remote Control? Chiunque sia collegato al tuo account Claude potr\u00e0 guidare questa conversazione "
            "dal telefono o dal web, e l'agente lavora in questo progetto: può modificare file e usare gli strumenti "
            "dell'editor, per il resto chiede prima. Chiudi la sua finestra per terminarlo.");
        return FMessageDialog::Open(EAppMsgType::YesNo, FText::FromString(Question)) == EAppReturnType::Yes;
    }

    FString StartedNotice()
    {
        return KIVEditor::UiText(
            FString("Remote Control started in a new window, with this conversation and every Kivlane skill. Open the Claude "
                    "app on your phone (Code) or ") +
                ClaudeCodeOnTheWeb +
                " and pick the \"Kivlane\" session, or open the link shown in that window. Keep Unreal open while you work "
                "remotely, and don't send from this tab until you close that window: then continue here in Agent mode and "
                "the conversation includes what you did from the phone.",
            FString("Remote Control avviato in una nuova finestra, con questa conversazione e tutte le skill di Kivlane. Apri "
                    "l'app Claude sul telefono (Code) o ") +
                ClaudeCodeOnTheWeb +
                " e scegli la sessione \"Kivlane\", oppure apri il link mostrato in quella finestra. Tieni Unreal aperto mentre "
                "lavori da remoto e non inviare da questa scheda finch\u00e9 non chiudi quella finestra: poi continua qui in "
                "modalit\u00e0 Agente e la conversazione include quello che hai fatto dal telefono.");
    }
}

void SKIVPanel::OpenRemoteControl()
{
    // Without an active tab there is no conversation to hand over.
    if (bHeadless || !ActiveTab || !ConfirmRemoteControl())
    {
        return;
    }
    FKIVConversation& Conversation = ActiveTab->Conversation;
    FString Session;
    // Passes any stored "claude" session id to StartRemoteControl. The id stays empty when the
    // conversation has no sessions object or no such field.
    if (Conversation.sessions)
    {
        Conversation.sessions->TryGetStringField("claude", Session);
    }
    FString SessionInUse;
    FString Message;
    if (!KIVEditor::StartRemoteControl(Session, SessionInUse, Message))
    {
        // If the start fails, only StartRemoteControl's message is shown. The conversation, its
        // sessions and the composer stay unchanged.
        AppendNotice(Message);
        return;
    }
    // The sessions object is created only after a successful start, and only if the conversation
    // has none yet.
    if (!Conversation.sessions)
    {
        Conversation.sessions = MakeShared<FJsonObject>();
    }
    // The session id the start reports in SessionInUse replaces any id stored before.
    Conversation.sessions->SetStringField("claude", SessionInUse);
    // A conversation with no turns is given the "Remote Control" title. One that already has turns
    // keeps its title.
    if (Conversation.turns.empty())
    {
        Conversation.title = "Remote Control";
    }
    if (ComposerBox)
    {
        ComposerBox->SetText(FText());
    }
    // The conversation is touched before the tab strip is refreshed, so the strip shows the
    // updated conversation.
    TouchConversation(ActiveTab);
    RefreshTabStrip();
    AppendNotice(StartedNotice());
}
