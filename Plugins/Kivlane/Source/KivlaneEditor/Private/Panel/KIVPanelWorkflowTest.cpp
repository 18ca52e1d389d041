// How a long task reads in one Italian panel: the team run's progress card updated in place, a pause
// with its resume card, a failed step with its notice and retry card, a change to the plan queued while a
// task runs as a revision of it, and the plan raised to version 2.
#include "Bridge/KIVPaths.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Panel/KIVChatTab.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/KIVRunView.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"
#include "UI/Widgets/SWindow.h"

namespace
{
    using FItems = TArray<std::pair<FString, FString>>;

    // Three team phases in done, running and waiting states. The progress card check expects
    // exactly three.
    const FItems Phases = {{"Team 1/3 \u00b7 GPT pianifica", "done"},
                           {"Team 2/3 \u00b7 Claude costruisce", "running"},
                           {"Team 3/3 \u00b7 GPT revisiona e testa", "waiting"}};
    const FItems FirstSteps = {{"Ispeziona BP_Boss", "done"},
                               {"Sostituisci Phase2WalkSpeed", "done"},
                               {"Aggiungi RunOnAttack", "running"},
                               {"Reset delle posizioni", "waiting"},
                               {"Compila e verifica", "waiting"}};
    // Differs from FirstSteps only at index 2, now "done", and index 3, now "running". The
    // in-place check reads index 2.
    const FItems UpdatedSteps = {{"Ispeziona BP_Boss", "done"},
                                 {"Sostituisci Phase2WalkSpeed", "done"},
                                 {"Aggiungi RunOnAttack", "done"},
                                 {"Reset delle posizioni", "running"},
                                 {"Compila e verifica", "waiting"}};

    constexpr const char* PlanVersion1 = "# Piano fase 2\n\n1. Ispeziona BP_Boss\n2. Sostituisci Phase2WalkSpeed\n3. Compila";
    // Version 2 keeps the title and adds a line naming the change, so both versions share "Piano
    // fase 2".
    constexpr const char* PlanVersion2 =
        "# Piano fase 2\n\nModifiche in questa versione: corsa del nemico.\n\n1. Ispeziona BP_Boss\n2. Aggiungi RunOnAttack\n3. Compila";
    // Used both as the composer text queued while busy and as the prompt of the second plan turn.
    constexpr const char* Revision = "Aggiungi anche che il nemico corra";

    // Zero when there is no active tab or its transcript list has not been built.
    int32 TranscriptItems(const SKIVPanel& Panel)
    {
        return Panel.ActiveTab && Panel.ActiveTab->TranscriptList ? Panel.ActiveTab->TranscriptList->NumSlots() : 0;
    }

    // A new current turn of the task tab's conversation.
    void AddCurrentTurn(SKIVPanel& Panel, const FString& Prompt, const FString& Mode, const FString& Provider)
    {
        // Appends to the task tab's conversation and points TurnIndex at the new last turn. For
        // example, with one turn already present the index becomes 1. Panel.Task.Tab must be set.
        FKIVConversationTurn Turn;
        Turn.prompt = Prompt;
        Turn.mode = Mode;
        Turn.provider = Provider;
        Panel.Task.Tab->Conversation.turns.push_back(Turn);
        Panel.Task.TurnIndex = int32(Panel.Task.Tab->Conversation.turns.size()) - 1;
    }

    FString PlanDoneEvent(const FString& PlanText)
    {
        const TSharedPtr<FJsonObject> Done = MakeShared<FJsonObject>();
        Done->SetStringField("kind", "done");
        Done->SetBoolField("ok", true);
        Done->SetStringField("text", PlanText);
        return KIVEditor::JsonToString(Done, false);
    }

    void PlanTurn(SKIVPanel& Panel, const FString& Prompt, const FString& PlanText)
    {
        // Begins a plan turn, delivers a successful "done" event with the plan text, then finishes
        // with exit code 0.
        KIVPanelTests::BeginTestTurn(Panel, "plan", Prompt);
        Panel.HandleRunEvent(PlanDoneEvent(PlanText));
        Panel.FinishTask(0);
    }

    void ProgressCard(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        KIVPanelTests::BeginTestTurn(Panel, "agent", "Fase 2 del boss: corsa, reset delle posizioni, HUD nascosto nella cinematica");
        Panel.HandleRunEvent(KIVPanelTests::MakeWorkflowEvent("phases", Phases));
        Panel.HandleRunEvent(KIVPanelTests::MakeWorkflowEvent("steps", FirstSteps));
        const TSharedPtr<FKIVRunView> View = Panel.Task.View;
        Test.TestTrue("One progress card with the phases and the steps", View && View->bProgressCardBuilt &&
                                                                             View->WorkflowPhases.size() == 3 &&
                                                                             View->WorkflowSteps.size() == 5);
        // A second "steps" event for the same view must update the existing card, not add a second
        // one.
        Panel.HandleRunEvent(KIVPanelTests::MakeWorkflowEvent("steps", UpdatedSteps));
        Test.TestEqual("An update changes the states in place",
                       View && View->WorkflowSteps.size() > 2 ? View->WorkflowSteps[2].State : FString(), FString("done"));
        Test.TestEqual("The phases stay when only the steps change", View ? int32(View->WorkflowPhases.size()) : 0, 3);
    }

