// The activity group card: consecutive tool rows and reasoning rows under one header that pulses
// while the group is live and turns into a foldable one-line summary once it is closed.
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVToolActivityRows.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"

#include <cmath>

namespace
{
    bool IsLive(const FKIVActivityGroup& Group, const FKIVRunView& View)
    {
        // Once the run has ended, every group counts as not live, even one whose bClosed was never
        // set.
        return !Group.bClosed && View.EndState == KIVRunEnd::None;
    }

    // "Processing" with one, two or three dots, advancing every 0.4 s.
    FString ProcessingText(double Seconds)
    {
        static const char* const Dots[] = {".", "..", "..."};
        // Multiplying by 2.5 steps the index every 0.4 s, and with a positive sum the floor is
        // non-negative, so % 3 gives 0, 1 or 2, a valid index into Dots.
        const int64 Index = int64(std::floor((Seconds + 16777216.0) * 2.5)) % 3;
        return KIVEditor::UiText("Processing", "In elaborazione") + Dots[Index];
    }
}

void SKIVPanel::ClearRunHandles()
{
    // Closes and folds the current group and drops both handles, so the next OpenActivityGroup
    // creates a new group.
    if (Task.CurrentGroup)
    {
        Task.CurrentGroup->bClosed = true;
        Task.CurrentGroup->bExpanded = false;
    }
    Task.CurrentGroup.reset();
    Task.CurrentGroupBox.reset();
}

void SKIVPanel::OpenActivityGroup()
{
    // Does nothing while the current group is still open, or when there is no run view or timeline
    // to add to.
    if ((Task.CurrentGroup && !Task.CurrentGroup->bClosed) || !Task.View || !Task.RunTimeline)
    {
        return;
    }
    const TSharedPtr<FKIVActivityGroup> Group = MakeShared<FKIVActivityGroup>();
    const TSharedPtr<FKIVRunView> View = Task.View;
    // The group is recorded both in the view and as the current group. The lambdas below hold
    // shared pointers to Group and View, so both live as long as the card's widgets do.
    View->Groups.push_back(Group);
    Task.CurrentGroup = Group;
    // Every attribute below reevaluates Live when it is read, so the header switches from live to
    // summary without being rebuilt.
    const auto Live = [Group, View] { return IsLive(*Group, *View); };
    const TSharedRef<SImage> Chevron = SNew(SImage)
        .DesiredSizeOverride(FVector2D(11.0, 11.0))
        .Image(TAttribute<const FSlateBrush*>::CreateLambda([Group] {
            return KIVEditor::IconBrush(Group->bExpanded ? "Icons.ChevronDown" : "Icons.ChevronRight");
        }))
        .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([] { return FSlateColor(KIVEditor::ThemeColor("7A7A7A")); }))
        .Visibility(TAttribute<EVisibility>::CreateLambda([Live] { return Live() ? EVisibility::Collapsed : EVisibility::Visible; }));
    const TSharedRef<SButton> Header = SNew(SButton)
        .ButtonStyle(&KIVEditor::SpaceButtonStyle("Flat"))
        .ContentPadding(FMargin(2.f))
        .OnClicked(FOnClicked::CreateLambda([Group, Live] {
            // Clicks while live are ignored, so the group cannot be folded during the run.
            if (!Live())
            {
                Group->bExpanded = !Group->bExpanded;
            }
            return FReply::Handled();
        }))
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
            [
                SNew(SBox)
                .Visibility(TAttribute<EVisibility>::CreateLambda([Live] { return Live() ? EVisibility::Visible : EVisibility::Collapsed; }))
                [
                    MakeStatusDot([] { return KIVEditor::ThemeColor(KIVEditor::AccentHex); }, [] { return true; }, 14.f)
                ]
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(2.f, 0.f, 0.f, 0.f)
            [
                SNew(STextBlock)
                .Font(KIVEditor::UiFont(9, false))
                .Text(TAttribute<FText>::CreateLambda([Group, Live] {
                    // While live, the header shows the animated dots. Afterwards it shows a
                    // one-line summary of the group's steps.
                    return FText::FromString(Live() ? ProcessingText(FPlatformTime::Seconds()) : KIVEditor::StepSummaryLine(Group->Steps));
                }))
                .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([Group] {
                    // The header text turns amber if any step has failed or is a notice, and stays
                    // grey otherwise. This is recomputed on each read.
                    const bool bTrouble = std::any_of(Group->Steps.begin(), Group->Steps.end(),
                                                      [](const TSharedPtr<FKIVRunStep>& Step) { return KIVEditor::IsFailedOrNotice(*Step); });
                    return FSlateColor(KIVEditor::ThemeColor(bTrouble ? "D9A441" : "9C9C9C"));
                }))
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(6.f, 0.f, 0.f, 0.f)[Chevron]
        ];
    Header->SetToolTipText(TAttribute<FText>::CreateLambda([Live] {
        return FText::FromString(Live() ? FString() : KIVEditor::UiText("Show or hide the steps", "Mostra o nascondi i passi"));
    }));
    // The card is appended to the run timeline. Its body shows while the group is live or
    // expanded. SAssignNew keeps the body box in Task.CurrentGroupBox until ClearRunHandles resets
    // it.
    Task.RunTimeline->AddSlot().AutoHeight().Padding(0.f, 4.f)
    [
        SNew(SVerticalBox)
        + SVerticalBox::Slot().AutoHeight()[Header]
        + SVerticalBox::Slot().AutoHeight().Padding(10.f, 4.f, 0.f, 0.f)
        [
            SNew(SBox)
            .Visibility(TAttribute<EVisibility>::CreateLambda([Group, Live] {
                return Live() || Group->bExpanded ? EVisibility::Visible : EVisibility::Collapsed;
            }))
            [
                SAssignNew(Task.CurrentGroupBox, SVerticalBox)
            ]
        ]
    ];
}
