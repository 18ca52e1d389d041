#pragma once
// The panel's two appearances. Every colour of the panel is written once, as its dark-appearance hex
// code; ThemeColor swaps in the light value while the light appearance is on, so a getter that calls
// it follows a switch at its next paint.
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Text/Name.h"

class SRichTextBlock;

namespace KIVEditor
{
    // True while the light appearance is active.
    extern bool bLightPalette;

    // Colour roles shared by the style set and the builders.
    inline constexpr const char* AccentHex = "E8873A";
    inline constexpr const char* CodeHex = "E58940";
    inline constexpr const char* LinkHex = "6AA8F0";
    inline constexpr const char* TextHex = "E6E6E6";
    inline constexpr const char* MutedHex = "9C9C9C";
    inline constexpr const char* DimHex = "7A7A7A";
    inline constexpr const char* BorderHex = "3A3A3A";

    // The light value of a dark code (any case), or null when the code looks the same in both.
    const char* LightPaletteValue(const FString& DarkHex);
    // The colour to draw for a dark-appearance code: six digits opaque, eight with alpha.
    FLinearColor ThemeColor(const FString& Hex);

    // Rich text blocks copy their text style when built, so an appearance switch restyles each one
    // still alive. Entries are weak: a destroyed block leaves nothing behind for long.
    void RegisterRichText(const TSharedPtr<SRichTextBlock>& Block, const FName& StyleName);
    // Restyles every live block from the current style set, dropping the dead entries.
    void RestyleRichTexts();
    // Live and dead entries currently held (tests watch the registry's growth).
    int32 RegisteredRichTextCount();
}
