// The Autopilot menu of the header and what a preset does: an agent-mode request that plays the game.
#include "Core/Text/Str.h"
#include "Panel/KIVAutopilotPresets.h"
#include "Panel/KIVMenuFrame.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SComboButton.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    constexpr float AutopilotMenuWidth = 360.f;
}

// Builds the Autopilot drop-down: a heading, one option per preset in the order AutopilotPresets
// returns them, and a wrapped note at the bottom, all inside a menu frame of fixed width.
TSharedRef<SWidget> SKIVPanel::MakeAutopilotMenu()
{
    const TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    Box->AddSlot().AutoHeight()
    [
        KIVEditor::MakeMenuHeading(KIVEditor::UiText("AUTOPILOT \u00b7 THE AI PLAYS YOUR GAME", "AUTOPILOT \u00b7 L'AI GIOCA AL TUO GIOCO"))
    ];
    // Each preset supplies its text in both languages, and UiText picks the one for the current UI
    // language when the menu is built.
    for (const FKIVAutopilotPreset& Preset : KIVEditor::AutopilotPresets())
    {
        AddAutopilotPreset(Box, Preset.Key, KIVEditor::UiText(Preset.Title.English, Preset.Title.Italian),
                           KIVEditor::UiText(Preset.Subtitle.English, Preset.Subtitle.Italian), Preset.Icon);
    }
    Box->AddSlot().AutoHeight().Padding(10.f, 4.f, 10.f, 6.f)
    [
        SNew(STextBlock)
        .Text(FText::FromString(KIVEditor::UiText(
            "Autopilot starts Play In Editor, plays with the game's own controls and stops it at the end. It changes nothing "
            "in the project: it only writes what it learned to the project memory (topic autopilot), so each run plays better.",
            "Autopilot avvia il Play In Editor, gioca con i controlli del gioco e lo ferma alla fine. Non modifica il progetto: "
            "scrive solo quello che ha imparato nella memoria del progetto (argomento autopilot), cos\u00ec ogni partita gioca meglio.")))
        .Font(KIVEditor::UiFont(8, false))
        .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(KIVEditor::DimHex)); })
        .AutoWrapText(true)
    ];
    return KIVEditor::MakeMenuFrame(Box, AutopilotMenuWidth);
}

void SKIVPanel::AddAutopilotPreset(const TSharedRef<SVerticalBox>& Box, const FString& Key, const FString& Title,
                                   const FString& Subtitle, const FString& IconName)
{
    // The handler holds only a weak reference, so the menu option does not keep the panel alive;
    // if the panel is gone by the time of the click, the choice does nothing.
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    const auto Choose = [WeakPanel, Key] {
        if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
        {
            Panel->StartAutopilot(Key);
        }
    };
    Box->AddSlot().AutoHeight().Padding(2.f)[MakeMenuOption(Title, Subtitle, false, Choose, AutopilotCombo, IconName, true)];
}

// Fills the composer with the preset's request line and sends it at once. It does nothing without
// a composer or an active tab, or while a request is already running.
void SKIVPanel::StartAutopilot(const FString& Key)
{
    if (!ComposerBox || !ActiveTab || bBusy)
    {
        return;
    }
    const FString Text = Str::TrimStartAndEnd(ComposerBox->GetText().ToString());
    const FKIVAutopilotPreset& Preset = KIVEditor::FindAutopilotPreset(Key);
    // Presets marked bNeedsText refuse an empty composer (checked after trimming) and post their
    // own notice instead of sending.
    if (Preset.bNeedsText && Text.empty())
    {
        AppendNotice(KIVEditor::UiText(Preset.MissingText.English, Preset.MissingText.Italian));
        return;
    }
    // The instruction and the visible line are both stored before the send, so
    // AutopilotInstructionFor can recognise the line and attach the instruction.
    PendingAutopilotInstruction = KIVEditor::AutopilotInstruction(Preset, Text);
    PendingAutopilotLine = KIVEditor::AutopilotRequestLine(Preset, Text);
    // Autopilot always runs as an agent request, whatever mode was selected before.
    Mode = "agent";
    ComposerBox->SetText(FText::FromString(PendingAutopilotLine));
    SubmitRequest();
}

// Returns the stored instruction only while one is pending and the text sent equals the trimmed
// stored line; otherwise it returns an empty string.
FString SKIVPanel::AutopilotInstructionFor(const FString& Text)
{
    if (!PendingAutopilotInstruction.empty() && Text == Str::TrimStartAndEnd(PendingAutopilotLine))
    {
        return PendingAutopilotInstruction;
    }
    // The user replaced the Autopilot line: what is sent now is an ordinary request.
    PendingAutopilotInstruction.clear();
    // Clearing both means that sending the same line again later, without choosing the preset, is
    // also an ordinary request.
    PendingAutopilotLine.clear();
    return FString();
}
