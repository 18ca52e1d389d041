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

    // The display names of the sub-agent domains; an unknown domain shows its id unchanged.
    constexpr FLabel Domains[] = {
        {"blueprint", "Blueprint", "Blueprint"},
        {"python", "Python", "Python"},
        {"material", "Materials", "Materiali"},
        {"vfx", "Niagara VFX", "VFX Niagara"},
        {"audio", "Audio & MetaSound", "Audio e MetaSound"},
        {"behavior_tree", "Behavior Tree & AI", "Behavior Tree e AI"},
        {"level_design", "Level design", "Level design"},
        {"verification", "Verification (PIE)", "Verifica (PIE)"},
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
    const FLabel* FindLabel(const FLabel (&Labels)[N], const FString& Value)
    {
        for (const FLabel& Label : Labels)
        {
            if (Str::EqualsIgnoreCase(Value, Label.Value))
            {
                return &Label;
            }
        }
        return nullptr;
    }

    template <size_t N>
    FString LabelOf(const FLabel (&Labels)[N], const FLabel& Other, const FString& Value)
    {
        const FLabel* Found = FindLabel(Labels, Value);
        const FLabel& Label = Found ? *Found : Other;
        return KIVEditor::UiText(Label.English, Label.Italian);
    }

    FString DomainDisplayName(const FString& Domain)
    {
        const FLabel* Found = FindLabel(Domains, Domain);
        return Found ? KIVEditor::UiText(Found->English, Found->Italian) : Domain;
    }
}

namespace KIVSubAgents
{
    FString DomainAgentLabel(const FString& Domain)
    {
        const FString Name = DomainDisplayName(Domain);
        return KIVEditor::IsItalianUi() ? "Agente " + Name : Name + " agent";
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
