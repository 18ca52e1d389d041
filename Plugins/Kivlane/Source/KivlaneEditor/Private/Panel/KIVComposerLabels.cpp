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
    };

    constexpr FLabelRow Providers[] = {
        {"cloud", "KIV AI", "KIV AI", nullptr},
        {"codex", "GPT", "GPT", nullptr},
        {"gemini", "Gemini", "Gemini", nullptr},
        {"team", "Team", "Team", nullptr},
    };
    constexpr FLabelRow OtherProvider = {"", "Claude", "Claude", nullptr};

    constexpr FLabelRow Modes[] = {
        {"debug", "Debug", "Debug", "F07178"},
        {"plan", "Plan", "Pianifica", "E0A64B"},
        {"agent", "Agent", "Agente", "3DD68C"},
    };
    constexpr FLabelRow OtherMode = {"", "Ask", "Chiedi", "6EA8FF"};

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
        if (Agents == "1")
        {
            return UiText("1 agent", "1 agente");
        }
        return Agents + UiText(" agents", " agenti");
    }
}
