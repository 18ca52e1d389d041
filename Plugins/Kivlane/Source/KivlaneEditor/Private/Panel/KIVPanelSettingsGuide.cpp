// The settings page's project guide card (first on the page), and its skills and about cards (last).
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVScrambledText.h"
#include "Core/Files/FileManager.h"
#include "Core/Misc/App.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Knowledge/KIVLiveService.h"
#include "Panel/KIVProviderLabel.h"
#include "Panel/KIVSettingsFolders.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "Placeholders/KIVModuleServices.h"
#include "Process/ShellLaunch.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/STextBlock.h"

#include <algorithm>

namespace
{
    // The maker's website, kept out of the binary's plain strings like the tool texts.
    constexpr uint32 WebsiteSeed = 0x5A17C0DEu;
    const uint16 WebsiteWords[] = {0xE3EE, 0xF506, 0x2FE3, 0xEABB, 0xEA9A, 0x6FC6, 0xC6FC, 0xB251, 0x9687, 0x189E, 0xB45C,
                                   0x542E, 0x0D49, 0x0932, 0x10D4, 0xCD8D, 0x77B0, 0x2A26, 0xA911, 0xD1A3, 0xC398};

    // Joins the skills root, the skill folder name and the file name with '/'.
    FString SkillFile(const FString& Root, const FString& Name, const char* File)
    {
        return Root + "/" + Name + "/" + File;
    }
}

// Needs all of these: an active tab, not busy, no guide being printed, and, outside headless mode,
// a plugin not below its minimum version. Headless mode skips the version check.
bool SKIVPanel::CanDocumentProject() const
{
    return ActiveTab && !bBusy && !bGuidePrinting && (bHeadless || !KIVEditor::IsBelowMinimumVersion());
}

TSharedRef<SWidget> SKIVPanel::BuildProjectGuideCard()
{
    // The attribute is evaluated each time Slate asks, so both guide buttons enable and disable as
    // these conditions change, without a rebuild.
    const TAttribute<bool> GuideEnabled = TAttribute<bool>::CreateLambda([this] { return CanDocumentProject(); });
    // true asks the agent to write the guide; the quick button passes false.
    const TSharedRef<SButton> WithAgent = MakeActionButton("Create Guide PDF", [this] { RequestProjectGuide(true); }, "Start");
    WithAgent->SetToolTipText(FText::FromString(KIVEditor::UiText(
        "The AI studies the project and writes its documentation (several minutes, in a new chat tab), then the PDF is saved on "
        "the Desktop and opened.",
        "L'AI studia il progetto e ne scrive la documentazione (qualche minuto, in una nuova scheda della chat), poi il PDF viene "
        "salvato sul Desktop e aperto.")));
    WithAgent->SetEnabled(GuideEnabled);
    // Built with SNew so its label is a lambda that follows the UI language at each paint. The
    // click handler returns Handled so the click is consumed.
    const TSharedRef<SButton> Quick = SNew(SButton)
        .ButtonStyle(&KIVEditor::SpaceButtonStyle("Button"))
        .Text_Lambda([] { return FText::FromString(KIVEditor::UiText("Quick guide (no AI)", "Guida rapida (senza AI)")); })
        .OnClicked_Lambda([this] {
            RequestProjectGuide(false);
            return FReply::Handled();
        });
    Quick->SetToolTipText(FText::FromString(KIVEditor::UiText(
        "Right away, without the AI: overview, game architecture, areas and classes, input and maps, read from the project.",
        "Subito, senza AI: panoramica, architettura di gioco, aree e classi, input e mappe, letti dal progetto.")));
    Quick->SetEnabled(GuideEnabled);
    return MakeSettingsCard(
        KIVEditor::UiText("PROJECT GUIDE FOR THE COMMUNITY (PDF)", "GUIDA DEL PROGETTO PER LA COMMUNITY (PDF)"),
        SNew(SVerticalBox)
        + SVerticalBox::Slot().AutoHeight().Padding(0.f, 0.f, 0.f, 8.f)
        [
            MakeSecondaryText(
                KIVEditor::UiText(
                    "Creates the professional documentation of this project, ready to share: what the project is, what it is made of "
                    "and how each system works (architecture, controls, classes, data, how to extend it). The AI opens the project's "
                    "assets read-only (nothing is changed) and writes it, Kivlane lays it out with cover, contents, tables and code, "
                    "and the PDF appears on your Desktop.",
                    "Crea la documentazione professionale di questo progetto, pronta da condividere: di cosa parla, da cosa \u00e8 "
                    "composto e come funziona ogni sistema (architettura, comandi, classi, dati, come estenderlo). L'AI apre gli asset "
                    "del progetto in sola lettura (non modifica nulla) e la scrive, Kivlane la impagina con copertina, indice, tabelle "
                    "e codice, e il PDF appare sul tuo Desktop."),
                9)
        ]
        + SVerticalBox::Slot().AutoHeight()[MakeSettingsRow(KIVEditor::UiText("Project", "Progetto"), FApp::GetProjectName())]
        + SVerticalBox::Slot().AutoHeight()
        [
            MakeSettingsRow(KIVEditor::UiText("Written by", "Scritta da"),
                            KIVEditor::ProviderLabel(Provider) +
                                KIVEditor::UiText(" (the provider chosen in the chat)", " (il provider scelto nella chat)"))
        ]
        + SVerticalBox::Slot().AutoHeight()
        [
            MakeSettingsRow(KIVEditor::UiText("Saved to", "Salvata in"), Str::Replace(FPlatformMisc::GetDesktopDir(), "/", "\\"))
        ]
        + SVerticalBox::Slot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
        [
            KIVEditor::MakeButtonWrap({WithAgent, Quick,
                                       MakeActionButton(KIVEditor::UiText("Open guides folder", "Apri cartella guide"),
                                                        [] { KIVEditor::CreateAndExploreFolder(KIVEditor::ProjectDataDir("guides")); },
                                                        "Button")})
        ]);
}

