// The provider chip's menu: which agent program serves the next request, and whether it is installed.
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Panel/KIVMenuFrame.h"
#include "Panel/KIVProviderLabel.h"
#include "Panel/SKIVPanel.h"
#include "Runner/KIVProviderExecutables.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SComboButton.h"

namespace
{
    constexpr const char* MenuProviders[] = {"cloud", "claude", "codex", "gemini", "team"};
    constexpr float ProviderMenuWidth = 300.f;

    // Only "gemini" is limited to Agent mode; every other installed provider offers all three
    // modes.
    FString InstalledSubtitle(const FString& Key)
    {
        if (Str::EqualsIgnoreCase(Key, "gemini"))
        {
            return KIVEditor::UiText("Agent mode", "Solo modalit\u00e0 Agente");
        }
        return KIVEditor::UiText("Ask \u00b7 Plan \u00b7 Agent", "Chiedi \u00b7 Pianifica \u00b7 Agente");
    }

    // The team plays Claude Code and Codex in phases; with one missing the other works alone.
    FString TeamSubtitle(bool bClaude, bool bCodex)
    {
        // The note is added only when exactly one of the two programs is present. With both
        // present, or both missing, the base text stands alone.
        FString Text = KIVEditor::UiText("Agent: GPT plans, Claude builds, GPT reviews and tests \u00b7 Auto effort",
                                         "Agente: GPT pianifica, Claude costruisce, GPT revisiona e testa \u00b7 impegno Auto");
        if (bClaude && !bCodex)
        {
            Text += KIVEditor::UiText(" \u00b7 Codex missing: Claude works alone", " \u00b7 manca Codex: lavora solo Claude");
        }
        else if (bCodex && !bClaude)
        {
            Text += KIVEditor::UiText(" \u00b7 Claude Code missing: GPT works alone", " \u00b7 manca Claude Code: lavora solo GPT");
        }
        return Text;
    }
}

// Each option's subtitle reflects what is installed at the moment the menu is built, and the
// current provider is drawn as the selected option.
TSharedRef<SWidget> SKIVPanel::MakeProviderMenu()
{
    // A test panel counts every program as installed.
    const bool bAllInstalled = bHeadless;
    // A provider counts as installed when FindProviderExecutable returns a non-empty path.
    const auto IsInstalled = [bAllInstalled](const FString& Key) {
        return bAllInstalled || !KIVEditor::FindProviderExecutable(Key).empty();
    };
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    const TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    for (const char* Key : MenuProviders)
    {
        // In a normal editor, "cloud" is listed only while it is already the chosen provider, so
        // it can stay selected but cannot be newly picked. A headless panel always lists it.
        if (Str::EqualsIgnoreCase(Key, "cloud") && !bHeadless && !Str::EqualsIgnoreCase(Provider, "cloud"))
        {
            continue;
        }
        FString Subtitle;
        if (Str::EqualsIgnoreCase(Key, "team"))
        {
            Subtitle = TeamSubtitle(IsInstalled("claude"), IsInstalled("codex"));
        }
        else
        {
            Subtitle = IsInstalled(Key) ? InstalledSubtitle(Key)
                                        : KIVEditor::UiText("Not installed on this computer", "Non installato su questo computer");
        }
        // The key is copied into an FString that the Choose lambda owns.
        const FString Chosen = Key;
        // A missing program stays selectable: starting it then says how to install it.
        const auto Choose = [WeakPanel, Chosen] {
            if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
            {
                // The choice is set on the panel and also written to the settings through
                // EditSettings, so the two stay in step.
                Panel->Provider = Chosen;
                Panel->EditSettings([&Chosen](FKIVSettings& Edited) { Edited.Provider = Chosen; });
            }
        };
        Box->AddSlot().AutoHeight().Padding(2.f)
        [
            MakeMenuOption(KIVEditor::ProviderLabel(Key), Subtitle, Str::EqualsIgnoreCase(Provider, Key), Choose, ProviderPicker,
                           FString(), true)
        ];
    }
    return KIVEditor::MakeMenuFrame(Box, ProviderMenuWidth);
}
