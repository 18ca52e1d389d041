// The start of every turn in a transcript, live or replayed: the request bubble, its images, the Edit
// chip and mode label, then the turn's fresh run view with its timeline, answer box and status row.
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Panel/KIVComposerLabels.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVMentionHighlight.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SRichTextBlock.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWrapBox.h"

#include <cmath>

namespace
{
    // The mode, and the agent count when an edit mode runs with a fixed one.
    FString ModeLine(const FString& Mode, const FString& Agents)
    {
        // Example: an edit mode with Agents "3" gives the mode label, " · " and AgentsLabel("3").
        // Empty Agents, "auto" in any case, or a mode that is not an edit mode gives the label
        // alone.
        FString Line = KIVEditor::ModeLabel(Mode);
        if (KIVEditor::IsEditMode(Mode) && !Agents.empty() && !Str::EqualsIgnoreCase(Agents, "auto"))
        {
            Line += " \u00b7 " + KIVEditor::AgentsLabel(Agents);
        }
        return Line;
    }

    FString ProcessingText(double Seconds)
    {
        static const char* const Dots[] = {".", "..", "..."};
        // The dot count steps every 0.4 s and repeats every 1.2 s. At 10.0 s, floor(25.0) is 25
        // and 25 % 3 is 1, so the text ends in "..".
        return KIVEditor::UiText("Processing", "In elaborazione") + Dots[int64(std::floor(Seconds * 2.5)) % 3];
    }
}

// The Edit chip is disabled while the panel is busy; a click puts this turn's request text and
// images back in the composer. The label beside it shows the mode and agent count of the task as
// it was when the row was built.
TSharedRef<SWidget> SKIVPanel::MakeRequestEditRow(const FString& Text, const TArray<FString>& ImagePaths)
{
    // The click holds only a weak pointer, so the button does not keep the panel alive, and a
    // click after the panel is gone does nothing.
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    const FString ChipHex = "C8C8C8";
    // Copied now because the colour lambda must keep this turn's mode, while Task.Mode is
    // overwritten by the next turn.
    const FString ModeId = Task.Mode;
    return SNew(SHorizontalBox)
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
        [
            SNew(SButton)
            .ButtonStyle(&KIVEditor::SpaceButtonStyle("Chip"))
            .IsEnabled(TAttribute<bool>::CreateLambda([this] { return !bBusy; }))
            .ToolTipText(FText::FromString(KIVEditor::UiText("Put this request back in the composer to change it and send it again",
                                                             "Rimetti questa richiesta nel composer per modificarla e inviarla di nuovo")))
            .OnClicked(FOnClicked::CreateLambda([WeakPanel, Text, ImagePaths] {
                if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                {
                    Panel->PutRequestInComposer(Text, ImagePaths);
                }
                return FReply::Handled();
            }))
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[KIVEditor::MakeIcon("Icons.Edit", KIVEditor::ThemeColor(ChipHex), 12.f)]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(5.f, 0.f, 0.f, 0.f)
                [
                    SNew(STextBlock)
                    .Text(FText::FromString(KIVEditor::UiText("Edit", "Modifica")))
                    .Font(KIVEditor::UiFont(8, false))
                    .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([ChipHex] { return FSlateColor(KIVEditor::ThemeColor(ChipHex)); }))
                ]
            ]
        ]
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(8.f, 0.f, 0.f, 0.f)
        [
            SNew(STextBlock)
            .Text(FText::FromString(ModeLine(Task.Mode, Task.Agents)))
            .Font(KIVEditor::UiFont(8, false))
            .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([ModeId] { return FSlateColor(KIVEditor::ModeColor(ModeId)); }))
        ];
}

