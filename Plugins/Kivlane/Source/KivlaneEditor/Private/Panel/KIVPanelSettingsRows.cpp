// The cards, rows, check boxes and text fields of the settings page and the agents menu.
#include "Core/Text/Str.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SCheckBox.h"
#include "UI/Widgets/SEditableTextBox.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Label columns line up across every card.
    constexpr float LabelColumnWidth = 130.f;

    // The colour is a lambda read each time the widget paints, so a theme change recolours the
    // value without rebuilding the card. Long values wrap rather than widening the row.
    TSharedRef<STextBlock> ValueText(const FString& Text)
    {
        return SNew(STextBlock)
            .Text(FText::FromString(Text))
            .Font(KIVEditor::UiFont(9, false))
            .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(KIVEditor::TextHex)); })
            .AutoWrapText(true);
    }
}

// Wraps Content in a 14-unit padded card, with the title in the accent colour and an 8-unit gap
// before the content. The accent colour is also read on each paint.
TSharedRef<SWidget> SKIVPanel::MakeSettingsCard(const FString& Title, const TSharedRef<SWidget>& Content) const
{
    return SNew(SBorder)
        .BorderImage(PanelBrush("Card"))
        .Padding(14.f)
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight().Padding(0.f, 0.f, 0.f, 8.f)
            [
                SNew(STextBlock)
                .Text(FText::FromString(Title))
                .Font(KIVEditor::UiFont(10, true))
                .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(KIVEditor::AccentHex)); })
            ]
            + SVerticalBox::Slot().AutoHeight()
            [
                Content
            ]
        ];
}

// The label sits in a box fixed at LabelColumnWidth, so values on different rows and cards start
// at the same x. The value takes the remaining width and wraps.
TSharedRef<SWidget> SKIVPanel::MakeSettingsRow(const FString& Label, const FString& Value) const
{
    return SNew(SHorizontalBox)
        + SHorizontalBox::Slot().AutoWidth().Padding(0.f, 2.f, 10.f, 2.f)
        [
            SNew(SBox).WidthOverride(LabelColumnWidth)[MakeSecondaryText(Label, 9)]
        ]
        + SHorizontalBox::Slot().FillWidth(1.f).Padding(0.f, 2.f)
        [
            ValueText(Value)
        ];
}

// bInitiallyChecked only seeds the box; after that the checkbox keeps its own state. OnChanged
// gets true only for Checked, so an undetermined state reports false.
TSharedRef<SWidget> SKIVPanel::MakeSettingsCheckRow(const FString& Label, bool bInitiallyChecked,
                                                    const TFunction<void(bool)>& OnChanged) const
{
    return SNew(SHorizontalBox)
        + SHorizontalBox::Slot().AutoWidth()
        [
            SNew(SCheckBox)
            .IsChecked(bInitiallyChecked ? ECheckBoxState::Checked : ECheckBoxState::Unchecked)
            .OnCheckStateChanged_Lambda([OnChanged](ECheckBoxState State) { OnChanged(State == ECheckBoxState::Checked); })
        ]
        + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center).Padding(4.f, 1.f, 0.f, 0.f)
        [
            ValueText(Label)
        ];
}

// Appends the row to Box instead of returning it. TopMargin sets the gap above it, and the label
// uses the same fixed column as MakeSettingsRow.
void SKIVPanel::AddSettingsTextField(const TSharedRef<SVerticalBox>& Box, const FString& Label, const FString& Value,
                                     const FString& Hint,
                                     const TFunction<void(const FString&, ETextCommit::Type)>& OnCommitted,
                                     float TopMargin) const
{
    Box->AddSlot().AutoHeight().Padding(0.f, TopMargin, 0.f, 0.f)
    [
        SNew(SHorizontalBox)
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 10.f, 0.f)
        [
            SNew(SBox).WidthOverride(LabelColumnWidth)[MakeSecondaryText(Label, 9)]
        ]
        + SHorizontalBox::Slot().FillWidth(1.f)
        [
            SNew(SEditableTextBox)
            .Text(FText::FromString(Value))
            .HintText(FText::FromString(Hint))
            .ToolTipText(FText::FromString(KIVEditor::UiText(
                "Letters, digits, '.', '-' and '_' only; anything else is ignored.",
                "Solo lettere, cifre, '.', '-' e '_'; altro viene ignorato.")))
            .OnTextCommitted_Lambda([OnCommitted](const FText& Text, ETextCommit::Type Commit) {
                // The text is trimmed at both ends before OnCommitted sees it, together with how
                // the commit happened (Enter, focus loss and so on).
                OnCommitted(Str::TrimStartAndEnd(Text.ToString()), Commit);
            })
        ]
    ];
}
