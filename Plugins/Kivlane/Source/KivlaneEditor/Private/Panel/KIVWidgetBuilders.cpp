/*
 * Shared Slate helpers. Fonts come from the core style's default typefaces, and the reasoning
 * block is built from a capped, marker-free copy of the text. CollectTexts walks a widget tree
 * depth-first and gathers the text of every STextBlock. The status dot's halo and core are pure
 * functions of the platform time, so callers can recompute them every frame with no stored state.
 */
#include "Panel/KIVWidgetBuilders.h"

#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Panel/KIVTheme.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWrapBox.h"

#include <cmath>

namespace KIVEditor
{
    FSlateFontInfo UiFont(int32 Size, bool bBold)
    {
        return FCoreStyle::GetDefaultFontStyle(bBold ? "Bold" : "Regular", static_cast<float>(Size));
    }

    FSlateFontInfo MonoFont(int32 Size)
    {
        return FCoreStyle::GetDefaultFontStyle("Mono", static_cast<float>(Size));
    }

    FString ReasoningDisplayText(const FString& Reasoning)
    {
        // The text is cut before the "**" markers are removed, so markers count toward the
        // 3000-character cap. The shown text can be shorter than 3000, and a pair split by the cut
        // leaves a stray "*".
        return Str::Replace(Str::Left(Reasoning, ReasoningShownChars), "**", "");
    }

    TSharedRef<SWidget> MakeReasoningBlock(const FString& Reasoning)
    {
        return SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(STextBlock)
                .Text_Lambda([] { return FText::FromString(UiText("Reasoned", "Ragionato")); })
                .Font(UiFont(8, true))
                .ColorAndOpacity_Lambda([] { return FSlateColor(ThemeColor(DimHex)); })
            ]
            + SVerticalBox::Slot().AutoHeight().Padding(0.f, 2.f, 0.f, 0.f)
            [
                SNew(STextBlock)
                .Text(FText::FromString(ReasoningDisplayText(Reasoning)))
                .Font(UiFont(9, false))
                .ColorAndOpacity_Lambda([] { return FSlateColor(ThemeColor(MutedHex)); })
                .AutoWrapText(true)
            ];
    }

    void CollectTexts(const TSharedRef<SWidget>& Widget, TArray<FString>& OutTexts)
    {
        // The match is on the exact type string.
        if (Widget->GetTypeAsString() == "STextBlock")
        {
            OutTexts.push_back(StaticCastSharedRef<STextBlock>(Widget)->GetText().ToString());
        }
        FChildren* Children = Widget->GetChildren();
        // GetChildren may return null, which the loop condition allows for. A widget with no
        // children ends that branch of the walk.
        for (int32 Index = 0; Children && Index < Children->Num(); ++Index)
        {
            CollectTexts(Children->GetChildAt(Index), OutTexts);
        }
    }

    FKIVStatusDotLook StatusDotLook(const FLinearColor& Color, double Seconds, bool bActive)
    {
        if (!bActive)
        {
            // When idle, the halo is fully transparent at scale 1 and the core keeps the full
            // colour.
            return {1.0, Color.CopyWithNewOpacity(0.f), Color};
        }
        const double Pulse = 0.9 * Seconds;
        // Phase is the fractional part of 0.9 * Seconds and runs from 0 up to 1. At Seconds = 1,
        // Phase is 0.9, giving halo scale 2.35 and halo alpha 0.055. The core alpha is then 0.7 +
        // 0.3·sin(5) ≈ 0.41, and overall it swings between 0.4 and 1 about every 1.26 s.
        const double Phase = Pulse - std::floor(Pulse);
        return {1.0 + 1.5 * Phase, Color.CopyWithNewOpacity(static_cast<float>(0.55 * (1.0 - Phase))),
                Color.CopyWithNewOpacity(static_cast<float>(0.7 + 0.3 * std::sin(5.0 * Seconds)))};
    }

    float StatusDotDiameter(float Size)
    {
        // For example, Size 16 gives 7.2, while Size 30 gives 13.5, which is capped to 10.
        return std::min(10.f, 0.45f * Size);
    }
}

namespace KIVEditor
{
    TSharedRef<SWidget> MakeButtonWrap(const TArray<TSharedRef<SWidget>>& Buttons)
    {
        // UseAllottedSize makes the box wrap at the width it is given. InnerSlotPadding puts 6
        // units between buttons across and 4 between rows.
        const TSharedRef<SWrapBox> Wrap = SNew(SWrapBox).UseAllottedSize(true).InnerSlotPadding(FVector2D(6.0, 4.0));
        for (const TSharedRef<SWidget>& Button : Buttons)
        {
            Wrap->AddSlot()[Button];
        }
        return Wrap;
    }
}
