#include "SubAgents/KIVSubAgentLabels.h"

#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"

namespace
{
    struct FLabel
    {
        const char* Value;
        const char* English;
        const char* Italian;
    };

    constexpr FLabel States[] = {
        {"running", "Working", "Al lavoro"},
        {"done", "Done", "Fatto"},
        {"timeout", "Time limit", "Tempo scaduto"},
        {"budget", "Step limit", "Limite passi"},
        {"stopped", "Stopped", "Fermato"},
    };
    constexpr FLabel OtherState = {"", "Failed", "Non riuscito"};

    constexpr FLabel Verifications[] = {
        {"verified", "verified", "verificato"},
        {"partial", "partly verified", "verificato in parte"},
        {"read_only", "no changes", "nessuna modifica"},
    };
    constexpr FLabel OtherVerification = {"", "not verified", "non verificato"};

    template <size_t N>
    FString LabelOf(const FLabel (&Labels)[N], const FLabel& Other, const FString& Value)
    {
        const FLabel* Found = &Other;
        for (const FLabel& Label : Labels)
        {
            if (Str::EqualsIgnoreCase(Value, Label.Value))
            {
                Found = &Label;
                break;
            }
        }
        return KIVEditor::UiText(Found->English, Found->Italian);
    }
}

namespace KIVSubAgents
{
    FString DomainAgentLabel(const FString& Domain)
    {
        return KIVEditor::IsItalianUi() ? "Agente " + Domain : Domain + " agent";
    }

    FString StateLabel(const FString& State)
    {
        return LabelOf(States, OtherState, State);
    }

    FString VerificationLabel(const FString& Verification)
    {
        return LabelOf(Verifications, OtherVerification, Verification);
    }
}
