#pragma once
// Builders every view of the panel shares that need no panel: fonts, the reasoning block, the text
// walk the panel's tests read, and the status dot's animation.
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"

class SWidget;
struct FSlateFontInfo;

namespace KIVEditor
{
    FSlateFontInfo UiFont(int32 Size, bool bBold);
    FSlateFontInfo MonoFont(int32 Size);

    // The settings page's row of buttons that wraps when the panel is narrow (6 px across, 4 px down).
    TSharedRef<SWidget> MakeButtonWrap(const TArray<TSharedRef<SWidget>>& Buttons);

    // At most this many characters of an agent's reasoning are shown.
    inline constexpr int32 ReasoningShownChars = 3000;
    // The reasoning text as shown: its first characters, bold markers removed.
    FString ReasoningDisplayText(const FString& Reasoning);
    // "Reasoned" above the reasoning text.
    TSharedRef<SWidget> MakeReasoningBlock(const FString& Reasoning);

    // Appends the text of every STextBlock under Widget, a widget before its children.
    void CollectTexts(const TSharedRef<SWidget>& Widget, TArray<FString>& OutTexts);

    // The status dot at one moment, for the provider's colour: a halo that grows and fades once per
    // 1/0.9 s and a core whose alpha breathes while active; a still core and no halo otherwise.
    struct FKIVStatusDotLook
    {
        double HaloScale = 1.0;
        FLinearColor HaloColor;
        FLinearColor CoreColor;
    };
    FKIVStatusDotLook StatusDotLook(const FLinearColor& Color, double Seconds, bool bActive);
    // The drawn dot's side for a dot box of Size: at most 10.
    float StatusDotDiameter(float Size);
}
