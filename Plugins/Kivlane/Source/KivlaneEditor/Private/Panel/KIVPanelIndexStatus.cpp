// The header's project index control: dot, one-line state, progress bar while indexing, and the
// PROJECT INDEX menu with pause or resume and rebuild. Everything reads the index status at paint.
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Core/Text/Text.h"
#include "Index/KIVIndexPass.h"
#include "Panel/KIVMenuFrame.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SComboButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SNullWidget.h"
#include "UI/Widgets/SOverlay.h"
#include "UI/Widgets/STextBlock.h"

#include <algorithm>

namespace
{
    // A started bar always shows a sliver.
    constexpr float MinimumProgress = 0.02f;
    // Fixed width of the PROJECT INDEX menu.
    constexpr float IndexMenuWidth = 340.f;
    // Size of the progress bar shown next to the index line while indexing.
    constexpr float BarWidth = 54.f;
    constexpr float BarHeight = 4.f;

    // States are compared without regard to case, so "Paused" and "paused" match.
    bool IsState(const FKIVAssetIndexStatus& Status, const char* State)
    {
        return Str::Equals(Status.State, State, ESearchCase::IgnoreCase);
    }

    // Returns 0 when Total is zero or less, which also guards the division. The product is taken
    // in 64 bits so Done times 100 cannot overflow, and the result is clamped to 0–100 in case
    // Done exceeds Total. For example, Done 37 of Total 200 gives 3700 / 200 = 18.
    int32 PhasePercent(const FKIVAssetIndexStatus& Status)
    {
        if (Status.Total <= 0)
        {
            return 0;
        }
        return std::clamp(static_cast<int32>(int64(Status.Done) * 100 / Status.Total), 0, 100);
    }

    // Formats through FText::AsNumber, so large counts get the grouping of the current culture.
    FString Count(int32 Value)
    {
        return FText::AsNumber(static_cast<int64>(Value)).ToString();
    }

    // For example, "Indexing assets 18% · 37 / 200".
    FString PhaseLine(const FKIVAssetIndexStatus& Status, const FString& Phase)
    {
        return Str::Printf("%s %d%% \u00b7 %s / %s", Phase.c_str(), PhasePercent(Status), Count(Status.Done).c_str(),
                           Count(Status.Total).c_str());
    }
}

// Fraction of the bar to fill, never below 0.02: 0% gives 0.02, and 18% gives 0.18.
float SKIVPanel::IndexProgress(const FKIVAssetIndexStatus& Status)
{
    return std::max(MinimumProgress, PhasePercent(Status) / 100.f);
}

// Grey when paused or when a build waits on a running game. Orange while building or waiting for
// the asset list. Green otherwise. The grey check comes first, so a paused or play-blocked build
// never shows orange.
FLinearColor SKIVPanel::IndexStatusColor(const FKIVAssetIndexStatus& Status)
{
    if (IsState(Status, "paused") || (Status.bPlayInEditor && KIVEditor::IsIndexBuilding(Status)))
    {
        return KIVEditor::ThemeColor("9C9C9C");
    }
    return KIVEditor::ThemeColor(KIVEditor::IsIndexBuilding(Status) || IsState(Status, "waiting") ? "E8873A" : "3DD68C");
}

// Checks run in a fixed order: paused, a build blocked by the running game, scanning, meaning,
// then waiting. Any other state, including ready or an unknown value, reads "Project indexed" with
// the record count.
FString SKIVPanel::IndexStatusLine(const FKIVAssetIndexStatus& Status)
{
    if (IsState(Status, "paused"))
    {
        return KIVEditor::UiText("Index paused", "Indice in pausa");
    }
    if (KIVEditor::IsIndexBuilding(Status) && Status.bPlayInEditor)
    {
        return KIVEditor::UiText("Indexing waits while the game runs", "Indicizzazione in attesa: il gioco \u00e8 in esecuzione");
    }
    if (IsState(Status, "scanning"))
    {
        return PhaseLine(Status, KIVEditor::UiText("Indexing assets", "Indicizzo gli asset"));
    }
    if (IsState(Status, "meaning"))
    {
        return PhaseLine(Status, KIVEditor::UiText("Indexing meaning", "Indicizzo il significato"));
    }
    if (IsState(Status, "waiting"))
    {
        return KIVEditor::UiText("Index: waiting for Unreal to list the assets", "Indice: attendo che Unreal elenchi gli asset");
    }
    return Str::Printf("%s \u00b7 %s %s", KIVEditor::UiText("Project indexed", "Progetto indicizzato").c_str(),
                       Count(Status.Records).c_str(), KIVEditor::UiText("assets", "asset").c_str());
}

