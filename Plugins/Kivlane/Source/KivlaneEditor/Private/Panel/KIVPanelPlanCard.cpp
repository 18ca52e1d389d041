// The card of a plan-mode answer: the numbered plan, shown as Markdown in a body that folds or grows,
// with Edit (revise it through the composer), Copy and Start (run it in agent mode once its own run has
// finished successfully and nothing runs).
#include "Panel/KIVPlanCard.h"

#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVMessageBlocks.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Platform/PlatformApplicationMisc.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Shows a plan-mode answer as a card in the task's result box, along with the actions that
    // follow from it. ShowPlanCard numbers the plan per tab, or panel-wide without a tab, and
    // titles it with PlanTitle. It renders the text as Markdown blocks in a scrolling body whose
    // visibility and height follow shared flags toggled by header icons. ExecutePlan switches to
    // agent mode, fills the composer with an execute instruction plus the plan, and submits it.
    // TitleChars caps the title, and the two heights cap the body.
    constexpr int32 TitleChars = 90;
    constexpr float BodyHeight = 280.f;
    constexpr float TallBodyHeight = 560.f;

    // Re-reads ThemeColor on each evaluation, so a theme change recolours existing cards; the Hex
    // pointer itself is kept, so it must outlive the widget, as string literals do.
    TAttribute<FSlateColor> HexColor(const char* Hex)
    {
        return TAttribute<FSlateColor>::CreateLambda([Hex] { return FSlateColor(KIVEditor::ThemeColor(Hex)); });
    }
}

namespace KIVEditor
{
    // Takes the first line that stays non-empty after trimming, stripping leading '#' and removing
    // "**", then cuts it to 90 characters. For example, "  ## **Fix spawn logic**" gives "Fix
    // spawn logic". Empty text, or only blank or '#'-only lines, give an empty title.
    FString PlanTitle(const FString& PlanText)
    {
        for (const FString& Line : Str::ParseIntoArrayLines(PlanText))
        {
            FString Title = Str::TrimStartAndEnd(Line);
            // A line made only of '#' is erased entirely, since find_first_not_of returns npos.
            Title.erase(0, Title.find_first_not_of('#') == FString::npos ? Title.size() : Title.find_first_not_of('#'));
            // Trimmed again because removing '#' leaves the space that followed it.
            Title = Str::TrimStartAndEnd(Str::Replace(Title, "**", "", ESearchCase::CaseSensitive));
            if (!Title.empty())
            {
                return Str::Left(Title, TitleChars);
            }
        }
        return FString();
    }
}

void SKIVPanel::ExecutePlan(const FString& PlanText)
{
    // Mode is set before SubmitRequest so the request goes out in agent mode; SubmitRequest is
    // called even without a composer.
    Mode = "agent";
    if (ComposerBox)
    {
        // The composer text is replaced, not appended to: the instruction, a blank line, then the
        // plan.
        ComposerBox->SetText(FText::FromString(
            KIVEditor::UiText("Execute this reviewed plan. Inspect current project state again, then compile, save and report actual verification results.",
                              "Esegui questo piano gi\u00e0 rivisto. Ispeziona di nuovo lo stato attuale del progetto, poi compila, salva e riporta i risultati reali delle verifiche.")
            + "\n\n" + PlanText));
    }
    SubmitRequest();
}

