// The maintenance page: shown instead of every other page while the maker's service holds the plug-in.
// Its texts are read at paint, so it follows the service status without a rebuild.
#include "Bridge/KIVSettings.h"
#include "Knowledge/KIVServiceStatus.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "Process/PlatformProcess.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Caps the text column so that long service messages wrap instead of spreading across a wide
    // panel.
    constexpr float ColumnWidth = 500.f;

    // Written as a function and read through an attribute, so the language is chosen again at
    // every paint.
    FText ConnectionLine()
    {
        return FText::FromString(KIVEditor::UiText(
            "Disconnected. Availability is checked automatically; stopped tasks remain paused.",
            "Collegamento interrotto. La disponibilit\u00e0 si aggiorna automaticamente; i task fermati restano in pausa."));
    }
}

// Every text is read through an attribute at paint: the heading and the connection line choose
// their language then, and the message comes from GetServiceStatus each time. The two buttons open
// the status page and ask for a fresh status.
TSharedRef<SWidget> SKIVPanel::BuildServiceStatusView()
{
    return SNew(SVerticalBox)
        + SVerticalBox::Slot().FillHeight(1.f).HAlign(HAlign_Center).VAlign(VAlign_Center)
        [
            SNew(SBox)
            .MaxDesiredWidth(ColumnWidth)
            [
                SNew(SVerticalBox)
                + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)
                [
                    SNew(STextBlock)
                    .Text(TAttribute<FText>::CreateLambda([] {
                        return FText::FromString(KIVEditor::UiText("Maintenance", "Manutenzione"));
                    }))
                    .Font(KIVEditor::UiFont(22, true))
                    .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor("F3C57A")); })
                ]
                + SVerticalBox::Slot().AutoHeight().Padding(20.f, 18.f)
                [
                    SNew(STextBlock)
                    .Text(TAttribute<FText>::CreateLambda([] {
                        return FText::FromString(KIVEditor::GetServiceStatus().Message);
                    }))
                    .Font(KIVEditor::UiFont(12, false))
                    .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor("E6E6E6")); })
                    .AutoWrapText(true)
                ]
                + SVerticalBox::Slot().AutoHeight().Padding(20.f, 0.f, 20.f, 16.f)
                [
                    SNew(STextBlock)
                    .Text(TAttribute<FText>::CreateLambda(&ConnectionLine))
                    .Font(KIVEditor::UiFont(10, false))
                    .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor("A5A5B0")); })
                    .AutoWrapText(true)
                ]
                + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Center)
                [
                    SNew(SHorizontalBox)
                    + SHorizontalBox::Slot().AutoWidth()
                    [
                        MakeTextButton(KIVEditor::UiText("Service status", "Stato del servizio"), FOnClicked::CreateLambda([] {
                            // Opens the status page URL with no parameters and without collecting
                            // an error.
                            FPlatformProcess::LaunchURL(KIVEditor::ServiceStatusPageUrl(), FString(), nullptr);
                            return FReply::Handled();
                        }), "Button")
                    ]
                    + SHorizontalBox::Slot().AutoWidth().Padding(8.f, 0.f)
                    [
                        MakeTextButton(KIVEditor::UiText("Refresh", "Aggiorna"), FOnClicked::CreateLambda([] {
                            // Only the status is refreshed here. The page shows the new message at
                            // its next paint because the message text is read through an
                            // attribute.
                            KIVEditor::RefreshServiceStatus();
                            return FReply::Handled();
                        }), "Button")
                    ]
                ]
            ]
        ];
}
