// The changes bar above the composer: the files the conversation's agent tasks changed and the user has
// not kept yet, the switch that turns checkpoints on or off, and the keep-all and undo-all buttons. The
// list is recomputed only on the events that can change it; per frame only bound attributes are read.
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Panel/KIVChatTab.h"
#include "Panel/KIVComposerLabels.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SOverlay.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/STextBlock.h"

// Collects the run directories whose checkpoints feed the list: one for each turn of the active
// conversation in an edit mode that recorded a run, in turn order, followed by ExtraRunDirs.
// Without an active tab, only ExtraRunDirs are returned.
TArray<FString> SKIVPanel::ConversationRunDirs() const
{
    TArray<FString> Dirs;
    if (ActiveTab)
    {
        for (const FKIVConversationTurn& Turn : ActiveTab->Conversation.turns)
        {
            // Turns in other modes, or with no run name, took no checkpoint and add nothing.
            if (KIVEditor::IsEditMode(Turn.mode) && !Turn.run.empty())
            {
                Dirs.push_back(KIVEditor::ProjectDataDir("runs/" + Turn.run));
            }
        }
    }
    // ExtraRunDirs are always appended, even without an active tab.
    Dirs.insert(Dirs.end(), ExtraRunDirs.begin(), ExtraRunDirs.end());
    return Dirs;
}

namespace
{
    // Kept while the decision's stamp is the change's current after-stamp: a later edit lists it again.
    bool IsKept(const TCaseInsensitiveSortedMap<FString>& Decisions, const FKIVCheckpointChange& Change)
    {
        // The path lookup follows the map's case-insensitive order, and the stamp comparison
        // ignores case too.
        const auto Found = Decisions.find(Change.Path);
        return Found != Decisions.end() && Str::EqualsIgnoreCase(Found->second, Change.AfterStamp);
    }
}

// Recomputes ListedChanges from the checkpoints of the conversation's runs, drops the changes
// whose decision still matches, then rebuilds the rows. Without an active tab, every collected
// change is listed.
void SKIVPanel::RefreshChanges()
{
    ListedChanges.clear();
    for (FKIVCheckpointChange& Change : KIVEditor::CollectCheckpointChanges(ConversationRunDirs()))
    {
        if (!ActiveTab || !IsKept(ActiveTab->Conversation.decisions, Change))
        {
            // Moving out is fine here: the collected array is a temporary that is thrown away
            // after the loop.
            ListedChanges.push_back(std::move(Change));
        }
    }
    // The rows are rebuilt here; bound attributes such as the count and the button states read
    // ListedChanges without that.
    RebuildChangeRows();
}

