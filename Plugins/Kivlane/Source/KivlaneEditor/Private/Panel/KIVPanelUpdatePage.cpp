// The page the panel shows instead of the chat while the plug-in is older than the minimum version: the
// versions, the self-update's state and the one action that fits it.
#include "Bridge/KIVPaths.h"
#include "Core/Text/Str.h"
#include "Knowledge/KIVLiveService.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVUpdatePage.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "Placeholders/KIVSettingsPageServices.h"
#include "Process/ShellLaunch.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Widest the version message and the status line may grow, so the centred text wraps into a
    // column instead of spanning a wide panel.
    constexpr float MessageWidth = 460.f;

    // Both the text and its colour are lambdas read at each paint, so a changing source such as
    // the update status shows its new value without rebuilding the page.
    TSharedRef<STextBlock> PageText(TFunction<FString()> Text, int32 Size, bool bBold, const char* Hex)
    {
        return SNew(STextBlock)
            .Text_Lambda([Text] { return FText::FromString(Text()); })
            .Font(KIVEditor::UiFont(Size, bBold))
            .AutoWrapText(true)
            .ColorAndOpacity_Lambda([Hex] { return FSlateColor(KIVEditor::ThemeColor(Hex)); });
    }

    // Shown names one flag of FKIVUpdatePageButtons. Visibility is worked out again at each paint
    // from the current UpdateState, so the buttons appear and collapse as the state moves with no
    // rebuild, and the label is picked by UiText at paint too.
    TSharedRef<SButton> PageButton(const char* English, const char* Italian, const FName& Style, FMargin Padding,
                                   bool FKIVUpdatePageButtons::*Shown, TFunction<void()> Action)
    {
        return SNew(SButton)
            .ButtonStyle(&KIVEditor::SpaceButtonStyle(Style))
            .ContentPadding(Padding)
            .Text_Lambda([English, Italian] { return FText::FromString(KIVEditor::UiText(English, Italian)); })
            .Visibility_Lambda([Shown] {
                // Reads the chosen flag out of a freshly built FKIVUpdatePageButtons through the
                // member pointer.
                return KIVEditor::UpdatePageButtons(KIVEditor::UpdateState()).*Shown ? EVisibility::Visible : EVisibility::Collapsed;
            })
            .OnClicked_Lambda([Action] {
                Action();
                // Handled ends the click here, so it does not travel on to the widgets behind the
                // button.
                return FReply::Handled();
            });
    }
}

namespace KIVEditor
{
    // Maps the update state to the buttons. 3 shows only Restart, 0 only Retry, 4 shows Retry and
    // the website button together, and 5 only the website button. Any other value, such as 1 or 2,
    // shows none.
    FKIVUpdatePageButtons UpdatePageButtons(int32 UpdateState)
    {
        FKIVUpdatePageButtons Buttons;
        Buttons.bRestart = UpdateState == 3;
        Buttons.bRetry = UpdateState == 0 || UpdateState == 4;
        Buttons.bWebsite = UpdateState == 4 || UpdateState == 5;
        return Buttons;
    }

    FString MinimumVersionMessage()
    {
        // Both languages take the build version first and the required minimum second, so the two
        // %s arguments keep one order; c_str hands Printf the chosen text as its format.
        return Str::Printf(UiText("This is version %s: version %s or later is required. Kivlane downloads and installs it by itself; "
                                  "then just restart Unreal.",
                                  "Questa \u00e8 la versione %s: per continuare serve almeno la %s. Kivlane la scarica e la installa "
                                  "da solo; poi basta riavviare Unreal.")
                               .c_str(),
                           PluginBuildVersion().c_str(), RequiredMinimumVersion().c_str());
    }
}

TSharedRef<SWidget> SKIVPanel::BuildUpdateRequiredPage()
{
    // A collapsed button's slot padding would still push the row off centre: the padding lives in a
    // box that collapses with it.
    const auto Spaced = [](const TSharedRef<SButton>& Button) {
        // The box copies its button's visibility on each paint, so the 8 px left gap collapses
        // together with a hidden button.
        return SNew(SBox).Padding(FMargin(8.f, 0.f, 0.f, 0.f)).Visibility_Lambda([Button] { return Button->GetVisibility(); })[Button];
    };
    // A scroll box lets the page be read in a panel shorter than the logo, texts and buttons
    // together.
    return SNew(SScrollBox)
        + SScrollBox::Slot().Padding(24.f, 30.f)
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)[SNew(SImage).Image(KIVEditor::SpaceBrush("KIV.Logo"))]
            + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center).Padding(0.f, 16.f, 0.f, 6.f)
            [
                PageText([] { return KIVEditor::UiText("Update required", "Aggiornamento richiesto"); }, 20, true, "E6E6E6")
            ]
            + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center).Padding(0.f, 0.f, 0.f, 18.f)
            [
                SNew(SBox).MaxDesiredWidth(MessageWidth)[PageText([] { return KIVEditor::MinimumVersionMessage(); }, 10, false, "A5A5B0")]
            ]
            + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)
            [
                SNew(SBox).MaxDesiredWidth(MessageWidth)[PageText([] { return KIVEditor::UpdateStatusText(); }, 11, true, "F3C57A")]
            ]
            + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center).Padding(0.f, 16.f, 0.f, 0.f)
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth()
                [
                    PageButton("Restart Unreal", "Riavvia Unreal", "Start", FMargin(22.f, 9.f), &FKIVUpdatePageButtons::bRestart,
                               [] { KIVEditor::RestartEditor(); })
                ]
                + SHorizontalBox::Slot().AutoWidth()
                [
                    Spaced(PageButton("Retry", "Riprova", "Button", FMargin(16.f, 9.f), &FKIVUpdatePageButtons::bRetry,
                                      [] { KIVEditor::StartUpdateCheck(); }))
                ]
                + SHorizontalBox::Slot().AutoWidth()
                [
                    Spaced(PageButton("Open the website", "Apri il sito", "Button", FMargin(16.f, 9.f), &FKIVUpdatePageButtons::bWebsite,
                                      [] { FShellLaunch::LaunchURL(KIVEditor::LiveServiceBaseUrl(), FString(), nullptr); }))
                ]
            ]
        ];
}
