// Two small cards of a transcript: a notice with one plain message, and the retry or resume card that
// ends a failed or paused turn with one button that sends the request again.
#include "Bridge/KIVSettings.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/STextBlock.h"

// Adds two kinds of card to the panel's lists, and both get their auto-wrapping body text from
// MakeWrappedText. AppendNotice puts a one-message card in NoticeList. AppendRetryCard puts an
// explanation and a single Retry or Resume button in a tab's transcript. Both scroll to the newest
// entry. The button works once: a shared flag disables it and blocks repeat clicks.
// TaskFailureText describes the current task's failure from its latest failed or notice step, or
// else from its answer text.
TSharedRef<STextBlock> SKIVPanel::MakeWrappedText(const FString& Text) const
{
    TSharedRef<STextBlock> Label = MakeText(Text, 10, false);
    Label->SetAutoWrapText(true);
    return Label;
}

void SKIVPanel::AppendNotice(const FString& Text)
{
    const TSharedPtr<SVerticalBox> List = NoticeList();
    // Without a notice list the message is dropped, not queued.
    if (!List)
    {
        return;
    }
    List->AddSlot().AutoHeight().Padding(0.f, 8.f)
    [
        SNew(SBorder).BorderImage(KIVEditor::SpaceBrush("Card")).Padding(12.f)[MakeWrappedText(Text)]
    ];
    ScrollToLatest();
}

void SKIVPanel::AppendRetryCard(const TSharedPtr<FKIVChatTab>& Tab, const FKIVConversationTurn& Turn, bool bRetry,
                                const FString& FailureText)
{
    // A missing tab or transcript list means no card is added.
    if (!Tab || !Tab->TranscriptList)
    {
        return;
    }
    const FString Explanation = bRetry
        ? KIVEditor::UiText("Retry: the AI first reads the error and fixes its cause, then goes on from where it stopped, in the same conversation.",
                            "Riprova: l'AI legge prima l'errore e ne corregge la causa, poi continua da dove si era fermata, nella stessa conversazione.")
        : KIVEditor::UiText("Paused. Resume goes on in the same conversation: the AI first checks what is already done, then finishes the rest.",
                            "In pausa. Riprendi continua nella stessa conversazione: l'AI controlla prima cosa \u00e8 gi\u00e0 fatto, poi finisce il resto.");
    // Shared by the enabled attribute and the click handler, so one click greys the button out on
    // the next repaint.
    const TSharedPtr<bool> bUsed = MakeShared<bool>(false);
    // Weak pointers keep the card from holding the panel or tab alive; RetryOrResumeTurn receives
    // the tab still weak.
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    const TWeakPtr<FKIVChatTab> WeakTab = Tab;
    Tab->TranscriptList->AddSlot().AutoHeight().Padding(0.f, 8.f)
    [
        SNew(SBorder)
        .BorderImage(KIVEditor::SpaceBrush("Card"))
        .Padding(FMargin(12.f, 9.f))
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)[MakeWrappedText(Explanation)]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(10.f, 0.f, 0.f, 0.f)
            [
                SNew(SButton)
                .ButtonStyle(&KIVEditor::SpaceButtonStyle("Start"))
                .Text(TAttribute<FText>::CreateLambda([bRetry] {
                    return FText::FromString(bRetry ? KIVEditor::UiText("\u21bb  Retry", "\u21bb  Riprova")
                                                    : KIVEditor::UiText("\u25b7  Resume", "\u25b7  Riprendi"));
                }))
                .IsEnabled(TAttribute<bool>::CreateLambda([bUsed] { return !*bUsed; }))
                .OnClicked(FOnClicked::CreateLambda([WeakPanel, WeakTab, Turn, bRetry, FailureText, bUsed] {
                    // The flag is checked again because a click can arrive before the disabled
                    // state shows; if the panel is gone, nothing happens and the flag stays unset.
                    if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock(); Panel && !*bUsed)
                    {
                        *bUsed = true;
                        Panel->RetryOrResumeTurn(WeakTab, Turn, bRetry, FailureText);
                    }
                    return FReply::Handled();
                }))
            ]
        ]
    ];
    ScrollToLatest();
}

FString SKIVPanel::TaskFailureText() const
{
    if (Task.View)
    {
        // Walking from the last step backwards makes the most recent failure win over earlier
        // ones.
        for (auto It = Task.View->Steps.rbegin(); It != Task.View->Steps.rend(); ++It)
        {
            const FKIVRunStep& Step = **It;
            if (KIVEditor::IsFailedOrNotice(Step) && !Step.Summary.empty())
            {
                // A named step gives e.g. "Compile: 3 errors"; an unnamed one gives the summary
                // alone.
                return Step.Name.empty() ? Step.Summary : Step.Name + ": " + Step.Summary;
            }
        }
    }
    // Used when there is no run view, or when no failed or notice step has a summary.
    return Task.AnswerText;
}
