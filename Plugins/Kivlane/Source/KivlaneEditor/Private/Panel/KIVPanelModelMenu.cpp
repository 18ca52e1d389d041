// The model chip and its menu: the provider's catalogue, plus a stored model the catalogue lacks.
#include "Bridge/KIVModels.h"
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Panel/KIVMenuFrame.h"
#include "Panel/KIVProviderLabel.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SComboButton.h"

#include <algorithm>

namespace
{
    // Builds the model chip's labels and its dropdown for the panel's current provider. Labels and
    // descriptions read the stored model through ModelSettingForProvider. When none is stored,
    // they fall back to a recommended-Opus or default wording. MakeModelMenu lists the catalogue
    // plus any stored model it lacks, and sends a click to SetModel. Model ids are compared
    // without regard to letter case, and ModelMenuWidth is the fixed width given to the menu
    // frame.
    constexpr float ModelMenuWidth = 250.f;

    // Provider ids match in any letter case, so "Claude" and "claude" take the same branch.
    bool IsProvider(const FString& Provider, const char* Id)
    {
        return Str::EqualsIgnoreCase(Provider, Id);
    }

    bool ContainsModel(const TArray<FString>& Models, const FString& Model)
    {
        // Case-insensitive membership test; an empty list gives false, which makes MakeModelMenu
        // append the stored model.
        return std::any_of(Models.begin(), Models.end(), [&Model](const FString& Entry) { return Str::EqualsIgnoreCase(Entry, Model); });
    }
}

bool SKIVPanel::SupportsModelChoice() const
{
    // Only "cloud" and "team", in any case, hide the model choice; every other id, unknown ones
    // included, allows it.
    return !IsProvider(Provider, "cloud") && !IsProvider(Provider, "team");
}

FString SKIVPanel::ModelShortLabel() const
{
    const FString Model = KIVEditor::ModelSettingForProvider(Settings, Provider);
    if (!Model.empty())
    {
        return KIVEditor::ModelLabel(Provider, Model);
    }
    // With nothing stored, only Claude under the recommended setting names Opus; other providers
    // show the default wording.
    if (IsProvider(Provider, "claude") && KIVEditor::UsesRecommendedClaudeModel(Settings))
    {
        return "Opus";
    }
    return KIVEditor::UiText("Default", "Predefinito");
}

FString SKIVPanel::ModelPickerLabel() const
{
    const FString Model = KIVEditor::ModelSettingForProvider(Settings, Provider);
    if (!Model.empty())
    {
        return KIVEditor::ModelLabel(Provider, Model);
    }
    if (IsProvider(Provider, "claude") && KIVEditor::UsesRecommendedClaudeModel(Settings))
    {
        return KIVEditor::UiText("Recommended \u00b7 Opus", "Consigliato \u00b7 Opus");
    }
    return KIVEditor::UiText("Default model", "Modello predefinito");
}

FString SKIVPanel::ModelDescription(const FString& Model) const
{
    // An empty model is the default entry: Gemini gets its own text, and every other provider gets
    // the Opus wording below, chosen by bClaudeRecommendedOff.
    if (Model.empty() && IsProvider(Provider, "gemini"))
    {
        return KIVEditor::UiText("Gemini CLI's own model; set another in Settings \u203a AI",
                                 "Il modello della Gemini CLI; un altro si imposta in Impostazioni \u203a AI");
    }
    if (Model.empty())
    {
        return Settings.bClaudeRecommendedOff
                   ? KIVEditor::UiText("Not in your plan: your account's model runs. Choose it to try Opus again",
                                       "Non incluso nel tuo piano: si usa il modello del tuo account. Sceglilo per riprovare Opus")
                   : KIVEditor::UiText("The strongest, high effort; your account's model if your plan lacks it",
                                       "Il pi\u00f9 forte, impegno alto; il modello del tuo account se il piano non lo include");
    }
    // The checks run in this order, so an invalid or retired id gets its warning even when the
    // catalogue lists it.
    if (!KIVEditor::IsValidModelName(Model))
    {
        return KIVEditor::UiText("Not a valid model id: the default one runs", "Non \u00e8 un id di modello valido: si usa quello predefinito");
    }
    if (KIVEditor::IsRetiredModel(Provider, Model))
    {
        return KIVEditor::UiText("Older model: the ones above are stronger", "Modello pi\u00f9 vecchio: quelli sopra sono pi\u00f9 forti");
    }
    if (ContainsModel(KIVEditor::ModelChoicesForProvider(Provider), Model))
    {
        const TArray<FString> Levels = KIVEditor::EffortLevelsForModel(Provider, Model);
        // Only codex gets an effort hint, built from the last entry of Levels; other catalogue
        // models, or codex with no levels, get an empty description.
        if (IsProvider(Provider, "codex") && !Levels.empty())
        {
            return KIVEditor::UiText("Effort up to ", "Impegno fino a ") + KIVEditor::EffortLabel(Levels.back());
        }
        return FString();
    }
    // Reached only for a valid, current id outside the catalogue.
    return KIVEditor::UiText("Typed in Settings \u203a AI", "Scritto in Impostazioni \u203a AI");
}

TSharedRef<SWidget> SKIVPanel::MakeModelMenu()
{
    const FString Stored = KIVEditor::ModelSettingForProvider(Settings, Provider);
    TArray<FString> Models = KIVEditor::ModelChoicesForProvider(Provider);
    // Appending here guarantees that the checked entry exists; with nothing stored, this adds the
    // empty default entry at the end.
    if (!ContainsModel(Models, Stored))
    {
        Models.push_back(Stored);
    }
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    const TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    Box->AddSlot().AutoHeight()[KIVEditor::MakeMenuHeading(Str::ToUpper(KIVEditor::ProviderLabel(Provider)))];
    for (const FString& Model : Models)
    {
        // Each option captures its own model and a weak pointer, so a click after the panel is
        // gone does nothing.
        const auto Choose = [WeakPanel, Model] {
            if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
            {
                Panel->SetModel(Model);
            }
        };
        Box->AddSlot().AutoHeight().Padding(2.f)
        [
            MakeMenuOption(KIVEditor::ModelLabel(Provider, Model), ModelDescription(Model), Str::EqualsIgnoreCase(Model, Stored), Choose,
                           ModelPicker, FString(), true)
        ];
    }
    return KIVEditor::MakeMenuFrame(Box, ModelMenuWidth);
}
