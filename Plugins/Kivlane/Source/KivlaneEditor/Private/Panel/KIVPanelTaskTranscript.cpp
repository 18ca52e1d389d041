// Where a task's notices go, and the answer under a turn's timeline: its heading and bubble.
#include "Bridge/KIVSettings.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/SKIVPanel.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/STextBlock.h"

// Routes notices to a transcript and builds the result block under a task's turn. While a task
// runs or replays, NoticeList writes to the task's own tab, even when another tab is active;
// otherwise it writes to the active tab. RefreshAnswerBubble refills Task.ResultBox with a heading
// that stays in step with the run view, followed by the answer bubble. It also collapses the
// streamed text when that text already equals the answer, so the answer isn't shown twice.
TSharedPtr<SVerticalBox> SKIVPanel::NoticeList() const
{
    const bool bTaskOutput = (bBusy || bReplaying) && Task.Tab;
    const TSharedPtr<FKIVChatTab>& Tab = bTaskOutput ? Task.Tab : ActiveTab;
    return Tab ? Tab->TranscriptList : nullptr;
}

void SKIVPanel::RefreshAnswerBubble()
{
    if (!Task.ResultBox)
    {
        return;
    }
    if (Task.LiveTextBox && Task.View && !Task.View->Texts.empty()
        && KIVEditor::SameTextTrimmed(Task.View->Texts.back(), Task.AnswerText))
    {
        Task.LiveTextBox->SetVisibility(EVisibility::Collapsed);
    }
    const TSharedPtr<FKIVRunView> View = Task.View;
    const TSharedRef<STextBlock> Heading = MakeText(FString(), 8, true);
    Heading->SetText(TAttribute<FText>::CreateLambda([this, View] { return TaskResultHeading(View); }));
    Heading->SetColorAndOpacity(KIVEditor::ThemeColor("7A7A7A"));
    Task.ResultBox->SetContent(
        SNew(SBorder)
        .BorderImage(FAppStyle::GetBrush("NoBorder"))
        .Padding(0.f)
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight().Padding(0.f, 0.f, 0.f, 6.f)[Heading]
            + SVerticalBox::Slot().AutoHeight()[BuildAnswerBubble(Task.AnswerText, Task.bDoneOk)]
        ]);
}

FText SKIVPanel::TaskResultHeading(const TSharedPtr<FKIVRunView>& View) const
{
    FString Text = KIVEditor::UiText("Task result", "Risultato del lavoro");
    if (View)
    {
        // With a view present, the heading gains the turn's state label after a middle dot.
        Text += " \u00b7 " + KIVEditor::TurnStateLabel(*View);
    }
    return FText::FromString(Text);
}
