// Parallel workers in the timeline. Background workers: a task with two workers stays visible while
// another chat is shown, replaying an old conversation leaves the live run alone, the open chat leads
// back to the working conversation, and completing and stopping update the worker count. Sub-agents:
// the progress card's sub-agent rows and their texts in both languages, and the sub-agent names in
// the "What changed" card.
#include "Bridge/KIVPaths.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVSubAgentStatus.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "SubAgents/KIVSubAgentLabels.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SWindow.h"

namespace
{
    // Counts only the sub-agents the run view reports as active, not the configured team size. It
    // returns zero when there is no run view, so it can be read before a turn starts or after the
    // task stops.
    int32 ActiveWorkers(const SKIVPanel& Panel)
    {
        return Panel.Task.View ? KIVEditor::CountActiveSubAgents(Panel.Task.View->SubAgents) : 0;
    }

    // Returns the slot count of the box, or zero when the box has not been built, so checks on a
    // missing list read as empty instead of dereferencing null.
    int32 Rows(const TSharedPtr<SVerticalBox>& Box)
    {
        return Box ? Box->NumSlots() : 0;
    }

    // Every text of a widget, joined with line feeds.
    FString JoinedTexts(const TSharedPtr<SWidget>& Widget)
    {
        TArray<FString> Texts;
        if (Widget)
        {
            KIVEditor::CollectTexts(Widget, Texts);
        }
        return Str::Join(Texts, "\n");
    }

    // True only when every part occurs in Text, ignoring case. An empty list gives true, since
    // std::all_of over an empty range is true.
    bool ContainsAll(const FString& Text, std::initializer_list<FString> Parts)
    {
        return std::all_of(Parts.begin(), Parts.end(),
                           [&Text](const FString& Part) { return Str::Contains(Text, Part, ESearchCase::IgnoreCase); });
    }