// The Blueprint count appears twice, once as the total and once as the denominator of graphs read.
// The update time is added only when LastReady has been set (ticks above zero), as zero-padded
// hour and minute. The missing-model note is left out while the index still waits for the asset
// list.
FString SKIVPanel::IndexSummaryText(const FKIVAssetIndexStatus& Status)
{
    FString Summary = Str::Printf(
        KIVEditor::UiText("Project index: %s assets, %s Blueprints (graphs read: %s of %s), meaning: %s entries.",
                          "Indice del progetto: %s asset, %s Blueprint (grafi letti: %s su %s), significato: %s voci.")
            .c_str(),
        Count(Status.Records).c_str(), Count(Status.Blueprints).c_str(), Count(Status.GraphsIndexed).c_str(),
        Count(Status.Blueprints).c_str(), Count(Status.Vectors).c_str());
    if (Status.LastReady.GetTicks() > 0)
    {
        Summary += KIVEditor::UiText(" Updated at ", " Aggiornato alle ") +
                   Str::Printf("%02d:%02d.", Status.LastReady.GetHour(), Status.LastReady.GetMinute());
    }
    if (!Status.bSemanticAvailable && !IsState(Status, "waiting"))
    {
        Summary += KIVEditor::UiText(" Meaning search is off: the semantic model is missing.",
                                     " La ricerca per significato \u00e8 spenta: manca il modello semantico.");
    }
    return Summary + KIVEditor::UiText(
                         " Search works during indexing too; Blueprint graphs are read when the AI needs them.",
                         " La ricerca funziona anche durante l'indicizzazione; i grafi dei Blueprint vengono letti quando servono all'AI.");
}

// Builds the dot, the state line and the bar. Each reads GetAssetIndexStatus again at paint, so
// the control follows indexing with no rebuild. Only the menu builder needs the panel, through a
// weak pointer.
TSharedRef<SWidget> SKIVPanel::MakeIndexStatusButton()
{
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    // Neither lambda captures anything; each one reads the status again when called.
    const auto Color = [] { return IndexStatusColor(KIVEditor::GetAssetIndexStatus()); };
    const auto Progress = [] { return IndexProgress(KIVEditor::GetAssetIndexStatus()); };
    TSharedRef<SComboButton> Combo = SNew(SComboButton)
        .ComboButtonStyle(&FAppStyle::GetWidgetStyle<FComboButtonStyle>("SimpleComboButton"))
        .HasDownArrow(false)
        .ContentPadding(FMargin(2.f, 0.f))
        .ToolTipText(TAttribute<FText>::CreateLambda([] {
            return FText::FromString(IndexSummaryText(KIVEditor::GetAssetIndexStatus()));
        }))
        .OnGetMenuContent(FOnGetContent::CreateLambda([WeakPanel] {
            const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
            return Panel ? Panel->BuildIndexMenu() : SNullWidget::NullWidget;
        }))
        .ButtonContent()
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 4.f, 0.f)
            [
                MakeStatusDot(Color, [] { return KIVEditor::IsIndexBuilding(KIVEditor::GetAssetIndexStatus()); }, 10.f)
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
            [
                SNew(STextBlock)
                .Text(TAttribute<FText>::CreateLambda([] {
                    return FText::FromString(IndexStatusLine(KIVEditor::GetAssetIndexStatus()));
                }))
                .Font(KIVEditor::UiFont(9, false))
                .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor("9C9C9C")); })
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(6.f, 0.f, 0.f, 0.f)
            [
                SNew(SBox)
                .WidthOverride(BarWidth)
                .HeightOverride(BarHeight)
                .Visibility(TAttribute<EVisibility>::CreateLambda([] {
                    // Shown only while building. Inside it, the fill and empty slots take Progress
                    // and 1 − Progress of the 54-unit width. At 0.18, about 9.7 units are filled
                    // in the status colour.
                    return KIVEditor::IsIndexBuilding(KIVEditor::GetAssetIndexStatus()) ? EVisibility::Visible : EVisibility::Collapsed;
                }))
                [
                    SNew(SOverlay)
                    + SOverlay::Slot()
                    [
                        SNew(SImage).Image(PanelBrush("Usage.Track"))
                    ]
                    + SOverlay::Slot()
                    [
                        SNew(SHorizontalBox)
                        + SHorizontalBox::Slot().FillWidth(TAttribute<float>::CreateLambda(Progress))
                        [
                            SNew(SImage)
                            .Image(PanelBrush("Usage.Fill"))
                            .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([Color] { return FSlateColor(Color()); }))
                        ]
                        + SHorizontalBox::Slot().FillWidth(TAttribute<float>::CreateLambda([Progress] { return 1.f - Progress(); }))
                        [
                            SNew(SBox)
                        ]
                    ]
                ]
            ]
        ];
    // Kept so BuildIndexMenu can give its options this combo as their anchor.
    IndexStatusCombo = Combo;
    return Combo;
}

