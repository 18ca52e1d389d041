// The language and theme switches of the settings page.
#include "Core/Text/Str.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWrapBox.h"

namespace
{
    // The current choice of a theme or language button group, read at every paint.
    FString CurrentChoice(bool bTheme)
    {
        // bTheme picks which global is read: the palette flag gives "light" or "dark" and the UI
        // language gives "it" or "en". These are the same strings the buttons are built with, so
        // each button finds out whether it is the chosen one by comparing its Value.
        if (bTheme)
        {
            return KIVEditor::bLightPalette ? "light" : "dark";
        }
        return KIVEditor::IsItalianUi() ? "it" : "en";
    }

    // The comparison ignores case, so "Light" counts too. Any other value, an empty one included,
    // gets the dark icon and the dark label.
    bool IsLight(const FString& Value)
    {
        return Str::Equals(Value, "light", ESearchCase::IgnoreCase);
    }

    // Text and colour are lambdas that run at paint time, so the caption follows later language
    // and theme switches without a rebuild. The two pointers are held by the widget, so they must
    // outlive it, as string literals do.
    TSharedRef<SWidget> Caption(const char* English, const char* Italian)
    {
        return SNew(STextBlock)
            .Text_Lambda([English, Italian] { return FText::FromString(KIVEditor::UiText(English, Italian)); })
            .Font(KIVEditor::UiFont(9, false))
            .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(KIVEditor::MutedHex)); });
    }
}

// Builds two groups, each a caption plus its buttons, in a wrap box that uses the allotted width.
// On a narrow page the theme group moves below the language group instead of being clipped.
// Language buttons get a fixed label; theme buttons get an empty one because their text is chosen
// at paint time.
TSharedRef<SWidget> SKIVPanel::BuildAppearanceRow()
{
    return SNew(SWrapBox)
        .UseAllottedSize(true)
        .InnerSlotPadding(FVector2D(16.0, 8.0))
        + SWrapBox::Slot().VAlign(VAlign_Center)
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 8.f, 0.f)[Caption("Language", "Lingua")]
            + SHorizontalBox::Slot().AutoWidth()[MakeAppearanceButton("en", "ENG", false)]
            + SHorizontalBox::Slot().AutoWidth()[MakeAppearanceButton("it", "IT", false)]
        ]
        + SWrapBox::Slot().VAlign(VAlign_Center)
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 8.f, 0.f)[Caption("Theme", "Tema")]
            + SHorizontalBox::Slot().AutoWidth()[MakeAppearanceButton("light", "", true)]
            + SHorizontalBox::Slot().AutoWidth()[MakeAppearanceButton("dark", "", true)]
        ];
}

TSharedRef<SWidget> SKIVPanel::MakeAppearanceButton(const FString& Value, const FString& Label, bool bTheme)
{
    // Only a weak pointer goes into the click handler. A click that arrives after the panel is
    // gone is returned as handled without calling into the panel.
    const TWeakPtr<SKIVPanel> Panel = SharedThis(this);
    return SNew(SButton)
        .ButtonStyle(&KIVEditor::SpaceButtonStyle("Flat"))
        .ContentPadding(FMargin(0.f))
        .OnClicked_Lambda([Panel, Value, bTheme] {
            const TSharedPtr<SKIVPanel> Pinned = Panel.lock();
            return Pinned ? Pinned->OnAppearanceClicked(Value, bTheme) : FReply::Handled();
        })
        [
            SNew(SBorder)
            .Padding(FMargin(10.f, 6.f))
            .BorderImage_Lambda([this, Value, bTheme] {
                // Runs on every paint. The button whose Value equals its group's current choice
                // gets the "Tab" brush and the others get "Background"; with the dark palette, for
                // example, "dark" is highlighted and "light" is not.
                return PanelBrush(Str::Equals(Value, CurrentChoice(bTheme), ESearchCase::IgnoreCase) ? "Tab" : "Background");
            })
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, bTheme ? 6.f : 0.f, 0.f)
                [
                    SNew(SImage)
                    .Image(PanelBrush(IsLight(Value) ? "ThemeLight" : "ThemeDark"))
                    .DesiredSizeOverride(FVector2D(16.0, 16.0))
                    .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(KIVEditor::TextHex)); })
                    .Visibility(bTheme ? EVisibility::Visible : EVisibility::Collapsed)
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                [
                    SNew(STextBlock)
                    .Text_Lambda([Value, Label, bTheme] {
                        // Language buttons keep the label they were built with. Theme buttons pick
                        // "Light"/"Dark" in the current UI language on each paint, so they follow
                        // a language switch.
                        if (!bTheme)
                        {
                            return FText::FromString(Label);
                        }
                        return FText::FromString(IsLight(Value) ? KIVEditor::UiText("Light", "Chiaro") : KIVEditor::UiText("Dark", "Scuro"));
                    })
                    .Font(KIVEditor::UiFont(10, false))
                    .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(KIVEditor::TextHex)); })
                ]
            ]
        ];
}

// Only the clicked group's value is passed on; the argument for the other group is left empty.
FReply SKIVPanel::OnAppearanceClicked(FString Value, bool bTheme)
{
    // The rebuild below destroys the button being clicked; Value is our own copy.
    ApplyAppearance(bTheme ? FString() : Value, bTheme ? Value : FString());
    return FReply::Handled();
}
