/*
 * Maps an agent provider id to the label the panel shows, through a table with a "Claude Code"
 * fallback, and rewrites "(local)" in a generation provider's label when the interface is Italian.
 */
#include "Panel/KIVProviderLabel.h"

#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"

namespace
{
    // Both language columns hold the same text, so these labels read the same in English and
    // Italian.
    const FKIVUiTextRow ProviderLabels[] = {
        {"cloud", "Kivlane AI \u00b7 Claude", "Kivlane AI \u00b7 Claude"},
        {"codex", "GPT \u00b7 Codex", "GPT \u00b7 Codex"},
        {"gemini", "Gemini", "Gemini"},
        {"team", "Team \u00b7 GPT + Claude", "Team \u00b7 GPT + Claude"},
    };
}

namespace KIVEditor
{
    FString ProviderLabel(const FString& Provider)
    {
        const FKIVUiTextRow Fallback = {"", "Claude Code", "Claude Code"};
        // The id is lowercased first, so "Codex" and "CODEX" both find the codex row; an empty or
        // unknown id gets Fallback.
        return UiText(ProviderLabels, Str::ToLower(Provider), Fallback);
    }
}

namespace KIVEditor
{
    FString LocalizeProviderLabel(const FString& Label)
    {
        // The match ignores case, so "(Local)" also becomes "(locale)"; in English the label comes
        // back unchanged.
        return IsItalianUi() ? Str::Replace(Label, "(local)", "(locale)", ESearchCase::IgnoreCase) : Label;
    }
}
