// The end of a task in the Italian panel: a reviewed plan that can start an agent run, an agent run
// whose streamed summary becomes the one final-summary card, the status label before and after the
// process exits, and the three ends without a usable result (a blank summary, none at all, an empty plan).
#include "Bridge/KIVPaths.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/KIVRunView.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SNullWidget.h"
#include "UI/Widgets/SWindow.h"

namespace
{
    // Markdown with bold, a bullet list and paragraphs; it is streamed as text and then repeated
    // as the done text, so the test can see an identical live summary move out of the progress
    // flow.
    constexpr const char* Summary =
        "Ho aggiornato **BPC_Health**: salute replicata e gestione del danno sul server.\n\n- Compilazione e salvataggio "
        "riusciti.\n- Prova multiplayer non eseguita.\n\nAvvia un listen server con due client per verificare il danno.";

    // Keys in the order given: the event line is compared as the runner writes it.
    FString Event(std::initializer_list<std::pair<const char*, FString>> Strings, bool bOk)
    {
        // Fields are set in call order with "ok" last, e.g. {"kind":"done","text":…,"ok":true}.
        const TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
        for (const auto& [Key, Value] : Strings)
        {
            Object->SetStringField(Key, Value);
        }
        Object->SetBoolField("ok", bOk);
        return KIVEditor::JsonToString(Object, false);
    }

    // An empty label when the task has no run view yet.
    FString Label(const SKIVPanel& Panel)
    {
        return Panel.Task.View ? KIVEditor::TurnStateLabel(*Panel.Task.View) : FString();
    }

    // A panel whose task tab is its active one, with the request's bubble: a turn started without the
    // running flag, as the ends below need nothing more.
    TSharedRef<SKIVPanel> PanelWithRequest(const FString& Mode, const FString& Request)
    {
        // No runner is started and the panel is not busy: only the task's tab, its mode and the
        // user bubble are set, which is all FinishTask and HandleRunEvent need here.
        const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
        Panel->Task.Tab = Panel->ActiveTab;
        Panel->Task.Mode = Mode;
        Panel->MakeUserBubble(Request, {});
        return Panel;
    }

    void PlanThenAgent(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        // A plan turn gets its plan through the done event; the exit with code 0 sets
        // CompletedFlag, which lets the reviewed plan start an Agent run.
        KIVPanelTests::BeginTestTurn(Panel, "plan", "Pianifica un componente salute");
        Panel.HandleRunEvent(Event({{"kind", "done"}, {"text", "# Piano salute\n\nEstendi il componente esistente, compila e salva."}}, true));
        Panel.FinishTask(0);
        Test.TestTrue("Reviewed plan can start Agent", Panel.Task.CompletedFlag && *Panel.Task.CompletedFlag);

        KIVPanelTests::BeginTestTurn(Panel, "agent", "Esegui il piano rivisto");
        Panel.HandleRunEvent(Event({{"kind", "text"}, {"text", "Ispeziono il componente esistente."}}, true));
        Panel.HandleRunEvent(Event({{"kind", "text"}, {"text", Summary}}, true));
        // The streamed text box is taken before done arrives, so the check after done can see that
        // this box was collapsed.
        const TSharedPtr<SBox> StreamedSummary = Panel.Task.LiveTextBox;
        // The done text equals the last streamed text: it goes to ResultBox, the streamed box is
        // hidden, and AnswerText holds only the summary, not the earlier progress line.
        Panel.HandleRunEvent(Event({{"kind", "done"}, {"text", Summary}}, true));
        Test.TestTrue("Final summary has a dedicated visible card",
                      Panel.Task.ResultBox && Panel.Task.ResultBox->GetContent() != SNullWidget::NullWidget);
        Test.TestTrue("Identical live summary moves out of progress flow",
                      StreamedSummary && StreamedSummary->GetVisibility() == EVisibility::Collapsed);
        Test.TestEqual("Final answer contains only the result, not progress", Panel.Task.AnswerText, FString(Summary));
        // Between done and the process exit the label still reads "In chiusura".
        Test.TestEqual("Provider answer is still finishing before process exit", Label(Panel), FString("In chiusura"));

        // Tool, tool-done and verification events can still arrive after done; the exit that
        // follows must still mark the run completed and clear bBusy.
        Panel.HandleRunEvent(R"({"kind":"tool","id":"layout","name":"auto_layout","detail":"Riordino grafi"})");
        Panel.HandleRunEvent(R"({"kind":"toolDone","id":"layout","ok":true,"summary":"1 grafo riordinato"})");
        Panel.HandleRunEvent(R"({"kind":"verification","level":"compiled","text":"Compilato: nessuna prova multiplayer registrata."})");
        Panel.FinishTask(0);
        Test.TestEqual("Exit marks the result completed", Label(Panel), FString("Completato"));
        Test.TestFalse("No work indicator remains running", Panel.bBusy);
    }

