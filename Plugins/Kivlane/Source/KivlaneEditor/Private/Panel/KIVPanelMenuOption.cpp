// The selectable option row of the panel's drop-down menus.
#include "Panel/KIVIcons.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SNullWidget.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Three spaces and a check mark are appended to the selected option's title.
    constexpr const char* SelectedMark = "   \u2713";
    constexpr const char* SubtitleHex = "ACACB7";
    constexpr const char* OptionIconHex = "9C9C9C";
}

TSharedRef<SWidget> SKIVPanel::MakeMenuOption(const FString& Title, const FString& Subtitle, bool bSelected,
                                              const TFunction<void()>& Action, const TWeakPtr<SMenuAnchor>& MenuAnchor,
                                              const FString& IconName, bool bEnabled) const
{
    // An empty IconName puts the null widget in the icon slot, so no icon is drawn.
    const TSharedRef<SWidget> Icon = IconName.empty()
                                         ? SNullWidget::NullWidget
                                         : TSharedRef<SWidget>(KIVEditor::MakeIcon(IconName, KIVEditor::ThemeColor(OptionIconHex), 14.f));
    // bEnabled disables the whole row; a click runs through OnMenuItemClicked with the action and
    // the menu's anchor.
    return SNew(SButton)
        .ButtonStyle(&FAppStyle::GetWidgetStyle<FButtonStyle>("SimpleButton"))
        .ContentPadding(FMargin(0.f))
        .IsEnabled(bEnabled)
        .OnClicked_Lambda([this, Action, MenuAnchor] { return OnMenuItemClicked(Action, MenuAnchor); })
        [
            SNew(SBorder)
            .BorderImage(PanelBrush(bSelected ? "Selected" : "Background"))
            .Padding(FMargin(10.f, 7.f))
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Top).Padding(0.f, 1.f, 8.f, 0.f)
                [
                    Icon
                ]
                + SHorizontalBox::Slot().FillWidth(1.f)
                [
                    SNew(SVerticalBox)
                    + SVerticalBox::Slot().AutoHeight()
                    [
                        MakeText(bSelected ? Title + SelectedMark : Title, 10, true)
                    ]
                    + SVerticalBox::Slot().AutoHeight().Padding(0.f, 2.f, 0.f, 0.f)
                    [
                        SNew(STextBlock)
                        .Text(FText::FromString(Subtitle))
                        .Font(KIVEditor::UiFont(8, false))
                        .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(SubtitleHex)); })
                        .AutoWrapText(true)
                        .Visibility(Subtitle.empty() ? EVisibility::Collapsed : EVisibility::Visible)
                    ]
                ]
            ]
        ];
}

// The action runs first and the menu closes afterwards.
FReply SKIVPanel::OnMenuItemClicked(const TFunction<void()>& Action, const TWeakPtr<SMenuAnchor>& MenuAnchor) const
{
    Action();
    // The action may have rebuilt the view that held the anchor.
    if (const TSharedPtr<SMenuAnchor> Anchor = MenuAnchor.lock())
    {
        // The weak pointer is locked, so the anchor is closed only if it still exists.
        Anchor->SetIsOpen(false, true, 0);
    }
    // Handled, so the click goes no further than the option.
    return FReply::Handled();
}
