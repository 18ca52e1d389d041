// The top of an empty chat: logo, greeting, what the assistant does, and a link to the user guide.
#include "Bridge/KIVSettings.h"
#include "Process/PlatformProcess.h"
#include "Knowledge/KIVLiveService.h"
#include "Panel/KIVGreeting.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"

#include <algorithm>

namespace KIVEditor
{
    namespace
    {
        // A panel not laid out yet counts as this wide.
        constexpr double UnlaidPanelWidth = 1200.0;

        // Text in the interface language of the moment, so a language switch needs no rebuild.
        TAttribute<FText> LiveText(const FString& English, const FString& Italian)
        {
            // Both strings are captured by value and UiText is evaluated each time the attribute
            // is read.
            return TAttribute<FText>::CreateLambda([English, Italian] { return FText::FromString(UiText(English, Italian)); });
        }

        TAttribute<FSlateColor> LiveColor(const FString& Hex)
        {
            // The theme colour is looked up on every read, just like the text.
            return TAttribute<FSlateColor>::CreateLambda([Hex] { return FSlateColor(ThemeColor(Hex)); });
        }

        TSharedRef<STextBlock> GuideLineText(const TAttribute<FText>& Text, const FString& Hex)
        {
            // Every piece of the guide line uses the same regular size-10 font, so the three
            // pieces line up as one sentence.
            return SNew(STextBlock).Text(Text).Font(UiFont(10, false)).ColorAndOpacity(LiveColor(Hex));
        }
    }

    float GreetingTaglineWidth(double PanelWidth)
    {
        // A width of zero or less means no layout yet, e.g. 0 is treated as 1200, and 1200 − 48 is
        // clamped down to 440.
        const double Width = PanelWidth <= 0.0 ? UnlaidPanelWidth : PanelWidth;
        // 48 units of side margin come off the width, and the result is kept between 200 and 440:
        // a 300 panel gives 252, while a 220 panel gives 172, which is raised to 200.
        return float(std::clamp(Width - 48.0, 200.0, 440.0));
    }

    FReply OpenUserGuide()
    {
        // No extra parameters and no error output are asked for; the click is always reported as
        // handled.
        FPlatformProcess::LaunchURL(LiveServiceBaseUrl() + "/guida.html", FString(), nullptr);
        return FReply::Handled();
    }
}

TSharedRef<SWidget> SKIVPanel::BuildGreetingHeader()
{
    // Built ahead of the column so it can sit inside the width-bound box below; it wraps and
    // centres within that width.
    const TSharedRef<STextBlock> Tagline = SNew(STextBlock)
        .Text(KIVEditor::LiveText("Your AI game dev assistant inside Unreal Engine: ask, plan, build and verify with your own AI.",
                                  "Il tuo assistente AI per lo sviluppo di giochi dentro Unreal Engine: chiedi, pianifica, "
                                  "costruisci e verifica con la tua AI."))
        .Font(KIVEditor::UiFont(10, false))
        .ColorAndOpacity(KIVEditor::LiveColor("B3B3B3"))
        .AutoWrapText(true)
        .Justification(ETextJustify::Center);
    // A centred column: a 56×56 logo, the title, the width-bound tagline, then the one-line link
    // to the guide.
    return SNew(SVerticalBox)
        + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)
        [
            SNew(SBox).WidthOverride(56.f).HeightOverride(56.f)
            [
                SNew(SImage).Image(KIVEditor::SpaceBrush("KIV.Logo"))
            ]
        ]
        + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center).Padding(0.f, 16.f, 0.f, 10.f)
        [
            SNew(STextBlock)
            .Text(KIVEditor::LiveText("Hi, I'm Kivlane!", "Ciao, sono Kivlane!"))
            .Font(KIVEditor::UiFont(24, true))
            .ColorAndOpacity(KIVEditor::LiveColor("F2F2F2"))
        ]
        + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)
        [
            SNew(SBox)
            .WidthOverride(TAttribute<FOptionalSize>::CreateLambda([this] {
                // The width is read from the panel's cached geometry at each evaluation, so the
                // tagline follows resizes; before the first layout the size is 0 and the fallback
                // width applies.
                return FOptionalSize(KIVEditor::GreetingTaglineWidth(GetCachedGeometry().GetLocalSize().X));
            }))
            [
                Tagline
            ]
        ]
        + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center).Padding(0.f, 12.f, 0.f, 0.f)
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
            [
                KIVEditor::GuideLineText(KIVEditor::LiveText("Check out the ", "Leggi la "), "B3B3B3")
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
            [
                SNew(SButton)
                .ButtonStyle(&KIVEditor::SpaceButtonStyle("Flat"))
                .ContentPadding(FMargin(0.f))
                .OnClicked(FOnClicked::CreateStatic(&KIVEditor::OpenUserGuide))
                [
                    KIVEditor::GuideLineText(KIVEditor::LiveText("User Guide", "Guida utente"), "E8873A")
                ]
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
            [
                KIVEditor::GuideLineText(FText::FromString("."), "B3B3B3")
            ]
        ];
}
