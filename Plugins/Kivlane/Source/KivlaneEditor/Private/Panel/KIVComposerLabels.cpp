/*
 * Maps the composer's provider, mode and agent-count choices to display text, colours and icon
 * names. Provider and mode lookups share one table-driven search with a fallback row for unknown
 * ids. Text rows pick English or Italian by the current UI language.
 */
#include "Panel/KIVComposerLabels.h"

#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Panel/KIVTheme.h"

namespace
{
    struct FLabelRow
    {
        const char* Id;
        const char* English;
        const char* Italian;
        const char* Hex;
        const char* Icon;
    };

    // These rows carry no colour or icon; only the mode lookups read those fields.
    constexpr FLabelRow Providers[] = {
        {"cloud", "KIV AI", "KIV AI", nullptr, nullptr},
        {"codex", "GPT", "GPT", nullptr, nullptr},
        {"gemini", "Gemini", "Gemini", nullptr, nullptr},
        {"team", "Team", "Team", nullptr, nullptr},
    };
    constexpr FLabelRow OtherProvider = {"", "Claude", "Claude", nullptr, nullptr};

    constexpr FLabelRow Modes[] = {
        {"debug", "Debug", "Debug", "F07178", "Icons.Search"},
        {"plan", "Plan", "Pianifica", "E0A64B", "Icons.Documentation"},
        {"agent", "Agent", "Agente", "3DD68C", "Icons.Tools"},
    };
    constexpr FLabelRow OtherMode = {"", "Ask", "Chiedi", "6EA8FF", "Icons.Help"};

    // A linear match on Id that ignores case: "Plan" and "plan" both find the plan row, and an id
    // the table lacks, such as "chat", returns Other.
    template <size_t N>
    const FLabelRow& FindRow(const FLabelRow (&Rows)[N], const FLabelRow& Other, const FString& Id)
    {
        for (const FLabelRow& Row : Rows)
        {
            if (Str::EqualsIgnoreCase(Id, Row.Id))
            {
                return Row;
            }
        }
        return Other;
    }

    FString RowText(const FLabelRow& Row)
    {
        return KIVEditor::UiText(Row.English, Row.Italian);
    }
}

namespace KIVEditor
{
    FString ProviderShortName(const FString& Provider)
    {
        return RowText(FindRow(Providers, OtherProvider, Provider));
    }

    FString ModeLabel(const FString& Mode)
    {
        return RowText(FindRow(Modes, OtherMode, Mode));
    }

    FLinearColor ModeColor(const FString& Mode)
    {
        return ThemeColor(FindRow(Modes, OtherMode, Mode).Hex);
    }

    FString ModeIcon(const FString& Mode)
    {
        return FindRow(Modes, OtherMode, Mode).Icon;
    }

    bool IsEditMode(const FString& Mode)
    {
        return Str::EqualsIgnoreCase(Mode, "agent") || Str::EqualsIgnoreCase(Mode, "debug");
    }

    FString AgentsLabel(const FString& Agents)
    {
        if (Str::EqualsIgnoreCase(Agents, "auto"))
        {
            return "Auto";
        }
        // An exact compare: only the string "1" takes the singular. "Auto" above stays English in
        // both languages.
        if (Agents == "1")
        {
            return UiText("1 agent", "1 agente");
        }
        // Any other value is shown as given, e.g. "4" becomes "4 agents" or "4 agenti".
        return Agents + UiText(" agents", " agenti");
    }

    FString AgentsDescription(const FString& Agents)
    {
        if (Str::EqualsIgnoreCase(Agents, "auto"))
        {
            return UiText("The AI decides how to split the work", "L'AI decide come dividere il lavoro");
        }
        if (Agents == "1")
        {
            return UiText("One agent, no sub-agents", "Un agente, nessun sotto-agente");
        }
        // The lead counts as one of the agents, so helpers are the count minus one: "4" gives "A
        // lead and up to 3 parallel sub-agents".
        const int32 Helpers = Str::Atoi(Agents) - 1;
        // The singular is decided on the string "2", the one count that leaves a single helper.
        const bool bOne = Agents == "2";
        return IsItalianUi() ? Str::Printf("Un capo e fino a %d sotto-agent%s in parallelo", Helpers, bOne ? "e" : "i")
                             : Str::Printf("A lead and up to %d parallel sub-agent%s", Helpers, bOne ? "" : "s");
    }
}
