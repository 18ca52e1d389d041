// The strip above the composer that lists the requests waiting behind the running task, and the
// worker cards of the working banner. Both are lists: rebuilt after their data changed, while each
// row's texts and dots follow their state through attributes.
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Panel/KIVActivityLine.h"
#include "Panel/KIVComposerLabels.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVQueueStrip.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"

#include <algorithm>

namespace
{
    // A queue row shows at most this many characters of its request.
    constexpr int32 QueueRowChars = 300;

    // A text block with a fixed size, weight and color; the queue strip's header and mode labels
    // use it.
    TSharedRef<STextBlock> MakeColoredText(const FString& Text, int32 Size, bool bBold, const FLinearColor& Color)
    {
        return SNew(STextBlock).Text(FText::FromString(Text)).Font(KIVEditor::UiFont(Size, bBold)).ColorAndOpacity(FSlateColor(Color));
    }

    // The map's own order is ignored. Workers are sorted by start time, with ties broken by id
    // ignoring case, so cards keep the same order across rebuilds. Null entries are skipped.
    TArray<TSharedPtr<FKIVSubAgentStatus>> WorkersInStartOrder(const FKIVSubAgentMap& SubAgents)
    {
        TArray<TSharedPtr<FKIVSubAgentStatus>> Workers;
        for (const auto& [Id, Worker] : SubAgents)
        {
            if (Worker)
            {
                Workers.push_back(Worker);
            }
        }
        std::stable_sort(Workers.begin(), Workers.end(), [](const auto& A, const auto& B) {
            if (A->StartSeconds != B->StartSeconds)
            {
                return A->StartSeconds < B->StartSeconds;
            }
            return Str::CompareIgnoreCase(A->Id, B->Id) < 0;
        });
        return Workers;
    }

    // The state is compared ignoring case, so "Paused" also counts.
    bool IsPaused(const FKIVSubAgentStatus& Worker)
    {
        return Str::EqualsIgnoreCase(Worker.State, "paused");
    }
}

namespace KIVEditor
{
    // A request without display text is shown as "Images". Newlines become spaces so the row stays
    // on one line, and the result is then cut to QueueRowChars characters.
    FString QueueRowText(const FKIVQueuedRequest& Request)
    {
        const FString Text = Request.DisplayText.empty() ? UiText("Images", "Immagini") : Request.DisplayText;
        return Str::Left(Str::Replace(Text, "\n", " ", ESearchCase::CaseSensitive), QueueRowChars);
    }

    // Example: an empty description, a worker that is not paused, and a start 42 seconds ago give
    // "Sub-agent", "Working" and DurationText(42).
    FString SubAgentTitle(const FKIVSubAgentStatus& Worker, double Now)
    {
        const FString Description = Worker.Description.empty() ? UiText("Sub-agent", "Sotto-agente") : Worker.Description;
        const FString State = IsPaused(Worker) ? UiText("Paused", "In pausa") : UiText("Working", "Al lavoro");
        return Description + " \u00b7 " + State + " \u00b7 " + DurationText(Now - Worker.StartSeconds);
    }
}

// The visibility attribute reads QueuedRequests at each paint, so the strip hides as soon as the
// queue is empty. RefreshQueueView runs only after QueueList has been assigned, so the strip is
// filled from its first build.
TSharedRef<SWidget> SKIVPanel::BuildQueueStrip()
{
    const TSharedRef<SWidget> Strip = SNew(SBox)
        .Visibility(TAttribute<EVisibility>::CreateLambda([this] {
            return QueuedRequests.empty() ? EVisibility::Collapsed : EVisibility::Visible;
        }))
        [
            SNew(SBorder)
            .BorderImage(KIVEditor::SpaceBrush("Card"))
            .Padding(FMargin(10.f, 6.f, 10.f, 6.f))
            [
                SAssignNew(QueueList, SVerticalBox)
            ]
        ];
    RefreshQueueView();
    return Strip;
}

