// The mode chip's menu: what the agent may do with the next request.
#include "Core/Text/Str.h"
#include "Panel/KIVComposerLabels.h"
#include "Panel/KIVMenuFrame.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SComboButton.h"

namespace
{
    constexpr const char* MenuModes[] = {"agent", "debug", "ask", "plan"};
    constexpr float ModeMenuWidth = 250.f;
}

TSharedRef<SWidget> SKIVPanel::MakeModeMenu()
{
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    const TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    for (const char* Key : MenuModes)
    {
        const FString Chosen = Key;
        // The mode lives in the panel only: it is never stored.
        const auto Choose = [WeakPanel, Chosen] {
            if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
            {
                Panel->Mode = Chosen;
            }
        };
        Box->AddSlot().AutoHeight().Padding(2.f)
        [
            MakeMenuOption(KIVEditor::ModeLabel(Key), KIVEditor::ModeDescription(Key), Str::EqualsIgnoreCase(Mode, Key), Choose,
                           ModeCombo, KIVEditor::ModeIcon(Key), true)
        ];
    }
    return KIVEditor::MakeMenuFrame(Box, ModeMenuWidth);
}