    void EndsWithoutResult(FAutomationTestBase& Test)
    {
        // A done text of only spaces counts as no summary, even though progress text was streamed
        // before it.
        const TSharedRef<SKIVPanel> Blank = PanelWithRequest("agent", "Risposta finale mancante");
        Blank->HandleRunEvent(R"({"kind":"text","text":"Sto modificando il componente."})");
        Blank->HandleRunEvent(R"({"kind":"done","ok":true,"text":"   "})");
        Blank->FinishTask(0);
        Test.TestTrue("Empty result does not present progress as completion",
                      Str::Contains(Blank->Task.AnswerText, "senza un riepilogo finale"));
        Test.TestEqual("Empty summary has an explicit terminal status", Label(*Blank), FString("Terminato senza riepilogo"));

        // 500 equal characters followed by different endings: SameTextTrimmed must look past the
        // first 400 characters, or these two answers would count as one.
        const FString Shared(500, 'x');
        Test.TestFalse("Different answers with identical 400-character prefix are not duplicates",
                       KIVEditor::SameTextTrimmed(Shared + "prima", Shared + "dopo"));

        // No mode and no events at all: exit code -1 straight away must still leave an explanation
        // in AnswerText.
        const TSharedRef<SKIVPanel> NoResult = PanelWithRequest(FString(), "Processo interrotto");
        NoResult->FinishTask(-1);
        Test.TestTrue("Exit without result displays an explanation",
                      Str::Contains(NoResult->Task.AnswerText, "senza una risposta finale"));

        const TSharedRef<SKIVPanel> EmptyPlan = PanelWithRequest("plan", "Piano vuoto");
        // A done event with ok true but an empty plan.
        EmptyPlan->HandleRunEvent(R"({"kind":"done","ok":true,"text":""})");
        // The test expects HandleRunEvent to leave bGotDone or bDoneOk false for an empty plan, so
        // it can never be executed.
        const bool bCanExecute = EmptyPlan->Task.bGotDone && EmptyPlan->Task.bDoneOk;
        // The flag is written only if one exists; the next check expects none, since no launch
        // button is created.
        if (EmptyPlan->Task.CompletedFlag)
        {
            *EmptyPlan->Task.CompletedFlag = bCanExecute;
        }
        Test.TestFalse("Empty plan cannot be executed", bCanExecute);
        Test.TestFalse("Empty plan never creates a launch button", EmptyPlan->Task.CompletedFlag != nullptr);
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelFinalSummaryTest, "Kivlane.Panel.FinalSummary", KIVPanelTests::PanelTestFlags)

bool FKIVPanelFinalSummaryTest::RunTest(const FString&)
{
    // "it" selects Italian, so every label compared here is the Italian one.
    if (!KIVPanelTests::BeginPanelTest(*this, "it"))
    {
        return true;
    }
    const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
    PlanThenAgent(*this, *Panel);
    const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("Kivlane final summary");
    // Captures only the plan-then-agent panel; the panels in EndsWithoutResult are checked but
    // never shown.
    KIVPanelTests::QueueScreenshot(*this, Window, [Panel] { return TSharedRef<SWidget>(Panel); }, FVector2D(760.0, 900.0),
                                   "final-summary-plan-agent.png");
    EndsWithoutResult(*this);
    KIVPanelTests::QueueCloseWindow(Window);
    return true;
}
