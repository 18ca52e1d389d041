// The banner between the transcript and the composer while a task runs: who works, where and for how
// long, the way back to that chat, and the frame of the running task's sub-agent cards.
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Below this panel height the detail line shows only for a task in a chat that is not shown.
    constexpr float DetailMinPanelHeight = 620.f;
    constexpr float SubAgentListMaxHeight = 128.f;
    constexpr const char* DetailHex = "9C9C9C";
}

TSharedRef<SWidget> SKIVPanel::MakeWorkingBanner()
{
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    const TSharedRef<SButton> OpenChat = SNew(SButton)
        .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
        .ToolTipText_Lambda([] {
            return FText::FromString(KIVEditor::UiText("Show the chat where the agents are working",
                                                       "Mostra la chat dove stanno lavorando gli agenti"));
        })
        .OnClicked_Lambda([WeakPanel] {
            const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
            if (Panel && Panel->bBusy && Panel->RunningTab)
            {
                Panel->bSettingsOpen = false;
                Panel->ActivateTab(Panel->RunningTab);
            }
            return FReply::Handled();
        })
        [
            MakeText(KIVEditor::UiText("Open chat", "Apri chat"), 9, false)
        ];
    return SNew(SBorder)
        .BorderImage(KIVEditor::SpaceBrush("Selected"))
        .Padding(FMargin(10.f, 8.f))
        .Visibility_Lambda([this] { return bBusy ? EVisibility::Visible : EVisibility::Collapsed; })
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 6.f, 0.f)
                [
                    MakeStatusDot([] { return KIVEditor::ThemeColor(KIVEditor::AccentHex); }, [] { return true; }, 12.f)
                ]
                + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
                [
                    SNew(STextBlock)
                    .Text_Lambda([this] { return FText::FromString(ActivityLineText()); })
                    .Font(KIVEditor::UiFont(10, true))
                    .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(KIVEditor::AccentHex)); })
                    .AutoWrapText(true)
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(6.f, 0.f, 0.f, 0.f)
                [
                    OpenChat
                ]
            ]
            + SVerticalBox::Slot().AutoHeight().Padding(18.f, 3.f, 0.f, 0.f)
            [
                SNew(STextBlock)
                .Text_Lambda([this] { return FText::FromString(RunDetailLineText()); })
                .Font(KIVEditor::UiFont(8, false))
                .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(DetailHex)); })
                .AutoWrapText(true)
                .Visibility_Lambda([this] {
                    const bool bTall = GetCachedGeometry().GetLocalSize().Y >= DetailMinPanelHeight;
                    const bool bElsewhere = RunningTab && RunningTab != ActiveTab;
                    return bTall || bElsewhere ? EVisibility::Visible : EVisibility::Collapsed;
                })
            ]
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SBox)
                .MaxDesiredHeight(SubAgentListMaxHeight)
                [
                    SNew(SScrollBox)
                    + SScrollBox::Slot()
                    [
                        SAssignNew(SubAgentList, SVerticalBox)
                    ]
                ]
            ]
        ];
}