    // The background task's end: back to its conversation, one worker completes, then the task stops.
    void FinishBackgroundTask(FAutomationTestBase& Test, SKIVPanel& Panel, const TSharedPtr<FKIVChatTab>& Working)
    {
        // With no running tab the active tab is left as it is, and the next check fails unless
        // Working is already shown. Settings are closed first because the last queued screenshot
        // opens them, and the check below requires them closed.
        if (Panel.RunningTab)
        {
            Panel.bSettingsOpen = false;
            Panel.ActivateTab(Panel.RunningTab);
        }
        Test.TestTrue("Open chat returns to the working conversation", Panel.ActiveTab == Working && !Panel.bSettingsOpen);
        // Worker "a" is one of the two started workers. After it completes, one row and one active
        // worker, "b", must remain.
        Panel.HandleRunEvent(R"({"kind":"agent","id":"a","state":"completed"})");
        Test.TestEqual("Completed worker disappears from activity", Rows(Panel.SubAgentList), 1);
        Test.TestEqual("Other worker continues", ActiveWorkers(Panel), 1);
        // Stopping must clear the busy flag and leave no active worker, even though "b" never
        // reported completion.
        Panel.StopTask();
        Test.TestFalse("Banner no longer active after stop", Panel.bBusy);
        Test.TestEqual("No worker left active after stop", ActiveWorkers(Panel), 0);
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelBackgroundAgentsTest, "Kivlane.BackgroundAgents.Panel", KIVPanelTests::PanelTestFlags)

bool FKIVPanelBackgroundAgentsTest::RunTest(const FString&)
{
    // "it" forces the Italian UI that the expected strings below are written in. When setup
    // declines, the test ends at once and still reports success.
    if (!KIVPanelTests::BeginPanelTest(*this, "it"))
    {
        return true;
    }
    const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
    // Agents is set to "8" so that the check below proves the configured team size is not shown as
    // the number of working sub-agents.
    Panel->ActiveTab->Conversation.provider = "claude";
    Panel->Agents = "8";
    Panel->ActiveTab->Conversation.title = "Inventario multiplayer";
    KIVPanelTests::BeginTestTurn(*Panel, "agent", "Controlla inventario e replica");
    TestEqual("Configured team size is not active worker count", ActiveWorkers(*Panel), 0);

    KIVPanelTests::FeedEvents(*Panel, {
        R"({"kind":"agent","id":"a","state":"running","description":"Analisi inventario","detail":"Legge BP_Inventory e gli slot"})",
        "{\"kind\":\"agent\",\"id\":\"b\",\"state\":\"running\",\"description\":\"Verifica multiplayer\",\"detail\":\"Controlla autorit\u00e0 server e replica\"}",
    });
    // The running tab is kept before NewChat makes a new active tab, so the finishing step can
    // check that the panel returns to it.
    const TSharedPtr<FKIVChatTab> Working = Panel->RunningTab;
    Panel->NewChat();
    TestTrue("Work remains visible after switching chats", Panel->bBusy && Panel->RunningTab && Panel->RunningTab != Panel->ActiveTab);
    // The count of 2 comes from the two running agent events, not from the configured "8".
    TestEqual("Actual count and background label", Panel->ActivityLineText(), FString("2 sotto-agenti al lavoro \u00b7 in background"));
    TestTrue("Owning conversation remains visible", Str::Contains(Panel->RunDetailLineText(), "Inventario multiplayer"));
    TestEqual("Two visible worker rows", Rows(Panel->SubAgentList), 2);

    // The live view is kept so that replaying the new chat's history can be checked not to replace
    // or reset the running task's view.
    const TSharedPtr<FKIVRunView> Live = Panel->Task.View;
    FKIVConversationTurn Old;
    Old.prompt = "Una vecchia richiesta";
    Old.mode = "ask";
    // An old "ask" turn gives ReplayConversation something to rebuild in the shown chat while the
    // task runs in the other tab.
    Panel->ActiveTab->Conversation.turns.push_back(Old);
    Panel->ReplayConversation(Panel->ActiveTab);
    TestTrue("Replaying history keeps the live run", Panel->Task.View == Live);
    TestEqual("Replaying history keeps activity", ActiveWorkers(*Panel), 2);

    const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("Kivlane background agents test");
    const auto Show = [Panel] { return TSharedRef<SWidget>(Panel); };
    KIVPanelTests::QueueScreenshot(*this, Window, Show, FVector2D(760.0, 740.0), "background-agents-wide.png");
    KIVPanelTests::QueueScreenshot(*this, Window, Show, FVector2D(350.0, 740.0), "background-agents-narrow.png");
    // The same narrow size as the previous capture, but the settings are toggled open before this
    // capture is taken.
    KIVPanelTests::QueueScreenshot(*this, Window, Show, FVector2D(350.0, 740.0), "background-agents-settings.png",
                                   [Panel] { Panel->ToggleSettings(); });
    // Queued after the three screenshots so that the completion and stop checks follow the
    // captures of the busy panel.
    KIVPanelTests::QueueDelayedStep(0.f, [this, Panel, Working] { FinishBackgroundTask(*this, *Panel, Working); });
    KIVPanelTests::QueueCloseWindow(Window);
    // Returns while the queued screenshots and the finishing step are still pending.
    return true;
}

namespace
{
    const FString SubAgentRequest = "Crea una porta che si apre con un effetto di scintille";

    FString Json(std::initializer_list<std::pair<const char*, TSharedPtr<FJsonValue>>> Fields)
    {
        return KIVPanelTests::EventLine(Fields);
    }

    TSharedPtr<FJsonValue> Text(const FString& Value)
    {
        return MakeShared<FJsonValueString>(Value);
    }

    TSharedPtr<FJsonValue> Number(double Value)
    {
        return MakeShared<FJsonValueNumber>(Value);
    }

