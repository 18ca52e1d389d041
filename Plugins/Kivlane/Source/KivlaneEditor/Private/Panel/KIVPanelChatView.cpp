// The chat page: a centred column that shows a welcome screen (greeting, composer, starter tiles)
// while the conversation is empty, and the request header, the transcript and the composer once it
// has an entry. Both looks are one tree whose visibilities follow the empty-chat test, so the first
// entry switches the look without a rebuild.
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Panel/KIVChatTab.h"
#include "Panel/KIVChatView.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/STextBlock.h"

#include <algorithm>

namespace KIVEditor
{
    // Returns the chat column width: the panel width less 108, clamped to 180..960. For example,
    // 600 gives 492, 1200 gives 960 (1092 clamped) and 250 gives 180 (142 clamped).
    float ChatColumnWidth(double PanelWidth)
    {
        // A width of zero or less, as before the panel's first layout, falls back to the widest
        // column rather than the 180 floor.
        if (PanelWidth <= 0.0)
        {
            // 960 equals the clamp's upper bound, so a panel not yet laid out looks like a wide
            // one.
            return 960.f;
        }
        // The 108 taken off leaves room around the column at mid widths; the clamp keeps it
        // readable on a narrow panel and stops it growing on a wide one.
        return float(std::clamp(PanelWidth - 108.0, 180.0, 960.0));
    }
}

// Empty means there is no active tab, the tab has no transcript list yet, or the list has no
// slots. All the visibility attributes in BuildChatView call this, so adding the first slot
// switches the page to the conversation look at the next paint.
bool SKIVPanel::IsChatEmpty() const
{
    return !ActiveTab || !ActiveTab->TranscriptList || ActiveTab->TranscriptList->NumSlots() == 0;
}

// The text is fixed; whether it shows depends only on bBusy, read by the hint line at the bottom
// of the chat page.
FText SKIVPanel::ComposerHint() const
{
    return FText::FromString(KIVEditor::UiText("Working \u00b7 Enter queues your next request",
                                               "Al lavoro \u00b7 Invio mette in coda la prossima richiesta"));
}

// The follow flag is set before scrolling so that replies arriving later keep the view at the
// bottom. With no active tab nothing changes.
void SKIVPanel::FollowTranscript()
{
    if (ActiveTab)
    {
        ActiveTab->bFollowOutput = true;
        ScrollToLatest();
    }
}

