// What a task writes into its tab's transcript in this build: the request bubble, notices, a plain
// task card (progress line, the latest streamed text, the result block) and the retry and resume
// cards. The step-by-step timeline is not built yet; its events still drive the task's state.
#include "Bridge/KIVPaths.h"
#include "Core/Files/Paths.h"
#include "Bridge/KIVSettings.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/SKIVPanel.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    FString EventText(const FJsonObject& Event, std::string_view Key)
    {
        FString Text;
        Event.TryGetStringField(Key, Text);
        return Text;
    }
}

TSharedPtr<SVerticalBox> SKIVPanel::NoticeList() const
{
    const bool bTaskOutput = (bBusy || bReplaying) && Task.Tab;
    const TSharedPtr<FKIVChatTab>& Tab = bTaskOutput ? Task.Tab : ActiveTab;
    return Tab ? Tab->TranscriptList : nullptr;
}

void SKIVPanel::AppendToTranscript(const TSharedPtr<SVerticalBox>& List, const TSharedRef<SWidget>& Widget)
{
    if (!List)
    {
        return;
    }
    List->AddSlot().AutoHeight().Padding(0.f, 0.f, 0.f, 8.f)[Widget];
    ScrollToLatest();
}

void SKIVPanel::AppendNotice(const FString& Text)
{
    TSharedRef<STextBlock> Label = MakeText(Text, 10, false);
    Label->SetAutoWrapText(true);
    AppendToTranscript(NoticeList(), SNew(SBorder).BorderImage(KIVEditor::SpaceBrush("Card")).Padding(10.f)[Label]);
}

void SKIVPanel::MakeUserBubble(const FString& DisplayText, const TArray<FString>& ImagePaths)
{
    if (!ActiveTab || !ActiveTab->TranscriptList)
    {
        return;
    }
    TSharedRef<SVerticalBox> Content = SNew(SVerticalBox);
    TSharedRef<STextBlock> Label = MakeText(DisplayText, 10, false);
    Label->SetAutoWrapText(true);
    Content->AddSlot().AutoHeight()[Label];
    for (const FString& Image : ImagePaths)
    {
        Content->AddSlot().AutoHeight().Padding(0.f, 4.f, 0.f, 0.f)[MakeSecondaryText(FPaths::GetCleanFilename(Image), 8)];
    }
    const TSharedRef<SWidget> Bubble = SNew(SBorder).BorderImage(KIVEditor::SpaceBrush("User")).Padding(10.f)[Content];
    AppendToTranscript(ActiveTab->TranscriptList, Bubble);
    ActiveTab->RequestAnchors.push_back({Bubble, DisplayText});
}

void SKIVPanel::BeginTaskCard()
{
    Task.View = MakeShared<FKIVRunView>();
    Task.View->StartSeconds = FPlatformTime::Seconds();
    const TSharedPtr<FKIVRunView> View = Task.View;
    const TSharedRef<STextBlock> Progress = MakeSecondaryText(FString(), 8);
    Progress->SetText(TAttribute<FText>::CreateLambda([this, View] { return FText::FromString(TaskProgressText(View)); }));
    const TSharedRef<SWidget> Card = SNew(SVerticalBox)
        + SVerticalBox::Slot().AutoHeight().Padding(0.f, 0.f, 0.f, 4.f)[Progress]
        + SVerticalBox::Slot().AutoHeight()[SAssignNew(Task.LiveTextBox, SBox)]
        + SVerticalBox::Slot().AutoHeight()[SAssignNew(Task.ResultBox, SBox)];
    AppendToTranscript(Task.Tab ? Task.Tab->TranscriptList : nullptr, Card);
}

void SKIVPanel::HandleRunEvent(const FString& Line)
{
    const TSharedPtr<FJsonObject> Event = KIVEditor::ParseJsonObject(Line);
    if (!Event)
    {
        AppendNotice(Line);
        return;
    }
    const FString Kind = EventText(*Event, "kind");
    if (Kind == "exit")
    {
        int32 Code = -1;
        Event->TryGetNumberField("code", Code);
        FinishTask(Code);
        return;
    }
    const TSharedPtr<FKIVRunView> View = Task.View;
    if (!View)
    {
        return;
    }
    if (Kind == "init")
    {
        View->Model = EventText(*Event, "model");
    }
    else if (Kind == "text" && !Task.bGotDone)
    {
        const FString Text = EventText(*Event, "text");
        View->Texts.push_back(Text);
        Task.AnswerText = Text;
        if (Task.LiveTextBox)
        {
            TSharedRef<STextBlock> Label = MakeText(Text, 10, false);
            Label->SetAutoWrapText(true);
            Task.LiveTextBox->SetContent(Label);
        }
    }
    else if (Kind == "agent")
    {
        KIVEditor::ApplyAgentEvent(View->SubAgents, Event);
    }
    else if (Kind == "done")
    {
        Task.bGotDone = true;
        Event->TryGetBoolField("ok", Task.bDoneOk);
        const FString Text = EventText(*Event, "text");
        if (!Text.empty())
        {
            Task.AnswerText = Text;
        }
        double Seconds = -1.0;
        if (bReplaying && Event->TryGetNumberField("seconds", Seconds))
        {
            View->ElapsedSeconds = Seconds;
        }
        RefreshAnswerBubble();
    }
}

FString SKIVPanel::TaskFailureText() const
{
    if (Task.View)
    {
        for (auto Step = Task.View->Steps.rbegin(); Step != Task.View->Steps.rend(); ++Step)
        {
            if ((*Step)->State == EKIVStepState::Failed || (*Step)->State == EKIVStepState::Notice)
            {
                return (*Step)->Title + ": " + (*Step)->Detail;
            }
        }
    }
    return Task.AnswerText;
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
        Text += " \u00b7 " + KIVEditor::TurnStateLabel(*View);
    }
    return FText::FromString(Text);
}

void SKIVPanel::AppendRetryCard(const TSharedPtr<FKIVChatTab>& Tab, const FKIVConversationTurn& Turn, bool bRetry,
                                const FString& FailureText)
{
    if (!Tab)
    {
        return;
    }
    const TSharedPtr<bool> bUsed = MakeShared<bool>(false);
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    const TWeakPtr<FKIVChatTab> WeakTab = Tab;
    const FString Label = bRetry ? KIVEditor::UiText("Retry", "Riprova") : KIVEditor::UiText("Resume", "Riprendi");
    AppendToTranscript(Tab->TranscriptList,
        SNew(SBorder)
        .BorderImage(KIVEditor::SpaceBrush("Card"))
        .Padding(10.f)
        [
            SNew(SButton)
            .ButtonStyle(&KIVEditor::SpaceButtonStyle("Start"))
            .IsEnabled(TAttribute<bool>::CreateLambda([bUsed] { return !*bUsed; }))
            .OnClicked(FOnClicked::CreateLambda([WeakPanel, WeakTab, Turn, bRetry, FailureText, bUsed] {
                if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock(); Panel && !*bUsed)
                {
                    *bUsed = true;
                    Panel->RetryOrResumeTurn(WeakTab, Turn, bRetry, FailureText);
                }
                return FReply::Handled();
            }))
            [
                MakeText(Label, 10, true)
            ]
        ]);
}
