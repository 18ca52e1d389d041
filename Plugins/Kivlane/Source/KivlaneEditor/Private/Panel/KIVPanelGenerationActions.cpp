// What the content generation card's controls do: the ComfyUI address, the job time-out, the paid and
// cloud switches, the API keys and the check of the local backends.
#include "Core/Text/Str.h"
#include "Generation/KIVGenerationProviders.h"
#include "Generation/KIVGenerationSettings.h"
#include "Panel/SKIVPanel.h"

namespace
{
    // Loads generation.json, applies Change and writes the whole record back; the save error, else
    // empty.
    FString EditGeneration(const TFunction<void(FKIVGenerationSettings&)>& Change)
    {
        // Load, change, save: each control rewrites the whole record, so every field it does not
        // touch is kept as loaded.
        FKIVGenerationSettings Generation = KIVEditor::LoadGenerationSettings();
        Change(Generation);
        FString Error;
        // An empty string means the save succeeded.
        return KIVEditor::SaveGenerationSettings(Generation, Error) ? FString() : Error;
    }

    // Trimmed, every leading and trailing "/" removed.
    FString CleanAddress(const FString& Typed)
    {
        const FString Trimmed = Str::TrimStartAndEnd(Typed);
        const size_t First = Trimmed.find_first_not_of('/');
        if (First == FString::npos)
        {
            return FString();
        }
        // The substring runs from the first to the last non-slash character, inclusive.
        return Trimmed.substr(First, Trimmed.find_last_not_of('/') - First + 1);
    }
}

void SKIVPanel::SaveComfyAddress(const FString& Typed)
{
    const FString Address = CleanAddress(Typed);
    // An empty address is accepted and clears the setting; a non-empty one that IsLocalComfyUrl
    // rejects is not saved.
    if (!Address.empty() && !KIVEditor::IsLocalComfyUrl(Address))
    {
        ShowSettingsResult(KIVEditor::UiText("Only a ComfyUI on this computer (http://127.0.0.1:port) counts as local.",
                                             "Conta come locale solo un ComfyUI su questo computer (http://127.0.0.1:porta)."));
        return;
    }
    const FString Error = EditGeneration([&Address](FKIVGenerationSettings& Generation) { Generation.ComfyUrl = Address; });
    // On success the user is told to run the backend check, since the address was stored without
    // being tried.
    ShowSettingsResult(Error.empty() ? KIVEditor::UiText("Saved. Press Check local backends.", "Salvato. Premi Verifica backend locali.")
                                     : Error);
}

void SKIVPanel::SetGenerationTimeout(int32 Minutes)
{
    // Minutes are stored as given, with no range check here; on success ShowSettingsResult
    // receives an empty string.
    ShowSettingsResult(EditGeneration([Minutes](FKIVGenerationSettings& Generation) { Generation.TimeoutMinutes = Minutes; }));
}

void SKIVPanel::SetAllowExternal(bool bAllow)
{
    ShowSettingsResult(EditGeneration([bAllow](FKIVGenerationSettings& Generation) { Generation.bAllowExternal = bAllow; }));
}

void SKIVPanel::SetAllowCloud(bool bAllow)
{
    ShowSettingsResult(EditGeneration([bAllow](FKIVGenerationSettings& Generation) { Generation.bAllowCloud = bAllow; }));
}

void SKIVPanel::SaveGenerationKey(const FString& ProviderId, const FString& DisplayName, const FString& Key)
{
    FString Error;
    // On failure only the error is shown and nothing else changes.
    if (!KIVEditor::SaveGenerationApiKey(ProviderId, Key, Error))
    {
        ShowSettingsResult(Error);
        return;
    }
    ShowSettingsResult(DisplayName + KIVEditor::UiText(": key saved, encrypted for this Windows user.",
                                                       ": chiave salvata, cifrata per questo utente Windows."));
}

void SKIVPanel::RemoveGenerationKey(const FString& ProviderId, const FString& DisplayName)
{
    FString Error;
    // On failure only the error is shown.
    if (!KIVEditor::RemoveGenerationApiKey(ProviderId, Error))
    {
        ShowSettingsResult(Error);
        return;
    }
    ShowSettingsResult(DisplayName + KIVEditor::UiText(": key removed. Revoke it on the service's website too if you no longer use it.",
                                                       ": chiave rimossa. Se non la usi pi\u00f9, revocala anche sul sito del servizio."));
}

void SKIVPanel::CheckLocalBackends()
{
    ShowSettingsResult(KIVEditor::UiText("Checking ComfyUI and Quorvane\u2026", "Verifica di ComfyUI e Quorvane\u2026"));
    // A weak pointer, so a probe that finishes after the panel is gone does nothing and does not
    // keep the panel alive.
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    KIVEditor::ProbeLocalBackends([WeakPanel](const FString& Summary) {
        if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
        {
            Panel->OnLocalBackendsChecked(Summary);
        }
    });
}

void SKIVPanel::OnLocalBackendsChecked(const FString& Summary)
{
    // An empty summary means no backend replied, so a fixed message is shown instead of a blank
    // line.
    ShowSettingsResult(Summary.empty() ? KIVEditor::UiText("No local backend answered.", "Nessun backend locale ha risposto.") : Summary);
}