namespace
{
    // An icon and a bold label, the content of the bulk buttons.
    TSharedRef<SWidget> BulkButtonContent(const FString& IconName, const FString& English, const FString& Italian)
    {
        return SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
            [
                KIVEditor::MakeIcon(IconName, FLinearColor::White, 12.f)
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(5.f, 0.f, 0.f, 0.f)
            [
                SNew(STextBlock)
                .Text(TAttribute<FText>::CreateLambda([English, Italian] {
                    // The label is bound rather than fixed, so it follows a change of language
                    // without a rebuild.
                    return FText::FromString(KIVEditor::UiText(English, Italian));
                }))
                .Font(KIVEditor::UiFont(9, true))
            ];
    }
}

// Builds the bar: a body that can be collapsed (message, scrolling list, divider, bulk buttons)
// and a header that is always shown. The header's switch, count, refresh and chevron act on
// Settings, ListedChanges and bChangesOpen, which the bound attributes read again.
TSharedRef<SWidget> SKIVPanel::BuildChangesView()
{
    const auto EmptyText = [this] {
        return FText::FromString(Settings.bCheckpoints
            ? KIVEditor::UiText("No pending changes in this conversation.", "Nessuna modifica in attesa in questa chat.")
            : KIVEditor::UiText("Checkpoints are off: turn them on to undo each change the AI makes, one by one.",
                                "I checkpoint sono spenti: attivali per poter annullare una per una le modifiche dell'AI."));
    };
    const TSharedRef<SWidget> Body = SNew(SBox)
        .Visibility(TAttribute<EVisibility>::CreateLambda([this] {
            return bChangesOpen ? EVisibility::Visible : EVisibility::Collapsed;
        }))
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight().Padding(10.f, 8.f, 10.f, 4.f)
            [
                SNew(STextBlock)
                .Text(TAttribute<FText>::CreateLambda(EmptyText))
                .Font(KIVEditor::UiFont(9, false))
                .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([] { return FSlateColor(KIVEditor::ThemeColor("9C9C9C")); }))
                .AutoWrapText(true)
                .Visibility(TAttribute<EVisibility>::CreateLambda([this] {
                    // The message shows when checkpoints are off (even if rows are listed) or when
                    // the list is empty; it hides only when checkpoints are on and rows exist.
                    return Settings.bCheckpoints && !ListedChanges.empty() ? EVisibility::Collapsed : EVisibility::Visible;
                }))
            ]
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SBox).MaxDesiredHeight(170.f)
                [
                    SNew(SScrollBox) + SScrollBox::Slot()[SAssignNew(ChangesListBox, SVerticalBox)]
                ]
            ]
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SBox).HeightOverride(1.f)[SNew(SImage).Image(KIVEditor::SpaceBrush("Divider"))]
            ]
            + SVerticalBox::Slot().AutoHeight().Padding(8.f, 6.f)
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().FillWidth(1.f)
                + SHorizontalBox::Slot().AutoWidth().Padding(0.f, 0.f, 6.f, 0.f)
                [
                    SNew(SButton)
                    .ButtonStyle(&KIVEditor::SpaceButtonStyle("Start"))
                    .IsEnabled(TAttribute<bool>::CreateLambda([this] { return !ListedChanges.empty(); }))
                    .OnClicked(FOnClicked::CreateLambda([this] { return KeepAllChanges(); }))
                    [
                        BulkButtonContent("Icons.Check", "Accept all", "Accetta tutto")
                    ]
                ]
                + SHorizontalBox::Slot().AutoWidth()
                [
                    SNew(SButton)
                    .ButtonStyle(&KIVEditor::SpaceButtonStyle("Reject"))
                    .IsEnabled(TAttribute<bool>::CreateLambda([this] { return !ListedChanges.empty() && !bBusy; }))
                    .OnClicked(FOnClicked::CreateLambda([this] {
                        // Confirmation is asked for only when the panel is not headless.
                        UndoAllChanges(!bHeadless);
                        return FReply::Handled();
                    }))
                    [
                        BulkButtonContent("KIV.Undo", "Reject all", "Annulla tutto")
                    ]
                ]
            ]
        ];

    const TSharedRef<SWidget> Switch = SNew(SButton)
        .ButtonStyle(&FAppStyle::GetWidgetStyle<FButtonStyle>("SimpleButton"))
        .ContentPadding(FMargin(0.f))
        .ToolTipText(TAttribute<FText>::CreateLambda([this] {
            return FText::FromString(Settings.bCheckpoints
                ? KIVEditor::UiText("Checkpoints on: click to turn them off", "Checkpoint attivi: clic per spegnerli")
                : KIVEditor::UiText("Checkpoints off: click to turn them on", "Checkpoint spenti: clic per attivarli"));
        }))
        .OnClicked(FOnClicked::CreateLambda([this] {
            // The new value is read before EditSettings and captured, so the edit sets it
            // explicitly rather than toggling the setting passed in.
            const bool bTurnOn = !Settings.bCheckpoints;
            EditSettings([bTurnOn](FKIVSettings& Edited) { Edited.bCheckpoints = bTurnOn; });
            return FReply::Handled();
        }))
        [
            SNew(SBox).WidthOverride(30.f).HeightOverride(16.f)
            [
                SNew(SOverlay)
                + SOverlay::Slot()
                [
                    SNew(SImage).Image(TAttribute<const FSlateBrush*>::CreateLambda([this] {
                        return KIVEditor::SpaceBrush(Settings.bCheckpoints ? "Track.On" : "Track.Off");
                    }))
                ]
                + SOverlay::Slot()
                [
                    SNew(SBox)
                    .Padding(TAttribute<FMargin>::CreateLambda([this] {
                        // The knob moves by padding inside the 30-wide track: when on, left 16 and
                        // right 2 place it at 16 to 28; when off, left 2 and right 16 place it at
                        // 2 to 14.
                        return Settings.bCheckpoints ? FMargin(16.f, 2.f, 2.f, 2.f) : FMargin(2.f, 2.f, 16.f, 2.f);
                    }))
                    [
                        SNew(SImage).Image(KIVEditor::SpaceBrush("Knob"))
                    ]
                ]
            ]
        ];

    const TSharedRef<SWidget> Header = SNew(SHorizontalBox)
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
        [
            KIVEditor::MakeIcon("Icons.Package", KIVEditor::ThemeColor("E58940"), 15.f)
        ]
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(8.f, 0.f, 4.f, 0.f)
        [
            SNew(STextBlock)
            .Text(TAttribute<FText>::CreateLambda([this] {
                // For example "Changes (3)", using the current length of ListedChanges.
                return FText::FromString(Str::Printf("%s (%d)", KIVEditor::UiText("Changes", "Modifiche").c_str(),
                                                     int32(ListedChanges.size())));
            }))
            .Font(KIVEditor::UiFont(9, false))
            .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([] { return FSlateColor(KIVEditor::ThemeColor("D0D0D0")); }))
        ]
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
        [
            SNew(SBox)
            .ToolTipText(FText::FromString(KIVEditor::UiText(
                "Before every Agent task Kivlane copies Content, Config and Source. Here are the files the AI changed "
                "in this conversation: keep them or put them back as they were. The switch turns checkpoints on or off.",
                "Prima di ogni task dell'Agente Kivlane copia Content, Config e Source. Qui trovi i file che l'AI ha "
                "cambiato in questa chat: tienili o rimettili com'erano. L'interruttore accende o spegne i checkpoint.")))
            [
                KIVEditor::MakeIcon("Icons.Info", KIVEditor::ThemeColor("9C9C9C"), 13.f)
            ]
        ]
        + SHorizontalBox::Slot().FillWidth(1.f)
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 4.f, 0.f)[Switch]
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
        [
            MakeIconButton("Icons.Refresh", KIVEditor::UiText("Check the files again", "Ricontrolla i file"),
                           FOnClicked::CreateLambda([this] {
                               // Reads the checkpoints again on demand, outside the events that
                               // normally trigger a refresh.
                               RefreshChanges();
                               return FReply::Handled();
                           }))
        ]
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
        [
            SNew(SButton)
            .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
            .ToolTipText(FText::FromString(KIVEditor::UiText("Show or hide the changed files",
                                                             "Mostra o nascondi i file modificati")))
            .OnClicked(FOnClicked::CreateLambda([this] {
                // Opening the list refreshes it so it is current; closing it leaves ListedChanges
                // as it was.
                bChangesOpen = !bChangesOpen;
                if (bChangesOpen)
                {
                    RefreshChanges();
                }
                return FReply::Handled();
            }))
            [
                SNew(SBox).WidthOverride(14.f).HeightOverride(14.f)
                [
                    SNew(SImage)
                    .Image(TAttribute<const FSlateBrush*>::CreateLambda([this] {
                        return KIVEditor::IconBrush(bChangesOpen ? "Icons.ChevronDown" : "Icons.ChevronUp");
                    }))
                    .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([] { return FSlateColor(KIVEditor::ThemeColor("C8C8C8")); }))
                ]
            ]
        ];

    // The body comes before the header, so the list opens above the header.
    return SNew(SBorder)
        .BorderImage(KIVEditor::SpaceBrush("Changes"))
        .Padding(0.f)
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight()[Body]
            + SVerticalBox::Slot().AutoHeight().Padding(10.f, 5.f, 6.f, 5.f)[Header]
        ];
}
