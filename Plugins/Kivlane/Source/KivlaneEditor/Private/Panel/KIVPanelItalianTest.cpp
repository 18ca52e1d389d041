// A finished Agent turn, its mode label and its folded activity summary read in Italian when the
// interface is Italian; reference screenshots of the empty panel, the chat, the settings page and
// the agents menu.
#include "Core/Automation/AutomationTest.h"
#include "Core/Json/JsonObject.h"
#include "Panel/KIVComposerLabels.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVToolActivityRows.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SWindow.h"

namespace
{
    // The final answer carried by the done event below: a bold heading line and a two-row markdown
    // table, so the finished turn renders formatted text.
    constexpr const char* Answer = "**KIVStats**: component creato, compilato senza errori e salvato.\n\n"
                                   "| Variabile | Replica |\n|---|---|\n| `Health` | RepNotify |\n| `Stamina` | Replicated |";

    // The turn ends as a runner's successful exit ends it.
    void RunItalianTurn(SKIVPanel& Panel)
    {
        // Both the panel's chip mode and the task's own mode are set to agent, so the run and the
        // composer agree when ModeLabel is checked later.
        Panel.Mode = "agent";
        Panel.Task.Mode = "agent";
        Panel.Task.Agents = "auto";
        Panel.MakeUserBubble("Creami un component KIVStats in Blueprint, multiplayer.", {});
        // Two tool calls, each start paired with its toolDone by the same id, then a done event
        // with Answer; RunTest expects the first group's steps to summarise as one tool.
        KIVPanelTests::FeedEvents(Panel, {
            R"({"kind":"tool","id":"s1","server":"kivlane","name":"kiv_skill","detail":"blueprints"})",
            R"({"kind":"toolDone","id":"s1","ok":true,"summary":"Blueprint System","seconds":0.2})",
            R"J({"kind":"tool","id":"s2","server":"kivlane","name":"execute_python_code","detail":"unreal.BlueprintService.add_event_dispatcher","code":"import unreal\nunreal.BlueprintService.add_event_dispatcher('/Game/KIVStats', 'OnStatChanged')"})J",
            R"({"kind":"toolDone","id":"s2","ok":true,"summary":"ok","output":"OnStatChanged added","seconds":1.4})",
            KIVPanelTests::EventLine({{"kind", MakeShared<FJsonValueString>("done")},
                                      {"ok", MakeShared<FJsonValueBoolean>(true)},
                                      {"text", MakeShared<FJsonValueString>(Answer)}}),
        });
        // Success flag, busy state and the running tab are set as a live run would leave them, so
        // FinishTask(0) closes this tab's turn as completed.
        Panel.Task.bDoneOk = true;
        Panel.bBusy = true;
        Panel.RunningTab = Panel.ActiveTab;
        Panel.FinishTask(0);
    }
}

// Registered as Kivlane.Panel.Italiano with the flags shared by the panel tests.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelItalianTest, "Kivlane.Panel.Italiano", KIVPanelTests::PanelTestFlags)

bool FKIVPanelItalianTest::RunTest(const FString&)
{
    // When the shared setup refuses to run, the test returns true with no checks made, so it
    // passes rather than fails.
    if (!KIVPanelTests::BeginPanelTest(*this, "it"))
    {
        return true;
    }
    // Two panels: Empty stays untouched for the empty-state shot, while Chat receives the finished
    // turn.
    const TSharedRef<SKIVPanel> Empty = KIVPanelTests::CreateTestPanel();
    const TSharedRef<SKIVPanel> Chat = KIVPanelTests::CreateTestPanel();
    RunItalianTurn(*Chat);
    // View can be null; each check then compares an empty string, so the test fails instead of
    // dereferencing null.
    const TSharedPtr<FKIVRunView> View = Chat->Task.View;
    TestEqual("Titolo in italiano", View ? KIVEditor::TurnStateLabel(*View) : FString(), FString("Completato"));
    TestEqual("Etichetta modalit\u00e0", KIVEditor::ModeLabel("agent"), FString("Agente"));
    // Groups[0] is read only after the emptiness check.
    TestEqual("Riassunto del gruppo",
              View && !View->Groups.empty() ? KIVEditor::StepSummaryLine(View->Groups[0]->Steps) : FString(),
              FString("Chiamato 1 tool"));

    // One window hosts every queued shot in turn, each resized to its own size.
    const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("Kivlane pannello italiano");
    const auto ShowChat = [Chat] { return TSharedRef<SWidget>(Chat); };
    KIVPanelTests::QueueScreenshot(*this, Window, [Empty] { return TSharedRef<SWidget>(Empty); }, FVector2D(420.0, 740.0),
                                   "italiano-vuoto.png");
    KIVPanelTests::QueueScreenshot(*this, Window, ShowChat, FVector2D(760.0, 740.0), "italiano-chat.png");
    // The trailing callback opens the settings page on Chat before this shot; the next shot's
    // callback closes it again so the agents menu is captured over the plain chat.
    KIVPanelTests::QueueScreenshot(*this, Window, ShowChat, FVector2D(760.0, 900.0), "italiano-impostazioni.png", [Chat] {
        Chat->bSettingsOpen = true;
        Chat->BuildSettingsPage();
    });
    KIVPanelTests::QueueScreenshot(*this, Window, [Chat] { return Chat->BuildAgentsMenu(); }, FVector2D(300.0, 560.0),
                                   "italiano-opzioni.png", [Chat] { Chat->bSettingsOpen = false; });
    // The window closes only after every queued shot has run.
    KIVPanelTests::QueueCloseWindow(Window);
    return true;
}
