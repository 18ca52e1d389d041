// The panel's icon buttons and icon menu buttons.
#include "Panel/KIVIcons.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/SKIVPanel.h"
#include "Placeholders/KIVModuleServices.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Widgets/SComboButton.h"
#include "UI/Widgets/SImage.h"

namespace
{
    // Grey used for every icon drawn by these builders.
    constexpr const char* IconHex = "C8C8C8";
    constexpr float IconSize = 16.f;
}

// A plain icon button in the panel's icon style; the click delegate is passed through unchanged.
TSharedRef<SButton> SKIVPanel::MakeIconButton(const FString& IconName, const FString& ToolTip, const FOnClicked& OnClicked) const
{
    return SNew(SButton)
        .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
        .ToolTipText(FText::FromString(ToolTip))
        .OnClicked(OnClicked)
        [
            KIVEditor::MakeIcon(IconName, KIVEditor::ThemeColor(IconHex), IconSize)
        ];
}

// The same icon button, but disabled while the editor is below the minimum version.
TSharedRef<SButton> SKIVPanel::MakeGuardedIconButton(const FString& IconName, const FString& ToolTip,
                                                     const FOnClicked& OnClicked) const
{
    TSharedRef<SButton> Button = MakeIconButton(IconName, ToolTip, OnClicked);
    // Copied by value when the button is built, so a later change to bHeadless does not reach this
    // button.
    const bool bAlwaysEnabled = bHeadless;
    Button->SetEnabled(TAttribute<bool>::CreateLambda([bAlwaysEnabled] {
        return bAlwaysEnabled || !KIVEditor::IsBelowMinimumVersion();
    }));
    return Button;
}

// Builds a borderless icon combo button whose menu content is produced by MenuContent at each
// opening.
TSharedRef<SComboButton> SKIVPanel::MakeIconComboButton(TSharedPtr<SComboButton>& OutCombo, const FString& IconName,
                                                        const FString& ToolTip, const FOnGetContent& MenuContent) const
{
    TSharedRef<SComboButton> Combo = SNew(SComboButton)
        .ComboButtonStyle(&FAppStyle::GetWidgetStyle<FComboButtonStyle>("SimpleComboButton"))
        .HasDownArrow(false)
        .ContentPadding(FMargin(5.f))
        .ToolTipText(FText::FromString(ToolTip))
        .OnGetMenuContent(MenuContent)
        .ButtonContent()
        [
            KIVEditor::MakeIcon(IconName, KIVEditor::ThemeColor(IconHex), IconSize)
        ];
    // Stored in the caller's member (HistoryCombo, PinnedCombo, AutopilotCombo), which the menu
    // rows are given as their menu.
    OutCombo = Combo;
    return Combo;
}