TSharedRef<SWidget> SKIVPanel::BuildSkillsCard()
{
    // Project skills are the subfolders of .claude/skills under the project directory.
    const FString Root = KIVEditor::ProjectDirFull() + "/.claude/skills";
    TArray<FString> Names;
    // With files off and directories on, FindFiles returns the subfolder names only.
    IFileManager::Get().FindFiles(Names, Root, false, true);
    // Sorted ignoring case, so "alpha" comes before "Beta".
    std::sort(Names.begin(), Names.end(), [](const FString& A, const FString& B) { return Str::CompareIgnoreCase(A, B) < 0; });
    const TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    if (Names.empty())
    {
        Box->AddSlot().AutoHeight()
        [
            MakeSecondaryText(KIVEditor::UiText("No project skills yet. Kivlane's own guides and skills come from the kivlane server; add "
                                                "your team's skills here.",
                                                "Nessuna skill di progetto. Guide e skills di Kivlane arrivano dal server kivlane; qui "
                                                "puoi aggiungere quelle del tuo team."),
                              9)
        ];
    }
    IFileManager& Files = IFileManager::Get();
    for (const FString& Name : Names)
    {
        // A skill is on when SKILL.md exists and off when only SKILL.disabled.md exists. Folders
        // with neither file are not listed.
        const bool bOn = Files.FileExists(SkillFile(Root, Name, "SKILL.md"));
        if (!bOn && !Files.FileExists(SkillFile(Root, Name, "SKILL.disabled.md")))
        {
            continue;
        }
        // Root and Name are copied into the checkbox lambda, which passes the new state to
        // SetSkillEnabled.
        Box->AddSlot().AutoHeight()[MakeSettingsCheckRow(Name, bOn, [this, Root, Name](bool bEnable) { SetSkillEnabled(Root, Name, bEnable); })];
    }
    Box->AddSlot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
    [
        KIVEditor::MakeButtonWrap({
            MakeActionButton(KIVEditor::UiText("Import skill folder\u2026", "Importa cartella skill\u2026"), [this, Root] { ImportSkill(Root); },
                             "Button"),
            MakeActionButton(KIVEditor::UiText("Open skills folder", "Apri cartella skills"), [Root] { KIVEditor::CreateAndExploreFolder(Root); },
                             "Button"),
        })
    ];
    return MakeSettingsCard("SKILLS", Box);
}

TSharedRef<SWidget> SKIVPanel::BuildAboutCard()
{
    // The folder handed to OpenThirdPartyNotices when its button is clicked.
    const FString Licensing = KIVEditor::PluginBaseDir() + "/Licensing";
    // The version row reads "Kivlane <plugin version name> · Unreal <major.minor.patch>". The user
    // guide button opens guida.html under the live service's base URL.
    return MakeSettingsCard(
        KIVEditor::UiText("ABOUT", "INFORMAZIONI"),
        SNew(SVerticalBox)
        + SVerticalBox::Slot().AutoHeight()
        [
            MakeSettingsRow(KIVEditor::UiText("Version", "Versione"),
                            Str::Printf("Kivlane %s \u00b7 Unreal %s", KIVEditor::PluginVersionName().c_str(),
                                        FEngineVersion::Current().ToString(EVersionComponent::Patch).c_str()))
        ]
        + SVerticalBox::Slot().AutoHeight()
        [
            MakeSettingsRow(KIVEditor::UiText("Website", "Sito"), KIVScrambledText::Unscramble(WebsiteWords, WebsiteSeed))
        ]
        + SVerticalBox::Slot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
        [
            KIVEditor::MakeButtonWrap({
                MakeActionButton(KIVEditor::UiText("User guide", "Guida utente"),
                                 [] { FShellLaunch::LaunchURL(KIVEditor::LiveServiceBaseUrl() + "/guida.html", FString(), nullptr); },
                                 "Button"),
                MakeActionButton(KIVEditor::UiText("Third-party notices", "Componenti di terze parti"),
                                 [this, Licensing] { OpenThirdPartyNotices(Licensing); }, "Button"),
            })
        ]);
}
