// The composer's agents menu: how many agents a task may use and four agent options.
#include "Core/Text/Str.h"
#include "Panel/KIVComposerLabels.h"
#include "Panel/KIVMenuFrame.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "Placeholders/KIVModuleServices.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SComboButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    constexpr float AgentsMenuWidth = 290.f;
    // Colour of the note shown when the agent count cannot be chosen.
    constexpr const char* NoteHex = "F3C57A";
    // No 5 and no 7: the sizes a lead splits work into well.
    constexpr const char* AgentsValues[] = {"auto", "1", "2", "3", "4", "6", "8"};

    // One checkbox of the options section. Field is a pointer to a bool member of FKIVSettings, so
    // a single loop can both read and write any of these settings.
    struct FAgentOptionRow
    {
        const char* English;
        const char* Italian;
        bool FKIVSettings::*Field;
        // Also switches the crash watchdog at once.
        bool bCrashRestart;
    };

    // Four options, and only the last one sets bCrashRestart.
    const FAgentOptionRow AgentOptions[] = {
        {"Full permissions in Agent mode (any command without asking)",
         "Permessi completi in modalit\u00e0 Agente (qualsiasi comando senza chiedere)", &FKIVSettings::bFullPermissions, false},
        {"Checkpoint before every Agent task", "Checkpoint prima di ogni task dell'Agente", &FKIVSettings::bCheckpoints, false},
        {"Tidy the Blueprint graphs the AI changed", "Riordina i grafi Blueprint modificati dall'AI", &FKIVSettings::bAutoLayout,
         false},
        {"Reopen Unreal after a crash and resume the task", "Riapri Unreal dopo un crash e riprendi il task",
         &FKIVSettings::bCrashRestart, true},
    };
}

// Builds, in order: a heading, a note when sub-agents are unsupported, the agent count choices, a
// divider, a second heading and one checkbox per AgentOptions row. All of it is framed at 290
// units wide.
TSharedRef<SWidget> SKIVPanel::BuildAgentsMenu()
{
    const TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    Box->AddSlot().AutoHeight()[KIVEditor::MakeMenuHeading(KIVEditor::UiText("AGENTS", "AGENTI"))];
    if (!SupportsSubAgents())
    {
        Box->AddSlot().AutoHeight().Padding(10.f, 0.f, 10.f, 4.f)
        [
            SNew(STextBlock)
            .Text(FText::FromString(KIVEditor::UiText("Ask and Plan always use one read-only agent",
                                                      "Chiedi e Pianifica usano sempre un solo agente in sola lettura")))
            .Font(KIVEditor::UiFont(8, false))
            .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(NoteHex)); })
            .AutoWrapText(true)
        ];
    }
    AddAgentsOptions(Box);
    Box->AddSlot().AutoHeight().Padding(6.f)
    [
        SNew(SBox).HeightOverride(1.f)[SNew(SImage).Image(PanelBrush("Divider"))]
    ];
    Box->AddSlot().AutoHeight()[KIVEditor::MakeMenuHeading(KIVEditor::UiText("OPTIONS", "OPZIONI"))];
    for (const FAgentOptionRow& Row : AgentOptions)
    {
        // The checkbox starts from the value in Settings when the menu is built. AgentOptions has
        // static storage, so the captured reference to Row stays valid after the loop.
        AddAgentOption(Box, KIVEditor::UiText(Row.English, Row.Italian), Settings.*Row.Field,
                       [&Row](FKIVSettings& Edited, bool bOn) {
                           Edited.*Row.Field = bOn;
                           if (Row.bCrashRestart)
                           {
                               // Besides saving the setting, the watchdog is switched right away.
                               KIVEditor::SetCrashRestartEnabled(bOn);
                           }
                       });
    }
    return KIVEditor::MakeMenuFrame(Box, AgentsMenuWidth);
}

void SKIVPanel::AddAgentOption(const TSharedRef<SVerticalBox>& Box, const FString& Label, bool bInitiallyChecked,
                               const TFunction<void(FKIVSettings&, bool)>& Change)
{
    // Held weakly, so a checkbox does not keep the panel alive. A toggle after the panel is gone
    // does nothing.
    const TWeakPtr<SKIVPanel> Panel = SharedThis(this);
    Box->AddSlot().AutoHeight().Padding(10.f, 3.f)
    [
        MakeSettingsCheckRow(Label, bInitiallyChecked, [Panel, Change](bool bOn) {
            if (const TSharedPtr<SKIVPanel> Pinned = Panel.lock())
            {
                // The change is applied through EditSettings, and RefreshChanges follows each
                // toggle.
                Pinned->EditSettings([&Change, bOn](FKIVSettings& Edited) { Change(Edited, bOn); });
                Pinned->RefreshChanges();
            }
        })
    ];
}

bool SKIVPanel::SupportsSubAgents() const
{
    // Providers "cloud" and "gemini", compared ignoring case, never allow sub-agents, in any mode.
    if (Str::EqualsIgnoreCase(Provider, "cloud") || Str::EqualsIgnoreCase(Provider, "gemini"))
    {
        return false;
    }
    // A ready plan card runs in agent mode, so its team can be sized from ask or plan mode.
    return KIVEditor::IsEditMode(Mode) || (Task.CompletedFlag && *Task.CompletedFlag);
}

void SKIVPanel::AddAgentsOptions(const TSharedRef<SVerticalBox>& Box)
{
    // When unsupported, all seven choices are still listed but disabled.
    const bool bEnabled = SupportsSubAgents();
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    for (const char* Value : AgentsValues)
    {
        // Copied per iteration, so each lambda keeps its own value rather than the last one in the
        // loop.
        const FString Chosen = Value;
        // The value lives in the panel only: a new panel starts again with auto.
        const auto Choose = [WeakPanel, Chosen] {
            if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
            {
                Panel->Agents = Chosen;
            }
        };
        Box->AddSlot().AutoHeight().Padding(2.f)
        [
            MakeMenuOption(KIVEditor::AgentsLabel(Chosen), KIVEditor::AgentsDescription(Chosen), Str::EqualsIgnoreCase(Agents, Chosen),
                           Choose, OptionsCombo, FString(), bEnabled)
        ];
    }
}
