// The panel's text, rich text, text button and status dot builders.
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "Core/Time/PlatformTime.h"
#include "UI/Styling/SlateStyleSet.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SOverlay.h"
#include "UI/Widgets/SRichTextBlock.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Line spacing of the panel's rich text.
    constexpr float RichTextLineHeight = 1.12f;
    // Colour of the secondary text, handed to ThemeColor on every paint like the other colours in
    // these builders.
    constexpr const char* SecondaryHex = "A5A5B0";
}

// Wrapped body text in the UI font. The colour is a bound lambda, so ThemeColor is asked again at
// each paint instead of being fixed when the block is built.
TSharedRef<STextBlock> SKIVPanel::MakeText(const FString& Text, int32 Size, bool bBold) const
{
    return SNew(STextBlock)
        .Text(FText::FromString(Text))
        .Font(KIVEditor::UiFont(Size, bBold))
        .AutoWrapText(true)
        .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(KIVEditor::TextHex)); });
}

// Same as MakeText but never bold and in SecondaryHex, for text that sits under or beside the main
// text.
TSharedRef<STextBlock> SKIVPanel::MakeSecondaryText(const FString& Text, int32 Size) const
{
    return SNew(STextBlock)
        .Text(FText::FromString(Text))
        .Font(KIVEditor::UiFont(Size, false))
        .AutoWrapText(true)
        .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(SecondaryHex)); });
}

// Rich text in the named space text style, whose inline decorators come from the space style set.
// The finished block is passed to RegisterRichText with the same style name before it is returned.
TSharedRef<SRichTextBlock> SKIVPanel::MakeRichText(const FString& Text, const FName& TextStyleName)
{
    // Per-character wrapping lets a word longer than the width, such as a long path, break inside
    // itself instead of overflowing the panel.
    TSharedRef<SRichTextBlock> Block = SNew(SRichTextBlock)
        .Text(FText::FromString(Text))
        .TextStyle(&KIVEditor::SpaceTextStyle(TextStyleName))
        .DecoratorStyleSet(KIVEditor::GetSpaceStyle().get())
        .AutoWrapText(true)
        .WrappingPolicy(ETextWrappingPolicy::AllowPerCharacterWrapping)
        .LineHeightPercentage(RichTextLineHeight);
    KIVEditor::RegisterRichText(Block, TextStyleName);
    return Block;
}

TSharedRef<SButton> SKIVPanel::MakeTextButton(const FString& Text, const FOnClicked& OnClicked, const FName& ButtonStyleName) const
{
    return SNew(SButton)
        .ButtonStyle(&KIVEditor::SpaceButtonStyle(ButtonStyleName))
        .Text(FText::FromString(Text))
        .OnClicked(OnClicked);
}

// Two dots of the same diameter are stacked in a Size x Size box: a halo behind, scaled around its
// own centre, and a core in front. Every attribute calls Look, which passes the current colour,
// the current time and IsActive to StatusDotLook, so the dot animates at each paint with no timer
// of its own.
TSharedRef<SWidget> SKIVPanel::MakeStatusDot(const TFunction<FLinearColor()>& Color, const TFunction<bool()>& IsActive,
                                             float Size) const
{
    const auto Look = [Color, IsActive] {
        return KIVEditor::StatusDotLook(Color(), FPlatformTime::Seconds(), IsActive());
    };
    const float Diameter = KIVEditor::StatusDotDiameter(Size);
    // Both images share this one brush and differ only in colour and the halo's scale.
    const FSlateBrush* Dot = PanelBrush("Dot");
    return SNew(SBox)
        .WidthOverride(Size)
        .HeightOverride(Size)
        .HAlign(HAlign_Center)
        .VAlign(VAlign_Center)
        [
            SNew(SOverlay)
            + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)
            [
                SNew(SImage)
                .Image(Dot)
                .DesiredSizeOverride(FVector2D(Diameter, Diameter))
                .RenderTransformPivot(FVector2D(0.5, 0.5))
                .RenderTransform_Lambda([Look] { return TOptional<FSlateRenderTransform>(FSlateRenderTransform(Look().HaloScale)); })
                .ColorAndOpacity_Lambda([Look] { return FSlateColor(Look().HaloColor); })
            ]
            + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)
            [
                SNew(SImage)
                .Image(Dot)
                .DesiredSizeOverride(FVector2D(Diameter, Diameter))
                .ColorAndOpacity_Lambda([Look] { return FSlateColor(Look().CoreColor); })
            ]
        ];
}
