// The settings page: its frame (header, appearance row, message strip, the cards in their order) and
// the updates card. The page keeps no state: every build reads everything again.
#include "Bridge/KIVPaths.h"
#include "Core/Text/Str.h"
#include "Knowledge/KIVLive.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "Placeholders/KIVSettingsPageServices.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Installed, waiting for a restart.
    constexpr int32 UpdateInstalled = 3;

    // Returns an attribute whose lambda picks the language at each read, so header texts follow a
    // language switch without a rebuild. It captures raw char pointers, so callers pass string
    // literals.
    TAttribute<FText> UiTextAttribute(const char* English, const char* Italian)
    {
        return TAttribute<FText>::CreateLambda([English, Italian] { return FText::FromString(KIVEditor::UiText(English, Italian)); });
    }

    FString LiveContentText()
    {
        if (!KIVEditor::HasLiveContent())
        {
            return KIVEditor::UiText("not received yet: using the ones in the plugin", "non ancora ricevuti: uso quelli del plugin");
        }
        // The format string is chosen per language, then filled in. For example, 12 guides and 30
        // skill files read "up to date (<version>): 12 guides, 30 skill files".
        return Str::Printf(KIVEditor::UiText("up to date (%s): %d guides, %d skill files", "aggiornati (%s): %d guide, %d file skill").c_str(),
                           KIVEditor::LiveContentVersion().c_str(), KIVEditor::LiveGuides().Num(),
                           KIVEditor::LiveSkillFiles().Num());
    }
}

// Does nothing until SettingsPageBox exists. Otherwise it empties the box and rebuilds every
// section from fresh reads, so any change needs a call here to show.
void SKIVPanel::BuildSettingsPage()
{
    if (!SettingsPageBox)
    {
        return;
    }
    SettingsPageBox->ClearChildren();
    AddSettingsSection(BuildSettingsHeader());
    AddSettingsSection(BuildAppearanceRow());
    // The message strip appears between the appearance row and the guide card, and only when
    // SettingsMessage is non-empty.
    if (!SettingsMessage.empty())
    {
        AddSettingsSection(SNew(SBorder)
                           .BorderImage(PanelBrush("Header"))
                           .Padding(10.f)
                           [
                               SNew(STextBlock)
                               .Text(FText::FromString(SettingsMessage))
                               .Font(KIVEditor::UiFont(9, false))
                               .AutoWrapText(true)
                               .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor("F3C57A")); })
                           ]);
    }
    AddSettingsSection(BuildProjectGuideCard());
    AddSettingsSection(BuildUpdatesCard());
    AddSettingsSection(BuildLanguageCard());
    AddSettingsSection(BuildAiCard());
    // The C++ card is added only when BuildCppAgentCard returns a widget.
    if (const TSharedPtr<SWidget> CppCard = BuildCppAgentCard())
    {
        AddSettingsSection(CppCard);
    }
    AddSettingsSection(BuildTestsCard());
    AddSettingsSection(BuildProjectCard());
    AddSettingsSection(BuildBlenderCard());
    AddSettingsSection(BuildConnectorsCard());
    AddSettingsSection(BuildGenerationCard());
    AddSettingsSection(BuildSkillsCard());
    AddSettingsSection(BuildAboutCard());
}

void SKIVPanel::AddSettingsSection(const TSharedRef<SWidget>& Widget)
{
    if (SettingsPageBox)
    {
        // Adds a 10-unit bottom gap after each section; nothing is added before the page box
        // exists.
        SettingsPageBox->AddSlot().AutoHeight().Padding(0.f, 0.f, 0.f, 10.f)[Widget];
    }
}

TSharedRef<SButton> SKIVPanel::MakeActionButton(const FString& Text, const TFunction<void()>& Action,
                                                const FName& ButtonStyleName) const
{
    // The action is copied into the delegate, and the click is always reported as Handled.
    return MakeTextButton(Text, FOnClicked::CreateLambda([Action] {
                              Action();
                              return FReply::Handled();
                          }),
                          ButtonStyleName);
}

