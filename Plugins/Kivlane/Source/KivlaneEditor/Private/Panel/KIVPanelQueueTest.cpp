// What the send button does while a task runs: with an empty composer it stops the task, with a
// written request it queues it. Queued requests keep their own mode and tab, wait in order behind the
// running task, and a failed task pauses the queue without dropping or starting any of them.
#include "Core/Automation/AutomationTest.h"
#include "Panel/KIVComposerLayout.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"

namespace
{
    // Does nothing when the panel has no composer.
    void WriteInComposer(SKIVPanel& Panel, const FString& Text)
    {
        if (Panel.ComposerBox)
        {
            Panel.ComposerBox->SetText(FText::FromString(Text));
        }
    }

    // True when a task is running and its tab is the tab being shown.
    bool RunsInShownTab(const SKIVPanel& Panel)
    {
        return Panel.bBusy && Panel.RunningTab && Panel.RunningTab == Panel.ActiveTab;
    }

    // This needs a running task in the shown tab, which BeginTestTurn sets up. It checks the Stop
    // face, then the Queue face, then queues one agent request and one ask request.
    void SendWhileBusy(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        Test.TestTrue("Empty composer while working: the button stops the task",
                      RunsInShownTab(Panel) && !Panel.HasComposerText() && Panel.SendFace() == EKIVSendFace::Stop);
        WriteInComposer(Panel, "Then add a health bar to the HUD");
        Test.TestTrue("A written request: the button queues it",
                      Panel.bBusy && Panel.HasComposerText() && Panel.SendFace() == EKIVSendFace::Queue);

        Panel.SubmitRequest();
        Test.TestEqual("Queued, not started", int32(Panel.QueuedRequests.size()), 1);
        Test.TestTrue("Composer cleared for the next request", !Panel.HasComposerText());
        Test.TestTrue("Still one task running", RunsInShownTab(Panel));
        Test.TestTrue("It keeps its mode and tab", !Panel.QueuedRequests.empty() && Panel.QueuedRequests[0].Mode == "agent" &&
                                                       Panel.QueuedRequests[0].Tab.lock() == Panel.ActiveTab);

        // The mode is changed before the second request to check that each queued request keeps
        // the mode it was sent with, not the panel's current mode.
        Panel.Mode = "ask";
        WriteInComposer(Panel, "Which widgets show health?");
        Panel.SubmitRequest();
        const TArray<FKIVQueuedRequest>& Queue = Panel.QueuedRequests;
        // Ids grow in queue order: the first request's Id is lower than the second's.
        Test.TestTrue("Second request queued after the first, with its own mode",
                      Queue.size() == 2 && Queue[1].Mode == "ask" && Queue[0].Mode == "agent" && Queue[0].Id < Queue[1].Id);
    }

    // Marks the task as done but not successful before FinishTask(1), so the run ends as a failure
    // with the two requests still queued.
    void FailPausesQueue(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        Panel.Task.bGotDone = true;
        Panel.Task.bDoneOk = false;
        Panel.FinishTask(1);
        Test.TestFalse("The failed task ended", Panel.bBusy);
        Test.TestTrue("A failure pauses the queue and keeps every request",
                      Panel.bQueuePaused && Panel.QueuedRequests.size() == 2);
    }
}

// Registers the test under "Kivlane.Panel.Queue" with the shared panel-test flags.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelQueueTest, "Kivlane.Panel.Queue", KIVPanelTests::PanelTestFlags)

bool FKIVPanelQueueTest::RunTest(const FString&)
{
    // When BeginPanelTest declines, the test returns true without running any checks.
    if (!KIVPanelTests::BeginPanelTest(*this, "en"))
    {
        return true;
    }
    const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
    Panel->Mode = "agent";
    Panel->Agents = "auto";
    // Starts a running agent turn in the active tab; SendWhileBusy depends on it.
    KIVPanelTests::BeginTestTurn(*Panel, "agent", "Make a health component");
    Panel->Task.Agents = "auto";
    SendWhileBusy(*this, *Panel);
    FailPausesQueue(*this, *Panel);
    // Empties the queue, unpauses it and refreshes the strip, so no test rows are left in the
    // panel.
    Panel->QueuedRequests.clear();
    Panel->bQueuePaused = false;
    Panel->RefreshQueueView();
    return true;
}
