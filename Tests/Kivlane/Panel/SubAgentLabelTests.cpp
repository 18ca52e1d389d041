// The name a sub-agent goes by in the progress card and the "What changed" card: its domain's display
// name in the interface language, with the domain id itself for a domain the build does not know.
#include "PanelTestFixture.h"

#include "SubAgents/KIVSubAgentLabels.h"

TEST_F(FKIVPanelTest, ASubAgentIsNamedAfterItsDomainInTheInterfaceLanguage)
{
    const struct
    {
        const char* Language;
        const char* Domain;
        const char* Label;
    } Cases[] = {
        {"en", "vfx", "Niagara VFX agent"},
        {"it", "vfx", "Agente VFX Niagara"},
        {"en", "material", "Materials agent"},
        {"it", "material", "Agente Materiali"},
        {"en", "Blueprint", "Blueprint agent"},
        {"it", "verification", "Agente Verifica (PIE)"},
        {"en", "behavior_tree", "Behavior Tree & AI agent"},
        {"en", "rigging", "rigging agent"},
        {"it", "rigging", "Agente rigging"},
    };
    for (const auto& Case : Cases)
    {
        KIVEditor::SetUiLanguageOverride(Case.Language);
        EXPECT_EQ(KIVSubAgents::DomainAgentLabel(Case.Domain), FString(Case.Label)) << Case.Language << " " << Case.Domain;
    }
}