// An empty Message removes the strip; the page is rebuilt either way.
void SKIVPanel::ShowSettingsResult(const FString& Message)
{
    SettingsMessage = Message;
    BuildSettingsPage();
}

bool SKIVPanel::SaveSettingsChange(const TFunction<void(FKIVSettings&)>& Change)
{
    // The control already shows the new value; only a failure needs the page again, to say why.
    if (!EditSettings(Change))
    {
        BuildSettingsPage();
        return false;
    }
    return true;
}

TSharedRef<SWidget> SKIVPanel::BuildSettingsHeader()
{
    return SNew(SHorizontalBox)
        + SHorizontalBox::Slot().AutoWidth()
        [
            SNew(SButton)
            .ButtonStyle(&KIVEditor::SpaceButtonStyle("Button"))
            .OnClicked_Lambda([this] {
                // The back button leaves the page through ToggleSettings. Both labels use
                // attributes, so they follow the language live.
                ToggleSettings();
                return FReply::Handled();
            })
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                [
                    KIVEditor::MakeIcon("Icons.ChevronLeft", KIVEditor::ThemeColor(KIVEditor::TextHex), 12.f)
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(4.f, 0.f, 0.f, 0.f)
                [
                    SNew(STextBlock).Text(UiTextAttribute("Back to the chat", "Torna alla chat")).Font(KIVEditor::UiFont(9, true))
                ]
            ]
        ]
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(12.f, 0.f, 0.f, 0.f)
        [
            SNew(STextBlock)
            .Text(UiTextAttribute("Settings", "Impostazioni"))
            .Font(KIVEditor::UiFont(12, true))
            .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor(KIVEditor::TextHex)); })
        ];
}

TSharedRef<SWidget> SKIVPanel::BuildUpdatesCard()
{
    // An empty latest version is shown as an em dash.
    const FString Latest = KIVEditor::LatestVersionText();
    const TSharedRef<SHorizontalBox> Buttons = SNew(SHorizontalBox)
        + SHorizontalBox::Slot().AutoWidth()
        [
            MakeActionButton(KIVEditor::UiText("Check now", "Controlla ora"), [this] { CheckUpdatesNow(); }, "Button")
        ];
    // The Restart Unreal button is added only while the update state equals UpdateInstalled.
    if (KIVEditor::UpdateState() == UpdateInstalled)
    {
        Buttons->AddSlot().AutoWidth().Padding(8.f, 0.f, 0.f, 0.f)
        [
            MakeActionButton(KIVEditor::UiText("Restart Unreal", "Riavvia Unreal"), [] { KIVEditor::RestartEditor(); }, "Start")
        ];
    }
    return MakeSettingsCard(
        KIVEditor::UiText("UPDATES", "AGGIORNAMENTI"),
        SNew(SVerticalBox)
        + SVerticalBox::Slot().AutoHeight()[MakeSettingsRow(KIVEditor::UiText("This version", "Questa versione"), KIVEditor::PluginBuildVersion())]
        + SVerticalBox::Slot().AutoHeight()
        [
            MakeSettingsRow(KIVEditor::UiText("Latest on the website", "Ultima sul sito"), Latest.empty() ? FString("\u2014") : Latest)
        ]
        + SVerticalBox::Slot().AutoHeight()[MakeSettingsRow(KIVEditor::UiText("Status", "Stato"), KIVEditor::UpdateStatusText())]
        + SVerticalBox::Slot().AutoHeight()[MakeSettingsRow(KIVEditor::UiText("Live content", "Contenuti live"), LiveContentText())]
        + SVerticalBox::Slot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)[Buttons]);
}

void SKIVPanel::CheckUpdatesNow()
{
    // Starts the update check and a live content refresh, then rebuilds right away.
    KIVEditor::StartUpdateCheck();
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    // The callback holds a weak pointer and rebuilds again only if the panel still exists; its
    // bool argument is ignored.
    KIVEditor::RefreshLiveContent([WeakPanel](bool) {
        if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
        {
            Panel->BuildSettingsPage();
        }
    });
    BuildSettingsPage();
}
