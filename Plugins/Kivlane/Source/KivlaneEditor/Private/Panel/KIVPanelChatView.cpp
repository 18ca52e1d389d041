// The chat view of this build: the active tab's transcript above a plain request box with its send
// button and a one-line queue strip. The greeting, the starter tiles, the request header and the
// changes card are not built yet.
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"
#include "UI/Widgets/STextBlock.h"

TSharedRef<SWidget> SKIVPanel::BuildChatView()
{
    return SNew(SVerticalBox)
        + SVerticalBox::Slot().FillHeight(1.f)
        [
            SAssignNew(ChatBodyBox, SBox)
        ]
        + SVerticalBox::Slot().AutoHeight().Padding(14.f, 4.f, 14.f, 12.f)
        [
            BuildComposer()
        ];
}

TSharedRef<SWidget> SKIVPanel::BuildComposer()
{
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    const TSharedRef<STextBlock> QueueLine = MakeSecondaryText(FString(), 9);
    QueueLine->SetText(TAttribute<FText>::CreateLambda([this] {
        const FString Word = bQueuePaused ? KIVEditor::UiText("Queue paused", "Coda in pausa") : KIVEditor::UiText("Queued", "In coda");
        return FText::FromString(Str::Printf("%s: %d", Word.c_str(), int32(QueuedRequests.size())));
    }));
    // The send button stops the task shown while the request box is empty.
    const TSharedRef<STextBlock> SendLabel = MakeText(FString(), 10, true);
    SendLabel->SetText(TAttribute<FText>::CreateLambda([this] {
        const bool bStops = bBusy && RunningTab && RunningTab == ActiveTab && !HasComposerText();
        return FText::FromString(bStops ? KIVEditor::UiText("Stop", "Ferma") : KIVEditor::UiText("Send", "Invia"));
    }));
    return SNew(SVerticalBox)
        + SVerticalBox::Slot().AutoHeight().Padding(0.f, 0.f, 0.f, 4.f)
        [
            SNew(SHorizontalBox)
            .Visibility(TAttribute<EVisibility>::CreateLambda([this] {
                return QueuedRequests.empty() ? EVisibility::Collapsed : EVisibility::Visible;
            }))
            + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)[QueueLine]
            + SHorizontalBox::Slot().AutoWidth()
            [
                SNew(SButton)
                .ButtonStyle(&KIVEditor::SpaceButtonStyle("Start"))
                .ToolTipText(FText::FromString(KIVEditor::UiText("Run the queued requests, starting when no task is running",
                                                                 "Esegui le richieste in coda, appena nessun task \u00e8 in corso")))
                .Visibility(TAttribute<EVisibility>::CreateLambda([this] {
                    return bQueuePaused ? EVisibility::Visible : EVisibility::Collapsed;
                }))
                .OnClicked(FOnClicked::CreateLambda([WeakPanel] {
                    if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                    {
                        Panel->ResumeQueue();
                    }
                    return FReply::Handled();
                }))
                [
                    MakeText(KIVEditor::UiText("Resume", "Riprendi"), 9, true)
                ]
            ]
        ]
        + SVerticalBox::Slot().AutoHeight()
        [
            SNew(SBorder)
            .BorderImage(KIVEditor::SpaceBrush("Composer"))
            .Padding(8.f)
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().FillWidth(1.f)
                [
                    SAssignNew(ComposerBox, SMultiLineEditableTextBox)
                    .HintText(FText::FromString(KIVEditor::UiText("Ask the AI to do something in your project",
                                                                  "Chiedi all'AI di fare qualcosa nel tuo progetto")))
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Bottom).Padding(6.f, 0.f, 0.f, 0.f)
                [
                    SNew(SButton)
                    .ButtonStyle(&KIVEditor::SpaceButtonStyle("Start"))
                    .OnClicked(FOnClicked::CreateLambda([WeakPanel] {
                        const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
                        return Panel ? Panel->OnSendClicked() : FReply::Handled();
                    }))
                    [
                        SendLabel
                    ]
                ]
            ]
        ];
}

bool SKIVPanel::HasComposerText() const
{
    return ComposerBox && !ComposerBox->GetText().ToString().empty();
}

void SKIVPanel::SubmitRequest()
{
    const FString Text = ComposerBox ? Str::TrimStartAndEnd(ComposerBox->GetText().ToString()) : FString();
    if (Text.empty() && ImageAttachments.empty())
    {
        return;
    }
    FKIVQueuedRequest Request;
    Request.Id = ++NextRequestId;
    Request.DisplayText = Text;
    Request.Prompt = Text;
    Request.Mode = Mode;
    Request.Agents = Agents;
    Request.Provider = Provider;
    Request.ImagePaths = ImageAttachments;
    Request.Tab = ActiveTab;
    ComposerBox->SetText(FText());
    ImageAttachments.clear();
    if (bBusy)
    {
        QueuedRequests.push_back(Request);
        RefreshQueueView();
        return;
    }
    StartRequest(Request);
}

void SKIVPanel::RefreshQueueView()
{
    // The plain queue line of this build follows the queue through its attributes: nothing to rebuild.
}
