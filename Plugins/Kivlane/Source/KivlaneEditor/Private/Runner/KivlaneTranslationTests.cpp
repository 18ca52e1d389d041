// Built-in tests of the runner's logic without an agent program: agent stream lines about background
// workers as the panel counts them, the request routing a phase launch adds to the prompt, and the
// verification levels of a Blueprint that is changed, compiled and proved by a scenario.
#include "Core/Automation/AutomationTest.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Misc/Guid.h"
#include "Core/Text/Str.h"
#include "Core/Time/Clock.h"
#include "Core/Time/DateTime.h"
#include "Core/Time/Timespan.h"
#include "Editor/World/Actor.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Panel/KIVSubAgentStatus.h"
#include "Runner/KIVJsonFields.h"
#include "Runner/KIVRoutingBlock.h"
#include "Runner/KIVRunChangeTracker.h"
#include "Runner/KIVRunVerification.h"
#include "Runner/KIVStreamState.h"
#include "Runner/KIVVerificationText.h"

#include <algorithm>
#include <string_view>

namespace
{
    const uint32 TranslationTestFlags = EAutomationTestFlags::EditorContext | EAutomationTestFlags::EngineFilter;

    // One task's stream as the panel follows it: each line's events, and the workers they leave.
    struct FWorkerFeed
    {
        FKIVStreamState State{"claude"};
        TArray<FKIVRunEvent> Events;
        FKIVSubAgentMap SubAgents;

        void Feed(std::string_view Line)
        {
            Events.clear();
            State.ParseStreamLine(Line, Events);
            for (const FKIVRunEvent& Event : Events)
            {
                if (KIVEditor::IsRunEventKind(Event, "agent"))
                {
                    KIVEditor::ApplyAgentEvent(SubAgents, Event);
                }
            }
        }

        int32 Active() const { return KIVEditor::CountActiveSubAgents(SubAgents); }

        bool MadeToolDone() const
        {
            return std::any_of(Events.begin(), Events.end(),
                               [](const FKIVRunEvent& Event) { return KIVEditor::IsRunEventKind(Event, "toolDone"); });
        }

        // Empty when the id has no entry.
        FKIVSubAgentStatus Entry(const FString& Id) const
        {
            const auto Found = SubAgents.find(Id);
            return Found != SubAgents.end() && Found->second ? *Found->second : FKIVSubAgentStatus();
        }
    };

    struct FStep
    {
        const char* Line;
        int32 Active;
        const char* What;
    };

    // Claude Code's background tasks, then Codex's collaborating agents: after each line, how many
    // workers the panel shows as active.
    constexpr FStep ClaudeSteps[] = {
        {R"({"type":"assistant","message":{"content":[{"type":"tool_use","id":"call1","name":"Agent","input":{"description":"Inspect inventory","run_in_background":true}}]}})",
         1, "A real Agent call starts one worker"},
        {R"({"type":"system","subtype":"task_started","task_id":"task1","tool_use_id":"call1","task_type":"local_agent","is_backgrounded":true,"description":"Inspect inventory"})",
         1, "Task id replaces call id without counting twice"},
        {R"({"type":"user","message":{"content":[{"type":"tool_result","tool_use_id":"call1","content":"Launched in background"}]}})",
         1, "Async launch result does not finish the agent"},
        {R"({"type":"system","subtype":"task_started","task_id":"task2","task_type":"local_agent","description":"Check replication"})",
         2, "Two actual parallel workers"},
        {R"({"type":"system","subtype":"task_started","task_id":"bash","task_type":"local_bash","description":"Build"})", 2,
         "Shell tasks and housekeeping are not agents"},
        {R"({"type":"system","subtype":"task_started","task_id":"watcher","task_type":"local_agent","ambient":true})", 2,
         "Shell tasks and housekeeping are not agents"},
        {R"({"type":"system","subtype":"task_progress","task_id":"task1","description":"Inspect inventory","summary":"Reading BP_Inventory"})",
         2, "Progress keeps both workers"},
        {R"({"type":"system","subtype":"task_notification","task_id":"task1","tool_use_id":"call1","status":"completed","summary":"Checked"})",
         1, "Completion removes only its worker"},
        {R"({"type":"system","subtype":"task_progress","task_id":"task1","description":"Late progress"})", 1,
         "Late progress cannot revive a completed agent"},
        {R"({"type":"system","subtype":"task_updated","task_id":"task2","patch":{"status":"paused"}})", 0,
         "Progress does not resume a paused worker"},
        {R"({"type":"system","subtype":"task_progress","task_id":"task2"})", 0, "Progress does not resume a paused worker"},
        {R"({"type":"system","subtype":"task_notification","task_id":"task2","status":"failed"})", 0, "Failure ends the worker"},
        {R"({"type":"system","subtype":"background_tasks_changed","tasks":[{"task_id":"resumed","task_type":"local_agent","description":"Resumed agent"},{"task_id":"shell","task_type":"local_bash"}]})",
         1, "Resumed background activity restored from snapshot"},
        {R"({"type":"system","subtype":"background_tasks_changed","tasks":[]})", 0, "Background snapshot clears missing workers"},
    };
    constexpr FStep CodexSteps[] = {
        {R"({"type":"item.completed","item":{"id":"spawn","type":"collab_tool_call","tool":"spawn_agent","status":"completed","receiver_thread_ids":["child1"],"prompt":"Inspect inventory","agents_states":{"child1":{"status":"running"}}}})",
         1, "Codex spawn completion means child is working"},
        {R"({"type":"item.completed","item":{"id":"wait1","type":"collab_tool_call","tool":"wait","status":"completed","receiver_thread_ids":["child1"],"agents_states":{}}})",
         1, "Wait timeout does not finish a child"},
        {R"({"type":"item.updated","item":{"id":"wait2","type":"collab_tool_call","tool":"wait","agents_states":{"child1":{"status":"completed"}}}})",
         0, "Codex terminal state closes its worker"},
        {R"({"type":"item.completed","item":{"id":"spawn2","type":"collab_tool_call","tool":"spawn_agent","status":"completed","receiver_thread_ids":["child2"]}})",
         1, "Older Codex receiver events supported"},
    };
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVBackgroundAgentsTest, "Kivlane.BackgroundAgents.Translation", TranslationTestFlags)

