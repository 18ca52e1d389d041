// The chip every composer picker (provider, model, effort) is made with.
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Widgets/SComboButton.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Builds the simple-style combo chip that the composer pickers share. Its label calls Label on
    // every evaluation, so it follows the current choice, and it is coloured through the theme
    // from PickerLabelHex. The menu comes from MenuContent, and the combo is both stored in
    // OutCombo and returned.
    constexpr const char* PickerLabelHex = "C8C8C8";
}

TSharedRef<SComboButton> SKIVPanel::MakePickerButton(TSharedPtr<SComboButton>& OutCombo, const FOnGetContent& MenuContent,
                                                     const TFunction<FString()>& Label, const FString& ToolTip) const
{
    TSharedRef<SComboButton> Combo = SNew(SComboButton)
        .ComboButtonStyle(&FAppStyle::GetWidgetStyle<FComboButtonStyle>("SimpleComboButton"))
        .ContentPadding(FMargin(4.f, 2.f))
        .ToolTipText(FText::FromString(ToolTip))
        .OnGetMenuContent(MenuContent)
        .ButtonContent()
        [
            SNew(STextBlock)
            .Text_Lambda([Label] { return FText::FromString(Label()); })
            .Font(KIVEditor::UiFont(9, true))
            .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(PickerLabelHex)); })
        ];
    // The provider, model and effort cannot change under a running task.
    Combo->SetEnabled(TAttribute<bool>::CreateLambda([this] { return !bBusy; }));
    // OutCombo gives the caller its own handle, while the return value goes into the layout.
    OutCombo = Combo;
    return Combo;
}
