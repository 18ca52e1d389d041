// Every change the panel makes to settings.json, and the model and effort choices per provider.
#include "Bridge/KIVModels.h"
#include "Core/Text/Str.h"
#include "Panel/SKIVPanel.h"

namespace
{
    // Provider ids compare without regard to case, so "Codex" matches "codex".
    bool Is(const FString& Provider, const char* Id)
    {
        return Str::Equals(Provider, Id, ESearchCase::IgnoreCase);
    }
}

// Applies Change to a copy of the settings and returns whether the change was kept. In headless
// mode the copy starts from the cached Settings and nothing is written. Otherwise it starts from
// the user settings file, so the edit lands on what the file holds now rather than on a stale
// cache, and is then saved.
bool SKIVPanel::EditSettings(const TFunction<void(FKIVSettings&)>& Change)
{
    FKIVSettings Edited = bHeadless ? Settings : KIVEditor::LoadUserSettings();
    Change(Edited);
    FString Error;
    if (!bHeadless && !KIVEditor::SaveUserSettings(Edited, &Error))
    {
        // The pickers must show what the file holds: the cache keeps the file's content.
        Settings = KIVEditor::LoadUserSettings();
        // The caller decides whether to rebuild the page so this message appears.
        SettingsMessage = KIVEditor::UiText("The settings could not be saved: ", "Impossibile salvare le impostazioni: ") + Error;
        return false;
    }
    // A success leaves any earlier SettingsMessage in place.
    Settings = Edited;
    return true;
}

// Only the codex and claude ids store an effort; any other provider leaves Settings unchanged.
void SKIVPanel::ApplyEffortChoice(FKIVSettings& Settings, const FString& Provider, const FString& Effort)
{
    if (Is(Provider, "codex"))
    {
        Settings.CodexEffort = Effort;
    }
    else if (Is(Provider, "claude"))
    {
        Settings.ClaudeEffort = Effort;
    }
}

void SKIVPanel::ApplyModelChoice(FKIVSettings& Settings, const FString& Provider, const FString& Model)
{
    if (Is(Provider, "codex"))
    {
        // An empty codex model falls back to a fixed default model id. The effort is then resolved
        // again against that model, starting from the stored effort.
        Settings.CodexModel = Model.empty() ? FString("gpt-6-astra") : Model;
        Settings.CodexEffort = KIVEditor::ResolveEffortForModel(Provider, Settings.CodexModel, Settings.CodexEffort);
    }
    else if (Is(Provider, "gemini"))
    {
        Settings.GeminiModel = Model;
    }
    else
    {
        // Every id that is neither codex nor gemini takes this branch.
        Settings.ClaudeModel = Model;
        Settings.ClaudeEffort = KIVEditor::ResolveEffortForModel(Provider, Model, Settings.ClaudeEffort);
        if (Model.empty())
        {
            // Choosing an empty claude model also clears bClaudeRecommendedOff.
            Settings.bClaudeRecommendedOff = false;
        }
    }
}

void SKIVPanel::SetEffort(const FString& Effort)
{
    const FString Current = Provider;
    // The lambda captures no this, so the current provider is copied into a local it captures by
    // reference; EditSettings runs the lambda before returning. The result is not checked and the
    // page is not rebuilt here.
    EditSettings([&Current, &Effort](FKIVSettings& Edited) { ApplyEffortChoice(Edited, Current, Effort); });
}

void SKIVPanel::SetModel(const FString& Model)
{
    const FString Current = Provider;
    // Same capture pattern as SetEffort: a failed save only sets SettingsMessage, which shows at
    // the next page build.
    EditSettings([&Current, &Model](FKIVSettings& Edited) { ApplyModelChoice(Edited, Current, Model); });
}

// Prefers the effort resolved from the provider's stored model and effort. When that is empty,
// claude on its recommended model or with no model set reports "high". Anything else reports an
// empty string.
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