// Fully rebuilds the strip: a header with the count, plus a Resume button while the queue is
// paused, then one row per request with its mode, its text and a remove button. Without a
// QueueList it does nothing.
void SKIVPanel::RefreshQueueView()
{
    if (!QueueList)
    {
        return;
    }
    QueueList->ClearChildren();
    if (QueuedRequests.empty())
    {
        return;
    }
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    const int32 Count = int32(QueuedRequests.size());
    // The paused heading shows only the count. The running heading adds the note that requests
    // start one after another.
    const FString Heading = bQueuePaused
        ? Str::Printf("%s \u00b7 %d", KIVEditor::UiText("Queue paused", "Coda in pausa").c_str(), Count)
        : Str::Printf("%s \u00b7 %d \u00b7 %s", KIVEditor::UiText("Queued", "In coda").c_str(), Count,
                      KIVEditor::UiText("they start one after another", "partono uno dopo l'altro").c_str());
    const TSharedRef<SHorizontalBox> Header = SNew(SHorizontalBox)
        + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
        [
            MakeColoredText(Heading, 8, true, KIVEditor::ThemeColor(bQueuePaused ? "F3C57A" : "A5A5B0"))
        ];
    if (bQueuePaused)
    {
        Header->AddSlot().AutoWidth().VAlign(VAlign_Center)
        [
            SNew(SButton)
            .ButtonStyle(&KIVEditor::SpaceButtonStyle("Start"))
            .Text(FText::FromString(KIVEditor::UiText("\u25b7  Resume", "\u25b7  Riprendi")))
            .ToolTipText(FText::FromString(KIVEditor::UiText("Run the queued requests, starting when no task is running",
                                                             "Esegui le richieste in coda, appena nessun task \u00e8 in corso")))
            .OnClicked(FOnClicked::CreateLambda([WeakPanel] {
                if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                {
                    Panel->ResumeQueue();
                }
                return FReply::Handled();
            }))
        ];
    }
    QueueList->AddSlot().AutoHeight()[Header];
    for (const FKIVQueuedRequest& Request : QueuedRequests)
    {
        // The remove button captures the request's Id, not its position, so it removes the right
        // request even if the queue changed after the rows were built.
        const int32 RequestId = Request.Id;
        QueueList->AddSlot().AutoHeight().Padding(0.f, 4.f, 0.f, 0.f)
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 8.f, 0.f)
            [
                MakeColoredText(KIVEditor::ModeLabel(Request.Mode), 8, true, KIVEditor::ModeColor(Request.Mode))
            ]
            + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
            [
                SNew(STextBlock)
                .Text(FText::FromString(KIVEditor::QueueRowText(Request)))
                .Font(KIVEditor::UiFont(9, false))
                .ColorAndOpacity(FSlateColor(KIVEditor::ThemeColor(KIVEditor::TextHex)))
                .OverflowPolicy(ETextOverflowPolicy::Ellipsis)
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
            [
                SNew(SButton)
                .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
                .ToolTipText(FText::FromString(KIVEditor::UiText("Remove from the queue", "Togli dalla coda")))
                .OnClicked(FOnClicked::CreateLambda([WeakPanel, RequestId] {
                    if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                    {
                        Panel->RemoveQueuedRequest(RequestId);
                    }
                    return FReply::Handled();
                }))
                [
                    KIVEditor::MakeIcon("Icons.X", KIVEditor::ThemeColor("8A8A8A"), 9.f)
                ]
            ]
        ];
    }
}

// Rebuilds the working banner's cards, one per worker that is active or paused, in start order.
// Workers in any other state get no card.
void SKIVPanel::RefreshSubAgentList()
{
    if (!SubAgentList)
    {
        return;
    }
    SubAgentList->ClearChildren();
    if (!Task.View)
    {
        return;
    }
    for (const TSharedPtr<FKIVSubAgentStatus>& Worker : WorkersInStartOrder(Task.View->SubAgents))
    {
        if (!Worker->IsActive() && !IsPaused(*Worker))
        {
            continue;
        }
        // The card reads the worker at every paint, so later events about it show without a rebuild.
        const TSharedRef<STextBlock> Title = SNew(STextBlock)
            .Text(TAttribute<FText>::CreateLambda([Worker] {
                return FText::FromString(KIVEditor::SubAgentTitle(*Worker, FPlatformTime::Seconds()));
            }))
            .Font(KIVEditor::UiFont(9, false))
            .ColorAndOpacity(FSlateColor(KIVEditor::ThemeColor(KIVEditor::TextHex)));
        const TSharedRef<STextBlock> Detail = SNew(STextBlock)
            .Text(TAttribute<FText>::CreateLambda([Worker] { return FText::FromString(Worker->Detail); }))
            .Font(KIVEditor::UiFont(8, false))
            .ColorAndOpacity(FSlateColor(KIVEditor::ThemeColor(KIVEditor::MutedHex)))
            .Visibility(TAttribute<EVisibility>::CreateLambda([Worker] {
                return Worker->Detail.empty() ? EVisibility::Collapsed : EVisibility::Visible;
            }));
        // The padding of 18 on the left indents each card under the banner.
        SubAgentList->AddSlot().AutoHeight().Padding(18.f, 6.f, 0.f, 0.f)
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Top).Padding(0.f, 2.f, 6.f, 0.f)
            [
                MakeStatusDot([Worker] { return KIVEditor::ThemeColor(Worker->IsActive() ? "E8873A" : "FFB224"); },
                              [Worker] { return Worker->IsActive(); }, 10.f)
            ]
            + SHorizontalBox::Slot().FillWidth(1.f)
            [
                SNew(SVerticalBox)
                + SVerticalBox::Slot().AutoHeight()[Title]
                + SVerticalBox::Slot().AutoHeight()[Detail]
            ]
        ];
    }
}