bool FKIVBackgroundAgentsTest::RunTest(const FString&)
{
    FWorkerFeed Feed;
    for (const FStep& Step : ClaudeSteps)
    {
        Feed.Feed(Step.Line);
        TestEqual(Step.What, Feed.Active(), Step.Active);
        if (Str::Contains(Step.Line, "\"task_started\",\"task_id\":\"task1\""))
        {
            TestEqual("Task id replaces call id without counting twice", static_cast<int32>(Feed.SubAgents.size()), 1);
        }
        else if (Str::Contains(Step.Line, "Launched in background"))
        {
            TestFalse("Async launch does not finish its timeline step", Feed.MadeToolDone());
        }
        else if (Str::Contains(Step.Line, "Reading BP_Inventory"))
        {
            TestEqual("Real progress reaches the visible row", Feed.Entry("task1").Detail, FString("Reading BP_Inventory"));
        }
        else if (Str::Contains(Step.Line, "\"summary\":\"Checked\""))
        {
            TestTrue("Background step completes with notification", Feed.MadeToolDone());
        }
        else if (Str::Contains(Step.Line, "\"status\":\"failed\""))
        {
            TestEqual("Failure state retained", Feed.Entry("task2").State, FString("failed"));
        }
    }

    Feed.State.Provider = "codex";
    Feed.SubAgents.clear();
    for (const FStep& Step : CodexSteps)
    {
        Feed.Feed(Step.Line);
        TestEqual(Step.What, Feed.Active(), Step.Active);
    }
    KIVEditor::StopSubAgents(Feed.SubAgents);
    TestEqual("Runner stop or exit leaves no agent working", Feed.Active(), 0);
    return true;
}

namespace
{
    FString EvidenceLevel(const FKIVRunChangeTracker& Tracker, const FDateTime& RunStart, TSharedPtr<FJsonObject>& Evidence)
    {
        return KIVEditor::EvaluateRunVerification(&Tracker, RunStart, Evidence);
    }

