// What the project and Blender cards' controls do: protected mode, undoing the last Agent task and the
// Blender link.
#include "Bridge/KIVBridgeInfo.h"
#include "Bridge/KIVSettings.h"
#include "Context/KIVWholeRestore.h"
#include "Generation/KIVBlenderInstalls.h"
#include "Panel/SKIVPanel.h"
#include "Placeholders/KIVRunnerPlaceholders.h"
#include "Placeholders/KIVSettingsPageServices.h"
#include "UI/Framework/Dialogs/MessageDialog.h"

// Reads the stored bridge record, changes only the protected-mode flag and writes the record back.
// Every outcome, success or failure, is reported through ShowSettingsResult.
void SKIVPanel::SetProtectedMode(bool bProtected)
{
    FKIVBridgeInfo Stored;
    if (!KIVEditor::LoadBridgeJson(Stored))
    {
        // Without a usable record there is nothing the next start would read: say so rather than
        // promise a restart that changes nothing.
        ShowSettingsResult(KIVEditor::UiText("Protected mode could not be saved: bridge.json is missing or invalid.",
                                             "Impossibile salvare la modalit\u00e0 protetta: bridge.json manca o non \u00e8 valido."));
        return;
    }
    // Every other field is written back exactly as it was loaded.
    Stored.bProtectedMode = bProtected;
    FString Error;
    if (!Stored.SaveBridgeJson(&Error))
    {
        // The save's own error text follows the fixed prefix, so the cause reaches the user.
        ShowSettingsResult(KIVEditor::UiText("Protected mode could not be saved: ", "Impossibile salvare la modalit\u00e0 protetta: ") +
                           Error);
        return;
    }
    ShowSettingsResult(KIVEditor::UiText("Restart Unreal to apply protected mode.", "Riavvia Unreal per applicare la modalit\u00e0 protetta."));
}

// Anything but Yes in the dialog leaves the project untouched. Only a failure is reported here;
// the dialog text describes what happens on success.
void SKIVPanel::UndoLastAgentTask(const FString& RunDir)
{
    const FText Question = FText::FromString(KIVEditor::UiText(
        "Undo the last Agent task? Unreal closes (you can save first), the project files go back to the checkpoint, then "
        "Unreal reopens. Files changed after the task stop the restore.",
        "Annullare l'ultimo task dell'Agente? Unreal si chiude (puoi salvare prima), i file del progetto tornano al checkpoint e "
        "poi Unreal si riapre. Se dei file sono cambiati dopo il task, il ripristino si ferma."));
    if (FMessageDialog::Open(EAppMsgType::YesNo, Question) != EAppReturnType::Yes)
    {
        return;
    }
    FString Error;
    if (!KIVEditor::RestoreWholeCheckpoint(RunDir, Error))
    {
        // RestoreWholeCheckpoint's error text is shown as it is, with no prefix.
        ShowSettingsResult(Error);
    }
}

// The progress message shows at once. The final message comes through the callback, which holds
// only a weak pointer so a closed panel is skipped. The success flag is ignored: the message is
// shown either way.
void SKIVPanel::LinkBlender(const FKIVBlenderInstall& Install)
{
    ShowSettingsResult(KIVEditor::UiText("Installing the Blender bridge\u2026", "Installazione del collegamento con Blender\u2026"));
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    KIVEditor::InstallBlenderBridge(Install, [WeakPanel](bool, const FString& Message) {
        if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
        {
            Panel->ShowSettingsResult(Message);
        }
    });
}

// A true result from StartBlenderWithBridge is reported as starting; a false one as already
// running.
void SKIVPanel::StartBlender()
{
    ShowSettingsResult(KIVEditor::StartBlenderWithBridge() ? KIVEditor::UiText("Blender is starting.", "Blender si sta avviando.")
                                                           : KIVEditor::UiText("Blender is already running.", "Blender \u00e8 gi\u00e0 in esecuzione."));
}

// Whatever UnlinkBlenderBridge writes into Error is what the settings result shows.
void SKIVPanel::UnlinkBlender()
{
    FString Error;
    KIVEditor::UnlinkBlenderBridge(Error);
    ShowSettingsResult(Error);
}
