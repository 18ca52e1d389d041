// The effort chip and its menu: the levels the stored model accepts, Default and Auto.
#include "Bridge/KIVModels.h"
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Panel/KIVMenuFrame.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SComboButton.h"

namespace
{
    // Fixed width of the effort menu frame.
    constexpr float EffortMenuWidth = 260.f;

    // Any key the table does not name reads as the strongest level.
    constexpr FKIVUiTextRow EffortDescriptions[] = {
        {"auto", "Picks the level from each request: low for small changes, high for new features and games. Saves usage",
         "Sceglie il livello da ogni richiesta: basso per le modifiche piccole, alto per funzioni nuove e giochi. Fa risparmiare consumo"},
        {"low", "Quicker answers, less usage", "Risposte pi\u00f9 rapide, meno consumo"},
        {"medium", "Balanced", "Equilibrato"},
        {"high", "Thinks longer on hard tasks", "Ragiona pi\u00f9 a lungo sui compiti difficili"},
        {"xhigh", "Even deeper reasoning", "Ragionamento ancora pi\u00f9 profondo"},
        {"max", "Deepest reasoning, slower", "Il ragionamento pi\u00f9 profondo, pi\u00f9 lento"},
    };
    // Passed to UiText as the row for any effort key not found in EffortDescriptions.
    constexpr FKIVUiTextRow UltraDescription = {"ultra", "Beyond max, uses the most quota", "Oltre il massimo, consuma di pi\u00f9"};

    // Provider ids are compared ignoring case.
    bool IsProvider(const FString& Provider, const char* Id)
    {
        return Str::EqualsIgnoreCase(Provider, Id);
    }
}

bool SKIVPanel::SupportsEffort() const
{
    // The effort chip is offered for every provider except cloud, gemini and team.
    return !IsProvider(Provider, "cloud") && !IsProvider(Provider, "gemini") && !IsProvider(Provider, "team");
}

FString SKIVPanel::EffortShortLabel() const
{
    const FString Effort = CurrentEffort();
    // An empty stored effort is the Default choice and shows the generic chip text.
    return Effort.empty() ? KIVEditor::UiText("Effort", "Impegno") : KIVEditor::EffortLabel(Effort);
}

FString SKIVPanel::EffortPickerLabel() const
{
    const FString Effort = CurrentEffort();
    return Effort.empty() ? KIVEditor::UiText("Default effort", "Impegno predefinito")
                          : KIVEditor::UiText("Effort: ", "Impegno: ") + KIVEditor::EffortLabel(Effort);
}

// A non-empty key reads its row from the table. An empty key (Default) is described per provider:
// Claude on the recommended model with no ClaudeModel stored, then Codex, and any other provider
// falls through to Claude Code's own setting.
FString SKIVPanel::EffortDescription(const FString& Effort) const
{
    if (!Effort.empty())
    {
        return KIVEditor::UiText(EffortDescriptions, Effort, UltraDescription);
    }
    if (IsProvider(Provider, "claude") && KIVEditor::UsesRecommendedClaudeModel(Settings) && Settings.ClaudeModel.empty())
    {
        return KIVEditor::UiText("Recommended with Opus: High", "Consigliato con Opus: Alto");
    }
    if (IsProvider(Provider, "codex"))
    {
        return KIVEditor::UiText("The model's own level (medium for most)", "Il livello del modello (medio per quasi tutti)");
    }
    return KIVEditor::UiText("Claude Code's own setting", "L'impostazione di Claude Code");
}

// The options are Default, then Auto only when the stored model lists levels, then those levels in
// order. Example: levels low, medium and high give Default, Auto, Low, Medium and High. A model
// with no levels gives Default alone.
TSharedRef<SWidget> SKIVPanel::MakeEffortMenu()
{
    const TArray<FString> Levels = KIVEditor::EffortLevelsForModel(Provider, KIVEditor::ModelSettingForProvider(Settings, Provider));
    TArray<FString> Keys = {FString()};
    if (!Levels.empty())
    {
        Keys.push_back("auto");
    }
    Keys.insert(Keys.end(), Levels.begin(), Levels.end());
    const FString Current = CurrentEffort();
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    const TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    for (const FString& Key : Keys)
    {
        // Each option captures its own key, and a click after the panel is gone does nothing.
        const auto Choose = [WeakPanel, Key] {
            if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
            {
                Panel->SetEffort(Key);
            }
        };
        Box->AddSlot().AutoHeight().Padding(2.f)
        [
            MakeMenuOption(KIVEditor::EffortLabel(Key), EffortDescription(Key), Str::EqualsIgnoreCase(Key, Current), Choose, EffortPicker,
                           FString(), true)
        ];
    }
    return KIVEditor::MakeMenuFrame(Box, EffortMenuWidth);
}