void SKIVPanel::ShowPlanCard(const FString& PlanText)
{
    int32 Version = 0;
    if (Task.Tab)
    {
        // Per tab, the version restarts at 1 when the tab has no stored plan and otherwise goes up
        // by one, e.g. a tab at v2 shows v3; the new text replaces the stored one.
        Task.Tab->PlanVersion = Task.Tab->PlanText.empty() ? 1 : Task.Tab->PlanVersion + 1;
        Task.Tab->PlanText = PlanText;
        Version = Task.Tab->PlanVersion;
    }
    else
    {
        // Without a tab, the panel-wide counter numbers plans instead.
        Version = ++PlanCounter;
    }
    // Shared pointers let the widget lambdas see later changes after this call returns; bReady
    // starts false, so Start begins disabled.
    const TSharedPtr<bool> bReady = MakeShared<bool>(false);
    const TSharedPtr<bool> bExpanded = MakeShared<bool>(true);
    const TSharedPtr<bool> bTall = MakeShared<bool>(false);
    // The task holds the same ready flag, so setting it through Task.CompletedFlag enables Start
    // on this card.
    Task.CompletedFlag = bReady;
    // The version and flag are recorded even when there is no result box to show the card in.
    if (!Task.ResultBox)
    {
        return;
    }
    // For example, "Plan · Fix spawn logic  v3"; the header ellipsises it when too wide.
    const FString Title = Str::Printf("%s \u00b7 %s  v%d", KIVEditor::UiText("Plan", "Piano").c_str(), KIVEditor::PlanTitle(PlanText).c_str(), Version);
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    // An icon button that flips a shared flag; widgets whose attributes read that flag update on
    // their next evaluation.
    const auto IconToggle = [](const FString& ToolTip, const TAttribute<const FSlateBrush*>& Brush, const TSharedPtr<bool>& Flag) {
        return SNew(SButton)
            .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
            .ToolTipText(FText::FromString(ToolTip))
            .OnClicked(FOnClicked::CreateLambda([Flag] {
                *Flag = !*Flag;
                return FReply::Handled();
            }))
            [
                SNew(SImage).Image(Brush).DesiredSizeOverride(FVector2D(13.0, 13.0)).ColorAndOpacity(HexColor(KIVEditor::MutedHex))
            ];
    };
    // Edit is disabled while the panel is busy.
    const TAttribute<bool> Idle = TAttribute<bool>::CreateLambda([this] { return !bBusy; });
    // The body collapses when bExpanded is false and is capped at BodyHeight, or at TallBodyHeight
    // when bTall is set, scrolling beyond that.
    Task.ResultBox->SetContent(
        SNew(SBorder)
        .BorderImage(KIVEditor::SpaceBrush("Card"))
        .Padding(0.f)
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SBorder)
                .BorderImage(KIVEditor::SpaceBrush("Header"))
                .Padding(FMargin(12.f, 8.f))
                [
                    SNew(SHorizontalBox)
                    + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
                    [
                        SNew(STextBlock).Text(FText::FromString(Title)).Font(KIVEditor::UiFont(10, true))
                        .ColorAndOpacity(HexColor("D49A43")).OverflowPolicy(ETextOverflowPolicy::Ellipsis)
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                    [
                        IconToggle(KIVEditor::UiText("Expand plan height", "Espandi l'altezza del piano"),
                                   KIVEditor::IconBrush("Icons.Fullscreen"), bTall)
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                    [
                        IconToggle(KIVEditor::UiText("Collapse / expand plan", "Comprimi / espandi il piano"),
                                   TAttribute<const FSlateBrush*>::CreateLambda([bExpanded] {
                                       // The chevron points up while the body is expanded.
                                       return KIVEditor::IconBrush(*bExpanded ? "Icons.ChevronUp" : "Icons.ChevronDown");
                                   }),
                                   bExpanded)
                    ]
                ]
            ]
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SBox)
                .Visibility(TAttribute<EVisibility>::CreateLambda([bExpanded] { return *bExpanded ? EVisibility::Visible : EVisibility::Collapsed; }))
                .MaxDesiredHeight(TAttribute<FOptionalSize>::CreateLambda([bTall] { return FOptionalSize(*bTall ? TallBodyHeight : BodyHeight); }))
                [
                    SNew(SScrollBox)
                    + SScrollBox::Slot().Padding(FMargin(14.f, 10.f))[KIVEditor::BuildMessageBlocks(PlanText)]
                ]
            ]
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SBorder)
                .BorderImage(KIVEditor::SpaceBrush("Header"))
                .Padding(FMargin(12.f, 8.f))
                [
                    SNew(SHorizontalBox)
                    + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
                    [
                        SNew(STextBlock)
                        .Text(FText::FromString(KIVEditor::UiText("Review the plan before running Agent", "Rivedi il piano prima di avviare l'Agente")))
                        .Font(KIVEditor::UiFont(9, false)).ColorAndOpacity(HexColor("AAAAB5")).AutoWrapText(true)
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(8.f, 0.f, 0.f, 0.f)
                    [
                        SNew(SButton)
                        .ButtonStyle(&KIVEditor::SpaceButtonStyle("Button"))
                        .Text(FText::FromString(KIVEditor::UiText("\u270e Edit", "\u270e Modifica")))
                        .ToolTipText(FText::FromString(KIVEditor::UiText("Write the change in the composer: the plan is updated, not made again",
                                                                         "Scrivi la modifica nel campo di testo: il piano viene aggiornato, non rifatto")))
                        .IsEnabled(Idle)
                        .OnClicked(FOnClicked::CreateLambda([WeakPanel] {
                            // Edit only switches to plan mode and focuses the composer; nothing is
                            // sent here.
                            if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                            {
                                Panel->Mode = "plan";
                                if (Panel->ComposerBox)
                                {
                                    FSlateApplication::Get().SetKeyboardFocus(Panel->ComposerBox);
                                }
                            }
                            return FReply::Handled();
                        }))
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(8.f, 0.f)
                    [
                        SNew(SButton)
                        .ButtonStyle(&KIVEditor::SpaceButtonStyle("Button"))
                        .Text(FText::FromString(KIVEditor::UiText("Copy", "Copia")))
                        .OnClicked(FOnClicked::CreateLambda([PlanText] {
                            // Copies the plan text captured when the card was built.
                            FPlatformApplicationMisc::ClipboardCopy(PlanText);
                            return FReply::Handled();
                        }))
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                    [
                        SNew(SButton)
                        .ButtonStyle(&KIVEditor::SpaceButtonStyle("Start"))
                        .Text(FText::FromString(KIVEditor::UiText("\u25b7  Start", "\u25b7  Avvia")))
                        .IsEnabled(TAttribute<bool>::CreateLambda([this, bReady] { return *bReady && !bBusy; }))
                        .OnClicked(FOnClicked::CreateLambda([WeakPanel, PlanText] {
                            // Start runs the plan captured by this card, not the tab's latest
                            // PlanText, so an older card runs its own version; it is enabled only
                            // once bReady is set and the panel is idle.
                            if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                            {
                                Panel->ExecutePlan(PlanText);
                            }
                            return FReply::Handled();
                        }))
                    ]
                ]
            ]
        ]);
}
