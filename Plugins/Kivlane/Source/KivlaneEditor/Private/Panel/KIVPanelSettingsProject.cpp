// The settings page's project card (the Kivlane server, the engine's toolsets, memory and
// conversations, protected mode, the last checkpoint) and its Blender card.
#include "Bridge/KIVBridgeInfo.h"
#include "Bridge/KIVEngineMcpBridge.h"
#include "Bridge/KIVPaths.h"
#include "Context/KIVWholeRestore.h"
#include "Core/Text/Str.h"
#include "Generation/KIVBlenderInstalls.h"
#include "Panel/KIVSettingsFolders.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "Knowledge/KIVSkillStore.h"
#include "Placeholders/KIVRunnerPlaceholders.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Checks in a fixed order: a bridge this editor is running wins and shows its URL, then a
    // bridge held by another editor on the project, and only then "not running".
    FString ServerText()
    {
        FKIVBridgeInfo Running;
        if (KIVEditor::GetBridgeInfo(Running))
        {
            return Running.Url();
        }
        // The call fills Pid and Port, but only its yes/no answer reaches the row.
        uint32 Pid = 0;
        int32 Port = 0;
        if (KIVEditor::IsBridgeHeldByOtherEditor(Pid, Port))
        {
            return KIVEditor::UiText("active in another Unreal window on this project",
                                     "attivo in un'altra finestra di Unreal su questo progetto");
        }
        return KIVEditor::UiText("not running", "non attivo");
    }

    // Protected mode replaces the counts entirely. Otherwise, in English, 40 tools and 3 skill
    // names give "40 tools on the Kivlane server · 3 skills".
    FString ToolsetsText(bool bProtected)
    {
        if (bProtected)
        {
            return KIVEditor::UiText("off (protected mode)", "spenti (modalit\u00e0 protetta)");
        }
        return Str::Printf("%d %s \u00b7 %d skills", KIVEditor::EngineMcpToolCount(),
                           KIVEditor::UiText("tools on the Kivlane server", "strumenti sul server Kivlane").c_str(),
                           int32(KIVEditor::ListSkillNames().size()));
    }

    // A link needs both a positive port and a non-empty token; a port of 0 alone makes the link
    // read as absent.
    bool IsLinked(const FKIVBlenderBridgeInfo& Link)
    {
        return Link.Port > 0 && !Link.Token.empty();
    }

    // In English, a linked install on port 9000 whose bridge is up reads "<exe> (port 9000,
    // running)".
    FString LinkedBlenderText(const FKIVBlenderBridgeInfo& Link)
    {
        if (!IsLinked(Link))
        {
            return KIVEditor::UiText("none", "nessuno");
        }
        // Asks whether the Blender bridge is up at the moment the card is built, not whether it
        // was up when the link was made.
        const FString State = KIVEditor::IsBlenderBridgeRunning()
                                  ? KIVEditor::UiText("running", "in esecuzione")
                                  : KIVEditor::UiText("starts with Agent tasks", "parte con i task dell'Agente");
        return Str::Printf("%s (%s %d, %s)", Link.Exe.c_str(), KIVEditor::UiText("port", "porta").c_str(), Link.Port, State.c_str());
    }
}

