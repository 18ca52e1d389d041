// The card of an editor Python call: a header with the call's state that opens and closes it, and a
// body with the script that ran and what it printed.
#include "Bridge/KIVSettings.h"
#include "Core/Time/PlatformTime.h"
#include "Panel/KIVCopyButton.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVToolActivityRows.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // The hex is resolved through ThemeColor at every paint, not once when the widget is built.
    TAttribute<FSlateColor> FixedColor(const char* Hex)
    {
        return TAttribute<FSlateColor>::CreateLambda([Hex] { return FSlateColor(KIVEditor::ThemeColor(Hex)); });
    }

    // Reads the step's state at every paint, so the colour changes to the failed colour whenever
    // the step fails after the card is built.
    TAttribute<FSlateColor> FailedOr(const TSharedPtr<FKIVRunStep>& Step, const char* FailedHex, const char* OtherHex)
    {
        return TAttribute<FSlateColor>::CreateLambda([Step, FailedHex, OtherHex] {
            return FSlateColor(KIVEditor::ThemeColor(Step->State == EKIVStepState::Failed ? FailedHex : OtherHex));
        });
    }

    // A small bold heading in the dim colour, used above the code and the output.
    TSharedRef<STextBlock> Caption(const FString& Text)
    {
        return SNew(STextBlock).Text(FText::FromString(Text)).Font(KIVEditor::UiFont(7, true)).ColorAndOpacity(FixedColor(KIVEditor::DimHex));
    }

    // A mono text that wraps anywhere, inside a scroll box no taller than MaxHeight.
    TSharedRef<SWidget> ScrollingMono(const TAttribute<FText>& Text, const TAttribute<FSlateColor>& Color, float MaxHeight)
    {
        // MaxDesiredHeight caps the box, so longer text scrolls inside it. Per-character wrapping
        // lets long tokens without spaces wrap instead of overflowing.
        return SNew(SBox).MaxDesiredHeight(MaxHeight)
        [
            SNew(SScrollBox)
            + SScrollBox::Slot()
            [
                SNew(STextBlock).Text(Text).Font(KIVEditor::MonoFont(8)).ColorAndOpacity(Color).AutoWrapText(true)
                .WrappingPolicy(ETextWrappingPolicy::AllowPerCharacterWrapping)
            ]
        ];
    }
}