    void PauseAndFailure(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        // A current turn is added first so the pause has a turn to offer for resuming.
        AddCurrentTurn(Panel, "Fase 2 del boss", "agent", "claude");
        const int32 BeforePause = TranscriptItems(Panel);
        Panel.PauseTask();
        Test.TestTrue("Paused: nothing runs, a Resume card is shown",
                      !Panel.bBusy && Str::EqualsIgnoreCase(Panel.StatusText, "Paused") && TranscriptItems(Panel) > BeforePause);

        // A debug turn is started while the previous task is paused.
        KIVPanelTests::BeginTestTurn(Panel, "debug", "Il salto non funziona");
        AddCurrentTurn(Panel, "Il salto non funziona", "debug", Panel.Provider);
        Panel.HandleRunEvent(R"({"kind":"tool","id":"c1","name":"kiv_blueprint_edit","detail":"BP_Player"})");
        // A failed tool result with a summary. The retry text must carry that summary.
        Panel.HandleRunEvent(R"({"kind":"toolDone","id":"c1","ok":false,"summary":"Compile failed: pin JumpZ not found"})");
        Test.TestTrue("Retry carries the failed step", Str::Contains(Panel.TaskFailureText(), "pin JumpZ not found"));
        const int32 BeforeFailure = TranscriptItems(Panel);
        // A nonzero exit code must add at least two transcript items: the notice and the Retry
        // card.
        Panel.FinishTask(1);
        Test.TestTrue("A failure shows the notice and the Retry card", TranscriptItems(Panel) >= BeforeFailure + 2);
    }

    // A change to the plan sent while a task runs waits in the queue as a revision of the current plan.
    void RevisionWhileBusy(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        // The busy state is set by hand so that SubmitRequest queues the text instead of starting
        // a run.
        Panel.Mode = "plan";
        Panel.bBusy = true;
        Panel.RunningTab = Panel.ActiveTab;
        if (Panel.ComposerBox)
        {
            Panel.ComposerBox->SetText(FText::FromString(Revision));
        }
        Panel.SubmitRequest();
        if (Test.TestEqual("The revision is queued", int32(Panel.QueuedRequests.size()), 1))
        {
            const FKIVQueuedRequest& Queued = Panel.QueuedRequests[0];
            // The queued prompt must hold the revision instruction, the current plan text, the
            // user's change and the plan's version number.
            Test.TestTrue("It revises the current plan with the change",
                          Str::Contains(Queued.Prompt, "Revise the current plan") && Str::Contains(Queued.Prompt, "Piano fase 2") &&
                              Str::Contains(Queued.Prompt, Revision) && Str::Contains(Queued.Prompt, "version 1"));
            Test.TestEqual("The chat shows the user's words, not the revision prompt", Queued.DisplayText, FString(Revision));
        }
        // The queue is emptied and the busy flag is cleared so that the next PlanTurn starts
        // normally and the queue view shows nothing stale.
        Panel.QueuedRequests.clear();
        Panel.RefreshQueueView();
        Panel.bBusy = false;
    }

    void PlanVersions(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        PlanTurn(Panel, "Pianifica la fase 2 del boss", PlanVersion1);
        Test.TestTrue("The chat keeps its plan, version 1",
                      Str::Contains(Panel.ActiveTab->PlanText, "Piano fase 2") && Panel.ActiveTab->PlanVersion == 1);
        RevisionWhileBusy(Test, Panel);
        // The second plan turn uses the revision as its prompt and must raise the chat's plan from
        // version 1 to version 2.
        PlanTurn(Panel, Revision, PlanVersion2);
        Test.TestEqual("The revised plan is version 2", Panel.ActiveTab->PlanVersion, 2);
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelWorkflowTest, "Kivlane.Panel.Workflow", KIVPanelTests::PanelTestFlags)

bool FKIVPanelWorkflowTest::RunTest(const FString&)
{
    if (!KIVPanelTests::BeginPanelTest(*this, "it"))
    {
        return true;
    }
    const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
    // The checks run at once, while the screenshots are only queued and captured later.
    ProgressCard(*this, *Panel);
    const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("Kivlane workflow");
    const auto ShowPanel = [Panel] { return TSharedRef<SWidget>(Panel); };
    KIVPanelTests::QueueScreenshot(*this, Window, ShowPanel, FVector2D(760.0, 760.0), "workflow-card.png");
    PauseAndFailure(*this, *Panel);
    PlanVersions(*this, *Panel);
    KIVPanelTests::QueueScreenshot(*this, Window, ShowPanel, FVector2D(760.0, 1100.0), "plan-v2-retry.png");
    KIVPanelTests::QueueCloseWindow(Window);
    return true;
}