// Shown only while the run has no end state, no groups and no texts, so it disappears by itself
// when the first output or the end arrives. The lambda holds View, keeping that run view alive as
// long as the row.
TSharedRef<SWidget> SKIVPanel::MakeProcessingRow(const TSharedPtr<FKIVRunView>& View) const
{
    return SNew(SHorizontalBox)
        .Visibility(TAttribute<EVisibility>::CreateLambda([View] {
            const bool bWaiting = View->EndState == KIVRunEnd::None && View->Groups.empty() && View->Texts.empty();
            return bWaiting ? EVisibility::Visible : EVisibility::Collapsed;
        }))
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
        [
            MakeStatusDot([] { return KIVEditor::ThemeColor(KIVEditor::AccentHex); }, [] { return true; }, 14.f)
        ]
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(4.f, 0.f, 0.f, 0.f)
        [
            SNew(STextBlock)
            .Font(KIVEditor::UiFont(9, false))
            .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([] { return FSlateColor(KIVEditor::ThemeColor(KIVEditor::MutedHex)); }))
            .Text(TAttribute<FText>::CreateLambda([] { return FText::FromString(ProcessingText(FPlatformTime::Seconds())); }))
        ];
}

// A task with no tab takes the active tab; without a tab or transcript list nothing is added. The
// bubble, any images and the Edit row go in first. Then the previous turn's handles are cleared
// and a fresh run view starts with its timeline, result box and status row, in the order later
// output fills them.
void SKIVPanel::MakeUserBubble(const FString& RequestText, const TArray<FString>& ImagePaths)
{
    if (!Task.Tab)
    {
        Task.Tab = ActiveTab;
    }
    const TSharedPtr<FKIVChatTab> Tab = Task.Tab;
    if (!Tab || !Tab->TranscriptList)
    {
        return;
    }
    const TSharedPtr<SVerticalBox>& List = Tab->TranscriptList;
    // A request of images alone shows "(images)". The Edit row still gets the raw text, so Edit
    // puts an empty text back.
    const FString DisplayText = RequestText.empty() && !ImagePaths.empty() ? KIVEditor::UiText("(images)", "(immagini)") : RequestText;
    const TSharedRef<SWidget> Bubble = SNew(SBorder)
        .BorderImage(KIVEditor::SpaceBrush("User"))
        .Padding(FMargin(12.f, 9.f))
        [
            MakeRichText(KIVEditor::HighlightMentions(DisplayText), "KIV.Text")
        ];
    // The first request of a tab gets a 4 px gap above it, later ones 18 px to set turns apart.
    // The bubble and its shown text are then kept as a request anchor.
    List->AddSlot().AutoHeight().Padding(0.f, Tab->RequestAnchors.empty() ? 4.f : 18.f, 0.f, 4.f)[Bubble];
    Tab->RequestAnchors.push_back({Bubble, DisplayText});
    if (!ImagePaths.empty())
    {
        const TSharedRef<SWrapBox> Images = SNew(SWrapBox).InnerSlotPadding(FVector2D(8.0, 8.0)).UseAllottedSize(true);
        for (const FString& Path : ImagePaths)
        {
            Images->AddSlot()[MakeImageGallery(Path, 150.f)];
        }
        List->AddSlot().AutoHeight().Padding(0.f, 4.f, 0.f, 2.f)[Images];
    }
    List->AddSlot().AutoHeight().Padding(0.f, 2.f, 0.f, 6.f)[MakeRequestEditRow(RequestText, ImagePaths)];

    // Clears the previous turn's answer, live box and group handles, so this turn's events cannot
    // write into the boxes above.
    Task.AnswerText.clear();
    Task.LiveTextBox.reset();
    Task.CurrentGroup.reset();
    Task.CurrentGroupBox.reset();
    Task.bGotDone = false;
    Task.View = MakeShared<FKIVRunView>();
    Task.View->StartSeconds = FPlatformTime::Seconds();
    RefreshSubAgentList();
    List->AddSlot().AutoHeight()[SAssignNew(Task.RunTimeline, SVerticalBox)];
    List->AddSlot().AutoHeight().Padding(0.f, 4.f, 0.f, 2.f)[SAssignNew(Task.ResultBox, SBox)];
    List->AddSlot().AutoHeight().Padding(0.f, 2.f, 0.f, 4.f)[MakeTaskStatusRow(Task.View)];
    // The processing row is the first slot of the timeline, ahead of anything the run adds.
    Task.RunTimeline->AddSlot().AutoHeight()[MakeProcessingRow(Task.View)];
    // A replayed transcript keeps its scroll position. A live turn turns following back on and
    // jumps to the end, so the new request is in view.
    if (!bReplaying && Tab->TranscriptScroll)
    {
        Tab->bFollowOutput = true;
        Tab->TranscriptScroll->ScrollToEnd();
    }
}