// Every lambda holds the step and reads its live fields, so state, output and expansion changes
// show without rebuilding the card. The script, however, is read once here, with Code preferred
// over Detail. The copy button copies Script, which stays empty when nothing was reported, rather
// than the placeholder text.
TSharedRef<SWidget> SKIVPanel::MakeScriptCard(const TSharedPtr<FKIVRunStep>& Step) const
{
    const FString Script = Step->Code.empty() ? Step->Detail : Step->Code;
    const FString Shown = Script.empty() ? KIVEditor::UiText("(the script was not reported)", "(lo script non \u00e8 stato riportato)") : Script;
    // The expanded flag lives on the step, and clicking the header toggles it.
    const TAttribute<EVisibility> WhenExpanded = TAttribute<EVisibility>::CreateLambda([Step] {
        return Step->bExpanded ? EVisibility::Visible : EVisibility::Collapsed;
    });
    // The output section stays hidden while both Output and Summary are empty. When shown, it
    // prefers Output and falls back to Summary.
    const TAttribute<EVisibility> WhenOutput = TAttribute<EVisibility>::CreateLambda([Step] {
        return Step->Output.empty() && Step->Summary.empty() ? EVisibility::Collapsed : EVisibility::Visible;
    });
    const TSharedRef<SImage> Icon = SNew(SImage)
        .Image(KIVEditor::IconBrush("Icons.TextEditor"))
        .DesiredSizeOverride(FVector2D(13.0, 13.0))
        .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([Step] {
            // A failed step draws the icon in FFB224. While the step is running, its alpha is
            // recomputed from the clock at each paint, so the icon pulses.
            FLinearColor Color = KIVEditor::ThemeColor(Step->State == EKIVStepState::Failed ? "FFB224" : KIVEditor::CodeHex);
            if (Step->State == EKIVStepState::Running)
            {
                Color.A = KIVEditor::RunningIconAlpha(FPlatformTime::Seconds());
            }
            return FSlateColor(Color);
        }));
    return SNew(SBorder)
        .BorderImage(KIVEditor::SpaceBrush("Script"))
        .Padding(0.f)
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SButton)
                .ButtonStyle(&KIVEditor::SpaceButtonStyle("Flat"))
                .ContentPadding(FMargin(10.f, 6.f))
                .ToolTipText(FText::FromString(KIVEditor::StepTitle(*Step)))
                .OnClicked(FOnClicked::CreateLambda([Step] {
                    // Only the flag changes here; the body and the chevron read it through their
                    // attributes at the next paint.
                    Step->bExpanded = !Step->bExpanded;
                    return FReply::Handled();
                }))
                [
                    SNew(SHorizontalBox)
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[Icon]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(8.f, 0.f, 0.f, 0.f)
                    [
                        SNew(STextBlock)
                        .Text(FText::FromString(KIVEditor::UiText("Unreal Python script", "Script Python Unreal")))
                        .Font(KIVEditor::UiFont(9, false))
                        .ColorAndOpacity(FixedColor(KIVEditor::CodeHex))
                    ]
                    + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center).Padding(8.f, 0.f, 0.f, 0.f)
                    [
                        SNew(STextBlock)
                        .Text(TAttribute<FText>::CreateLambda([Step] { return FText::FromString(KIVEditor::StepStateText(*Step)); }))
                        .Font(KIVEditor::MonoFont(8))
                        .ColorAndOpacity(FailedOr(Step, "FFB224", KIVEditor::DimHex))
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                    [
                        SNew(SImage)
                        .DesiredSizeOverride(FVector2D(11.0, 11.0))
                        .Image(TAttribute<const FSlateBrush*>::CreateLambda([Step] {
                            return KIVEditor::IconBrush(Step->bExpanded ? "Icons.ChevronUp" : "Icons.ChevronDown");
                        }))
                        .ColorAndOpacity(FixedColor(KIVEditor::DimHex))
                    ]
                ]
            ]
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SBox)
                .Padding(FMargin(10.f, 0.f, 10.f, 10.f))
                .Visibility(WhenExpanded)
                [
                    SNew(SVerticalBox)
                    + SVerticalBox::Slot().AutoHeight()
                    [
                        SNew(SHorizontalBox)
                        + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)[Caption(KIVEditor::UiText("CODE", "CODICE"))]
                        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                        [
                            KIVEditor::MakeCopyButton(Script, KIVEditor::UiText("Copy the script", "Copia lo script"))
                        ]
                    ]
                    + SVerticalBox::Slot().AutoHeight()
                    [
                        SNew(SBorder)
                        .BorderImage(KIVEditor::SpaceBrush("Code"))
                        .Padding(FMargin(8.f, 6.f))
                        [
                            ScrollingMono(FText::FromString(Shown), FixedColor("D4D4D4"), 260.f)
                        ]
                    ]
                    + SVerticalBox::Slot().AutoHeight().Padding(0.f, 8.f, 0.f, 2.f)
                    [
                        SNew(SBox).Visibility(WhenOutput)[Caption("OUTPUT")]
                    ]
                    + SVerticalBox::Slot().AutoHeight()
                    [
                        SNew(SBox)
                        .Visibility(WhenOutput)
                        [
                            ScrollingMono(TAttribute<FText>::CreateLambda([Step] {
                                              // The text is chosen at each paint, so output that
                                              // arrives in a later toolDone replaces the summary
                                              // as soon as it is set.
                                              return FText::FromString(Step->Output.empty() ? Step->Summary : Step->Output);
                                          }),
                                          FailedOr(Step, "F3C57A", KIVEditor::MutedHex), 160.f)
                        ]
                    ]
                ]
            ]
        ];
}