// Every value is read once, when the card is built. The rows hold plain strings, so the card only
// changes when the settings page is rebuilt.
TSharedRef<SWidget> SKIVPanel::BuildProjectCard()
{
    FKIVBridgeInfo Stored;
    // A bridge file that fails to load counts as unprotected. The same flag sets the checkbox's
    // starting state and hides the toolset counts.
    const bool bProtected = KIVEditor::LoadBridgeJson(Stored) && Stored.bProtectedMode;
    // Read once so that the memory row and the button's captured copy name the same folder.
    const FString MemoryDir = KIVEditor::ProjectDataDir("memory");
    // An empty result means there is no checkpoint, which collapses the restore button. The path
    // is captured by value, so the click restores the run found at build time.
    const FString RunDir = KIVEditor::FindLastCompleteRun();
    // Rows in order: server, toolsets, memory, conversations, then the protected-mode checkbox and
    // the action buttons, each of the last two with 8 units of space above.
    return MakeSettingsCard(
        KIVEditor::UiText("PROJECT", "PROGETTO"),
        SNew(SVerticalBox)
        + SVerticalBox::Slot().AutoHeight()[MakeSettingsRow(KIVEditor::UiText("Kivlane server", "Server Kivlane"), ServerText())]
        + SVerticalBox::Slot().AutoHeight()
        [
            MakeSettingsRow(KIVEditor::UiText("Epic toolsets + Editor Services", "Toolset Epic + Editor Services"), ToolsetsText(bProtected))
        ]
        + SVerticalBox::Slot().AutoHeight()[MakeSettingsRow(KIVEditor::UiText("Memory", "Memoria"), MemoryDir)]
        + SVerticalBox::Slot().AutoHeight()
        [
            MakeSettingsRow(KIVEditor::UiText("Conversations", "Conversazioni"), KIVEditor::ProjectDataDir("conversations"))
        ]
        + SVerticalBox::Slot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
        [
            MakeSettingsCheckRow(
                KIVEditor::UiText("Protected mode: no Python, console, Epic toolsets or Editor Services (the AI can do much less). "
                                  "Applies after restarting Unreal.",
                                  "Modalit\u00e0 protetta: niente Python, console, toolset Epic ed Editor Services (l'AI pu\u00f2 fare "
                                  "molto meno). Vale dopo il riavvio di Unreal."),
                bProtected, [this](bool bOn) { SetProtectedMode(bOn); })
        ]
        + SVerticalBox::Slot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
        [
            KIVEditor::MakeButtonWrap({
                MakeActionButton(KIVEditor::UiText("Open memory folder", "Apri cartella memoria"),
                                 [MemoryDir] { KIVEditor::CreateAndExploreFolder(MemoryDir); }, "Button"),
                SNew(SBox)
                .Visibility(RunDir.empty() ? EVisibility::Collapsed : EVisibility::Visible)
                [
                    MakeActionButton(KIVEditor::UiText("Restore last checkpoint\u2026", "Ripristina l'ultimo checkpoint\u2026"),
                                     [this, RunDir] { UndoLastAgentTask(RunDir); }, "Button")
                ],
            })
        ]);
}

// Builds the card top to bottom: the linked-Blender row, one row per install found, and the start
// and unlink buttons only while a link exists.
TSharedRef<SWidget> SKIVPanel::BuildBlenderCard()
{
    // Loaded once and used for both the text row and the choice to show the buttons, so the two
    // always agree within one build.
    const FKIVBlenderBridgeInfo Link = KIVEditor::LoadBlenderBridgeInfo();
    const TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    Box->AddSlot().AutoHeight()[MakeSettingsRow(KIVEditor::UiText("Linked Blender", "Blender collegato"), LinkedBlenderText(Link))];
    const TArray<FKIVBlenderInstall> Installs = KIVEditor::FindBlenderInstalls();
    // With no installs the hint is the only row after the link row, and the loop below adds
    // nothing.
    if (Installs.empty())
    {
        Box->AddSlot().AutoHeight()
        [
            MakeSecondaryText(KIVEditor::UiText("No Blender found. Install Blender 3.6 or later, then reopen this page.",
                                                "Nessun Blender trovato. Installa Blender 3.6 o successivo, poi riapri questa pagina."),
                              9)
        ];
    }
    // Each install is captured by value, so its button links that exact install even after the
    // local array is gone.
    for (const FKIVBlenderInstall& Install : Installs)
    {
        // Only the label depends on the add-on flag; both labels call LinkBlender with the same
        // install.
        const FString Action = Install.bHasBridgeAddon ? KIVEditor::UiText("Link to this project", "Collega a questo progetto")
                                                       : KIVEditor::UiText("Install & link", "Installa e collega");
        Box->AddSlot().AutoHeight().Padding(0.f, 4.f, 0.f, 0.f)
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
            [
                MakeSecondaryText(Str::Printf("Blender %s \u00b7 %s", Install.Version.c_str(), Install.Exe.c_str()), 9)
            ]
            + SHorizontalBox::Slot().AutoWidth()[MakeActionButton(Action, [this, Install] { LinkBlender(Install); }, "Start")]
        ];
    }
    // The same IsLinked test as the text row, so the buttons appear exactly when that row shows an
    // install instead of "none".
    if (IsLinked(Link))
    {
        Box->AddSlot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth()
            [
                MakeActionButton(KIVEditor::UiText("Start Blender now", "Avvia Blender ora"), [this] { StartBlender(); }, "Button")
            ]
            + SHorizontalBox::Slot().AutoWidth().Padding(8.f, 0.f, 0.f, 0.f)
            [
                MakeActionButton(KIVEditor::UiText("Unlink", "Scollega"), [this] { UnlinkBlender(); }, "Button")
            ]
        ];
    }
    // The title is passed as a literal, not through UiText, so it reads the same in both
    // languages.
    return MakeSettingsCard("BLENDER", Box);
}
