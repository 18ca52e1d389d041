// Every change the panel makes to settings.json, and the model and effort choices per provider.
#include "Bridge/KIVModels.h"
#include "Core/Text/Str.h"
#include "Panel/SKIVPanel.h"

namespace
{
    bool Is(const FString& Provider, const char* Id)
    {
        return Str::Equals(Provider, Id, ESearchCase::IgnoreCase);
    }
}

bool SKIVPanel::EditSettings(const TFunction<void(FKIVSettings&)>& Change)
{
    FKIVSettings Edited = bHeadless ? Settings : KIVEditor::LoadUserSettings();
    Change(Edited);
    FString Error;
    if (!bHeadless && !KIVEditor::SaveUserSettings(Edited, &Error))
    {
        // The pickers must show what the file holds: the cache keeps the file's content.
        Settings = KIVEditor::LoadUserSettings();
        SettingsMessage = KIVEditor::UiText("The settings could not be saved: ", "Impossibile salvare le impostazioni: ") + Error;
        return false;
    }
    Settings = Edited;
    return true;
}

void SKIVPanel::SetEffort(const FString& Effort)
{
    const FString Current = Provider;
    EditSettings([&Current, &Effort](FKIVSettings& Edited) {
        if (Is(Current, "codex"))
        {
            Edited.CodexEffort = Effort;
        }
        else if (Is(Current, "claude"))
        {
            Edited.ClaudeEffort = Effort;
        }
    });
}

void SKIVPanel::SetModel(const FString& Model)
{
    const FString Current = Provider;
    EditSettings([&Current, &Model](FKIVSettings& Edited) {
        if (Is(Current, "codex"))
        {
            Edited.CodexModel = Model.empty() ? FString("gpt-6-astra") : Model;
            Edited.CodexEffort = KIVEditor::ResolveEffortForModel(Current, Edited.CodexModel, Edited.CodexEffort);
        }
        else if (Is(Current, "gemini"))
        {
            Edited.GeminiModel = Model;
        }
        else
        {
            Edited.ClaudeModel = Model;
            Edited.ClaudeEffort = KIVEditor::ResolveEffortForModel(Current, Model, Edited.ClaudeEffort);
            if (Model.empty())
            {
                Edited.bClaudeRecommendedOff = false;
            }
        }
    });
}

FString SKIVPanel::CurrentEffort() const
{
    const FString Resolved = KIVEditor::ResolveEffortForModel(Provider, KIVEditor::ModelSettingForProvider(Settings, Provider),
                                                              KIVEditor::EffortSettingForProvider(Settings, Provider));
    if (!Resolved.empty())
    {
        return Resolved;
    }
    if (Is(Provider, "claude")
        && (KIVEditor::UsesRecommendedClaudeModel(Settings) || KIVEditor::ModelSettingForProvider(Settings, "claude").empty()))
    {
        return "high";
    }
    return FString();
}