    // The change report of the run: the door by the Blueprint agent, the sparks by the VFX agent.
    FString ChangeReport(const FString& BlueprintAgent, const FString& VfxAgent)
    {
        const TSharedPtr<FJsonObject> Door = MakeShared<FJsonObject>();
        Door->SetStringField("asset", "/Game/BP_Door");
        Door->SetStringField("name", "BP_Door");
        Door->SetStringField("class", "Blueprint");
        Door->SetBoolField("new", true);
        // Only the door carries its agent inside its own entry. NS_Sparks appears only under
        // "other", and its agent is given in "otherAgents", keyed by the same path.
        Door->SetArrayField("agents", {Text(BlueprintAgent)});
        Door->SetArrayField("lines", {Text("+ Event Interact")});
        const TSharedPtr<FJsonObject> OtherAgents = MakeShared<FJsonObject>();
        OtherAgents->SetStringField("/Game/FX/NS_Sparks", VfxAgent);
        return Json({{"kind", Text("changes")},
                     {"assets", MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{MakeShared<FJsonValueObject>(Door)})},
                     {"other", MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{Text("/Game/FX/NS_Sparks")})},
                     {"otherAgents", MakeShared<FJsonValueObject>(OtherAgents)}});
    }

    // Tail fields are set after the fixed fields and can overwrite them, while "request" is set
    // last and always wins. maxSteps is fixed at 40, so 11 steps reads as "11/40".
    FString SubAgentLine(const FString& Id, const FString& Domain, const FString& State, double Steps, double Seconds,
                         const FString& Request, std::initializer_list<std::pair<const char*, TSharedPtr<FJsonValue>>> Tail)
    {
        const TSharedPtr<FJsonObject> Event = MakeShared<FJsonObject>();
        Event->SetStringField("kind", "subagent");
        Event->SetStringField("id", Id);
        Event->SetStringField("domain", Domain);
        Event->SetStringField("executor", "claude");
        Event->SetStringField("state", State);
        Event->SetNumberField("steps", Steps);
        Event->SetNumberField("maxSteps", 40);
        Event->SetNumberField("seconds", Seconds);
        for (const auto& [Key, Value] : Tail)
        {
            Event->SetField(Key, Value);
        }
        Event->SetStringField("request", Request);
        return KIVEditor::JsonToString(Event, false);
    }

    TSharedPtr<SWidget> LastRow(const TSharedPtr<SVerticalBox>& Box)
    {
        // Gives the newest row, or null for a missing or empty box. It is used to read the card
        // that the change report just added.
        FChildren* Children = Box ? Box->GetChildren() : nullptr;
        return Children && Children->Num() > 0 ? Children->GetChildAt(Children->Num() - 1) : nullptr;
    }

    // One pass in the forced language; the rest of the pass is left out when the progress card never opened.
    void SubAgentPass(FAutomationTestBase& Test, const TSharedRef<SKIVPanel>& Panel, bool bItalian)
    {
        // The labels come from the current UI language, so the card checks below match in either
        // pass.
        const FString BlueprintAgent = KIVSubAgents::DomainAgentLabel("blueprint");
        const FString VfxAgent = KIVSubAgents::DomainAgentLabel("vfx");
        Panel->ActiveTab->Conversation.provider = "claude";
        KIVPanelTests::BeginTestTurn(*Panel, "agent", SubAgentRequest);
        // Two sub-agent events plus one plain agent event for bp1. The checks below expect two
        // rows but only one worker counted in the activity strip.
        KIVPanelTests::FeedEvents(*Panel, {
            SubAgentLine("bp1", "blueprint", "running", 3, 12, "BP_Door: open on interact", {{"tool", Text("kiv_blueprint_edit")}}),
            R"({"kind":"agent","id":"kiv-agent-bp1","state":"running","description":"Blueprint","detail":"BP_Door"})",
            SubAgentLine("fx1", "vfx", "running", 1, 4, "NS_Sparks from a locked plan", {{"tool", Text("kiv_plan")}}),
        });
        const TSharedPtr<FKIVRunView> View = Panel->Task.View;
        // Stops the pass here when there is no card, because every later check reads View.
        if (!Test.TestTrue("The progress card opens for sub-agents alone", View && View->bProgressCardBuilt && View->ReportsBox))
        {
            return;
        }
        Test.TestEqual("Two sub-agent rows", Rows(View->ReportsBox), 2);
        Test.TestEqual("The activity strip counts the live one", ActiveWorkers(*Panel), 1);
        // The same ids, bp1 and fx1, now report "done" and "budget". The rows must be updated in
        // place, not appended.
        KIVPanelTests::FeedEvents(*Panel, {
            SubAgentLine("bp1", "blueprint", "done", 11, 95, "BP_Door: open on interact",
                         {{"verification", Text("verified")}, {"outcome", Text("done")}, {"assets", Number(1)}}),
            SubAgentLine("fx1", "vfx", "budget", 40, 300, "NS_Sparks from a locked plan",
                         {{"verification", Text("partial")}, {"outcome", Text("partial")}, {"assets", Number(2)}}),
        });
        Test.TestEqual("Updates replace the rows", Rows(View->ReportsBox), 2);

        const FString Reports = JoinedTexts(View->ReportsBox);
        Test.TestTrue("Domain, state, steps and outcome",
                      ContainsAll(Reports, {bItalian ? "Agente Blueprint" : "Blueprint agent",
                                            bItalian ? "Fatto \u00b7 verificato" : "Done \u00b7 verified", "11/40"}));
        Test.TestTrue("A stopped sub-agent and its partial outcome",
                      ContainsAll(Reports, {bItalian ? "Agente VFX Niagara" : "Niagara VFX agent",
                                            bItalian ? "Limite passi \u00b7 verificato in parte" : "Step limit \u00b7 partly verified"}));

        // The timeline is counted first so that the change report is shown to add exactly one
        // card.
        const int32 Before = Rows(Panel->Task.RunTimeline);
        Panel->HandleRunEvent(ChangeReport(BlueprintAgent, VfxAgent));
        Test.TestEqual("What changed card added", Rows(Panel->Task.RunTimeline), Before + 1);
        const FString Card = JoinedTexts(LastRow(Panel->Task.RunTimeline));
        Test.TestTrue("The asset names its sub-agent", Str::Contains(Card, (bItalian ? "da " : "by ") + BlueprintAgent));
        Test.TestTrue("Other assets name theirs", Str::Contains(Card, "NS_Sparks (" + VfxAgent + ")"));
        KIVPanelTests::FeedEvents(*Panel, {R"({"kind":"done","ok":true,"text":"Porta e scintille pronte."})"});
        // Ends the turn with exit code 0 after a successful "done" event.
        Panel->FinishTask(0);
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelSubAgentsTest, "Kivlane.Panel.SubAgents", KIVPanelTests::PanelTestFlags)

bool FKIVPanelSubAgentsTest::RunTest(const FString&)
{
    if (!KIVPanelTests::BeginPanelTest(*this, "it"))
    {
        return true;
    }
    // The Italian panel is kept alive by the screenshot lambda until its queued capture runs.
    const TSharedRef<SKIVPanel> Italian = KIVPanelTests::CreateTestPanel();
    SubAgentPass(*this, Italian, true);
    const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("Kivlane sub-agents test");
    KIVPanelTests::QueueScreenshot(*this, Window, [Italian] { return TSharedRef<SWidget>(Italian); }, FVector2D(760.0, 900.0),
                                   "subagents-card.png");
    KIVPanelTests::QueueCloseWindow(Window);

    // The English pass uses a fresh panel. The override is then cleared with an empty string so
    // later tests see the default language.
    KIVEditor::SetUiLanguageOverride("en");
    SubAgentPass(*this, KIVPanelTests::CreateTestPanel(), false);
    KIVEditor::SetUiLanguageOverride(FString());
    return true;
}
