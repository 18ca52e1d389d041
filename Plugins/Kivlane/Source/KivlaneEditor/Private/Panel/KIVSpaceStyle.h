#pragma once
// The panel's own style set, KivlaneSpaceStyle: every brush, button style, text style and picture the
// panel draws. The first build creates and registers it; every later build writes the current
// appearance's colours into the objects the set already holds, so their addresses never change and
// widgets pointing at them repaint in the new look.
#include "Core/CoreTypes.h"
#include "Core/Math/Margin.h"
#include "Core/Text/Name.h"

class FSlateStyleSet;
struct FButtonStyle;
struct FSlateBrush;
struct FSlateFontInfo;
struct FTextBlockStyle;

namespace KIVEditor
{
    inline constexpr const char* SpaceStyleName = "KivlaneSpaceStyle";

    // The set while it is registered (null before the first build and after ReleaseSpaceStyle).
    const TSharedPtr<FSlateStyleSet>& GetSpaceStyle();
    // Builds and registers the set, or rebuilds its colours in place.
    void CreateSpaceStyle();
    // Unregisters the set and drops the module's reference; panels that hold theirs keep it alive.
    void ReleaseSpaceStyle();

    // Lookups that never fail: without the set or the entry they give the engine's defaults.
    const FSlateBrush* SpaceBrush(const FName& Name);
    const FButtonStyle& SpaceButtonStyle(const FName& Name);
    const FTextBlockStyle& SpaceTextStyle(const FName& Name);

    // A rounded box of one radius; with an outline its width is 1.
    FSlateBrush* MakeRoundedBrush(const char* FillHex, float Radius, const char* OutlineHex = nullptr);
    // A nine-slice box of a skin picture.
    FSlateBrush* SilverBoxBrush(const FString& SilverDir, const FString& Picture, const FMargin& Margin);
    FButtonStyle MakeFlatButtonStyle(const char* NormalHex, const char* HoveredHex, const char* PressedHex, float Radius,
                                     const FMargin& Padding, const char* OutlineHex = nullptr);
    // Null picture names give no-resource brushes; a null disabled name takes the normal one.
    FButtonStyle MakeSilverButtonStyle(const FString& SilverDir, const char* Normal, const char* Hovered, const char* Pressed,
                                       const FMargin& Padding, const char* Disabled = nullptr);
    FTextBlockStyle MakeTextStyle(const FSlateFontInfo& Font, const char* ColorHex);

    // Store an entry on the first build; copy the new values into the held entry on a rebuild. The
    // brush is owned (and, on a rebuild, deleted) here.
    void SetOrUpdateBrush(const FName& Name, FSlateBrush* Brush);
    void SetOrUpdateButtonStyle(const FName& Name, const FButtonStyle& Style);
    void SetOrUpdateTextStyle(const FName& Name, const FTextBlockStyle& Style);

    // The one-line description of a mode id (any case) in the interface language.
    FString ModeDescription(const FString& Mode);
}