    // A Blueprint as an agent run changes it, compiles it and proves it with a scenario: the level
    // follows each step, and an edit after the scenario takes the proof away again.
    void CheckVerificationLevels(FAutomationTestBase& Test)
    {
        if (FPaths::GetProjectFilePath().empty())
        {
            Test.MarkSkipped("Skipped: the verification levels need an open project (its Saved folder holds the scenario reports).");
            return;
        }
        const FString Name = "BP_Evidence_" + Str::Left(FGuid::NewGuid().ToString(EGuidFormats::Digits), 8);
        UPackage* Package = CreatePackage("/Game/KIVEvidenceTest/" + Name);
        UBlueprint* Blueprint = FKismetEditorUtilities::CreateBlueprint(AActor::StaticClass(), Package, FName(Name), BPTYPE_Normal,
                                                                        UBlueprint::StaticClass(),
                                                                        UBlueprintGeneratedClass::StaticClass());
        if (!Test.TestNotNull("Blueprint created", Blueprint))
        {
            return;
        }
        const FDateTime RunStart = FDateTime::UtcNow() - FTimespan::FromSeconds(1.0);
        auto Tracker = MakeUnique<FKIVRunChangeTracker>();
        Tracker->Begin();
        TSharedPtr<FJsonObject> Evidence;
        Test.TestEqual("Nothing changed yet", EvidenceLevel(*Tracker, RunStart, Evidence), FString("not_verified"));

        KIVEditor::ClearObjectsModifiedThisFrame();
        Blueprint->Modify(true);
        FBlueprintEditorUtils::MarkBlueprintAsModified(Blueprint);
        Test.TestEqual("A changed Blueprint that was not compiled", EvidenceLevel(*Tracker, RunStart, Evidence),
                       FString("not_compiled"));

        FKismetEditorUtilities::CompileBlueprint(Blueprint);
        Test.TestEqual("Compiled without a play test", EvidenceLevel(*Tracker, RunStart, Evidence), FString("compiled"));

        FClock::Get().Sleep(0.02);
        const FString Report = FPaths::Combine(KIVEditor::ScenarioReportsDir(), Name + ".json");
        KIVEditor::WriteTestNetResult(Report, "passed");
        Test.TestEqual("A passing client-checked scenario", EvidenceLevel(*Tracker, RunStart, Evidence),
                       FString("multiplayer_verified"));

        KIVEditor::ClearObjectsModifiedThisFrame();
        FKismetEditorUtilities::CompileBlueprint(Blueprint);
        Test.TestEqual("A recompile keeps the proof", EvidenceLevel(*Tracker, RunStart, Evidence), FString("multiplayer_verified"));

        FClock::Get().Sleep(0.02);
        KIVEditor::ClearObjectsModifiedThisFrame();
        Blueprint->Modify(true);
        KIVEditor::ClearObjectsModifiedThisFrame();
        FKismetEditorUtilities::CompileBlueprint(Blueprint);
        const FString Level = EvidenceLevel(*Tracker, RunStart, Evidence);
        Test.TestEqual("An edit after the scenario drops the proof", Level, FString("compiled"));
        double Stale = 0.0;
        KIVEditor::JsonNumberField(Evidence, "scenariosBeforeLastChange", Stale);
        Test.TestEqual("The stale scenario is reported", static_cast<int32>(Stale), 1);
        Test.TestTrue("The user line says so", Str::Len(KIVEditor::VerificationText(Level, Evidence)) > 10);

        Tracker->End();
        IFileManager::Get().Delete(Report, false, true, true);
        Package->SetDirtyFlag(false);
        Tracker.reset();
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKivlaneEvidenceTest, "Kivlane.Runner.Evidence", TranslationTestFlags)

bool FKivlaneEvidenceTest::RunTest(const FString&)
{
    TestTrue("Italian pickup request routes to the pickup recipe",
             Str::Contains(KIVEditor::BuildRoutingBlock("Crea un sistema per raccogliere oggetti e un inventario in multiplayer", "agent"),
                           "pickup-inventory.md"));
    TestTrue("Multiplayer words ask for the multiplayer guide",
             Str::Contains(KIVEditor::BuildRoutingBlock("aggiungi la vita e il respawn per il co-op", "agent"),
                           "kiv_guide multiplayer"));
    TestTrue("English door request routes to interaction",
             Str::Contains(KIVEditor::BuildRoutingBlock("Open the door when the player interacts", "plan"),
                           "interaction-equipment.md"));
    TestFalse("Unrelated requests add no gameplay routing",
              Str::Contains(KIVEditor::BuildRoutingBlock("importa una texture ed evita la skill dei materiali", "agent"),
                            "gameplay-systems"));
    TestTrue("Every request carries the Kivlane Memory rule",
             Str::Contains(KIVEditor::BuildRoutingBlock("importa una texture", "agent"), "Kivlane Memory"));
    CheckVerificationLevels(*this);
    return true;
}