// Takes one snapshot of the status and the pause flag at opening, so the menu text does not change
// while the menu stays open. The pause option sets the opposite of the flag seen at opening. In
// the ready state the menu shows only the summary; any other state puts the status line and a
// period before it.
TSharedRef<SWidget> SKIVPanel::BuildIndexMenu()
{
    const FKIVAssetIndexStatus Status = KIVEditor::GetAssetIndexStatus();
    const bool bPaused = KIVEditor::IsAssetIndexPaused();
    const FString Summary = IndexSummaryText(Status);
    const TWeakPtr<SMenuAnchor> Anchor = IndexStatusCombo;
    return KIVEditor::MakeMenuFrame(
        SNew(SVerticalBox)
        + SVerticalBox::Slot().AutoHeight()
        [
            KIVEditor::MakeMenuHeading(KIVEditor::UiText("PROJECT INDEX", "INDICE DEL PROGETTO"))
        ]
        + SVerticalBox::Slot().AutoHeight().Padding(10.f, 2.f, 10.f, 6.f)
        [
            MakeSecondaryText(IsState(Status, "ready") ? Summary : IndexStatusLine(Status) + ". " + Summary, 8)
        ]
        + SVerticalBox::Slot().AutoHeight().Padding(2.f)
        [
            MakeMenuOption(bPaused ? KIVEditor::UiText("Resume indexing", "Riprendi l'indicizzazione")
                                   : KIVEditor::UiText("Pause indexing", "Metti in pausa l'indicizzazione"),
                           KIVEditor::UiText("Searches keep working on what is already indexed",
                                             "Le ricerche continuano su quanto \u00e8 gi\u00e0 indicizzato"),
                           false, [bPaused] { KIVEditor::SetAssetIndexPaused(!bPaused); }, Anchor,
                           bPaused ? "KIV.Play" : "KIV.Pause", true)
        ]
        + SVerticalBox::Slot().AutoHeight().Padding(2.f)
        [
            MakeMenuOption(KIVEditor::UiText("Rebuild the index", "Ricostruisci l'indice"),
                           KIVEditor::UiText("Forgets it and reads every asset again (stored in .kivlane/index)",
                                             "Lo cancella e rilegge tutti gli asset (salvato in .kivlane/index)"),
                           false, [] { KIVEditor::RebuildAssetIndex(); }, Anchor, "Icons.Refresh", true)
        ],
        IndexMenuWidth);
}