TSharedRef<SWidget> SKIVPanel::BuildChatView()
{
    // Click handlers hold this weak pointer and do nothing once the panel is gone, while the
    // attribute lambdas capture this directly.
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    // WhenEmpty(true) marks a welcome-only widget and WhenEmpty(false) a conversation-only one;
    // the attribute is re-read whenever Slate asks for visibility, so no rebuild is needed when
    // the chat empties or fills.
    const auto WhenEmpty = [this](bool bEmpty) {
        return TAttribute<EVisibility>::CreateLambda([this, bEmpty] {
            return IsChatEmpty() == bEmpty ? EVisibility::Visible : EVisibility::Collapsed;
        });
    };
    // The hex string is resolved through ThemeColor each time the colour is read, not once at
    // build.
    const auto Color = [](const FString& Hex) {
        return TAttribute<FSlateColor>::CreateLambda([Hex] { return FSlateColor(KIVEditor::ThemeColor(Hex)); });
    };
    // TopRequestIndex of -1 means no request to point at, and the label then reads just
    // "Conversation"; otherwise the prefix is followed by TopRequestText, cut with an ellipsis
    // when too long.
    const TSharedRef<STextBlock> RequestLabel = SNew(STextBlock)
        .Text(TAttribute<FText>::CreateLambda([this] {
            return FText::FromString(TopRequestIndex == -1 ? KIVEditor::UiText("Conversation", "Conversazione")
                                                           : KIVEditor::UiText("Request \u00b7 ", "Richiesta \u00b7 ") + TopRequestText);
        }))
        .Font(KIVEditor::UiFont(9, false))
        .ColorAndOpacity(Color("9C9C9C"))
        .OverflowPolicy(ETextOverflowPolicy::Ellipsis);
    // In the welcome look the 0.85 spacer above the greeting and the 1.0 spacer below the starter
    // tiles sit the greeting, composer and tiles slightly above centre. In the conversation look
    // both collapse, the transcript box fills the height and the composer sits at the foot. The
    // working banner, changes view, queue strip and composer carry no empty-chat visibility, so
    // both looks show them.
    return SNew(SBox)
        .HAlign(HAlign_Center)
        .Padding(FMargin(22.f, 0.f))
        [
            SNew(SBox)
            .WidthOverride(TAttribute<FOptionalSize>::CreateLambda([this] {
                // The width comes from the panel's geometry cached at its last layout, so the
                // column follows panel resizes without a resize handler.
                return FOptionalSize(KIVEditor::ChatColumnWidth(GetCachedGeometry().GetLocalSize().X));
            }))
            [
                SNew(SVerticalBox)
                + SVerticalBox::Slot().FillHeight(0.85f)
                [
                    SNew(SBox).Visibility(WhenEmpty(true))
                ]
                + SVerticalBox::Slot().AutoHeight().Padding(8.f, 0.f, 8.f, 28.f)
                [
                    SNew(SBox).Visibility(WhenEmpty(true))[BuildGreetingHeader()]
                ]
                + SVerticalBox::Slot().AutoHeight()
                [
                    SAssignNew(RequestHeaderBox, SBox)
                    .Visibility(WhenEmpty(false))
                    [
                        SNew(SBorder)
                        .BorderImage(KIVEditor::SpaceBrush("Background"))
                        .Padding(4.f)
                        [
                            SNew(SHorizontalBox)
                            + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
                            [
                                SNew(SButton)
                                .ButtonStyle(&KIVEditor::SpaceButtonStyle("Flat"))
                                .ContentPadding(FMargin(8.f, 6.f))
                                .ToolTipText(TAttribute<FText>::CreateLambda([] {
                                    // The button is enabled only while TopRequestIndex is not -1,
                                    // so this tip applies only when there is a request to scroll
                                    // to.
                                    return FText::FromString(KIVEditor::UiText("Read the full request in the conversation",
                                                                               "Rileggi la richiesta completa nella conversazione"));
                                }))
                                .IsEnabled(TAttribute<bool>::CreateLambda([this] { return TopRequestIndex != -1; }))
                                .OnClicked(FOnClicked::CreateLambda([WeakPanel] {
                                    // If the panel has been destroyed, the click is still reported
                                    // as handled and nothing scrolls.
                                    if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                                    {
                                        Panel->ScrollToMessage();
                                    }
                                    return FReply::Handled();
                                }))
                                [
                                    RequestLabel
                                ]
                            ]
                            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(8.f, 0.f, 0.f, 0.f)
                            [
                                SNew(SButton)
                                .ButtonStyle(&KIVEditor::SpaceButtonStyle("Flat"))
                                .ContentPadding(FMargin(8.f, 6.f))
                                .ToolTipText(TAttribute<FText>::CreateLambda([] {
                                    return FText::FromString(KIVEditor::UiText("Go to the latest message and follow new replies",
                                                                               "Vai all'ultimo messaggio e segui le nuove risposte"));
                                }))
                                .OnClicked(FOnClicked::CreateLambda([WeakPanel] {
                                    // This goes through FollowTranscript, so besides jumping to
                                    // the bottom it turns following back on for the active tab.
                                    if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                                    {
                                        Panel->FollowTranscript();
                                    }
                                    return FReply::Handled();
                                }))
                                [
                                    SNew(STextBlock)
                                    .Text(TAttribute<FText>::CreateLambda([] {
                                        return FText::FromString(KIVEditor::UiText("Latest reply  \u2193", "Ultima risposta  \u2193"));
                                    }))
                                    .Font(KIVEditor::UiFont(9, false))
                                    .ColorAndOpacity(Color("6AA8F0"))
                                ]
                            ]
                        ]
                    ]
                ]
                + SVerticalBox::Slot().FillHeight(1.f)
                [
                    SAssignNew(ChatBodyBox, SBox)
                    .Clipping(EWidgetClipping::ClipToBoundsAlways)
                    .Visibility(WhenEmpty(false))
                ]
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
                [
                    MakeWorkingBanner()
                ]
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
                [
                    BuildChangesView()
                ]
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
                [
                    BuildQueueStrip()
                ]
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 8.f, 0.f, 8.f)
                [
                    BuildComposer()
                ]
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 30.f, 0.f, 0.f)
                [
                    SNew(SBox).Visibility(WhenEmpty(true))[BuildStarterTiles()]
                ]
                + SVerticalBox::Slot().FillHeight(1.f)
                [
                    SNew(SBox).Visibility(WhenEmpty(true))
                ]
                + SVerticalBox::Slot().AutoHeight().Padding(4.f, 0.f, 4.f, 8.f)
                [
                    SNew(STextBlock)
                    .Text(TAttribute<FText>::CreateLambda([this] { return ComposerHint(); }))
                    .Font(KIVEditor::UiFont(8, false))
                    .ColorAndOpacity(Color("7A7A7A"))
                    .Visibility(TAttribute<EVisibility>::CreateLambda([this] {
                        // This hint ignores the empty-chat test and shows in both looks whenever
                        // the panel is busy.
                        return bBusy ? EVisibility::Visible : EVisibility::Collapsed;
                    }))
                ]
            ]
        ];
}
