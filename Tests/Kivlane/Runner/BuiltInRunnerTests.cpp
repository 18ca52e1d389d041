// The module's own automation tests, run where they find what they need: an isolated user data folder,
// a project with a running bridge and the plug-in's fake agent programs. These are the end-to-end
// tests of the runner: real child processes, real pipes, the real event log.
#include "Core/Automation/AutomationRunner.h"
#include "RunnerWorld.h"

namespace
{
    using KIVRunnerTest::FRunnerWorld;

    // A built-in test and how it must end in this world: passed, or skipped while a neighbour it
    // checks is not in this build (it must still record no error).
    struct FBuiltIn
    {
        const char* Name;
        EAutomationTestResult Expected;
    };

    // The test lists show the name, not the bytes of the row.
    void PrintTo(const FBuiltIn& BuiltIn, std::ostream* Out)
    {
        *Out << BuiltIn.Name;
    }

    class FBuiltInRunnerTest : public FRunnerWorld, public testing::WithParamInterface<FBuiltIn>
    {
    };

    TEST_P(FBuiltInRunnerTest, EndsAsExpected)
    {
        const TArray<FAutomationTestInfo> Tests = FAutomationTestFramework::Get().GetMatchingTests(GetParam().Name);
        ASSERT_EQ(Tests.size(), 1u) << GetParam().Name;
        FAutomationRunOptions Options;
        Options.RunFrame = [] {
            FEngineLoop::Get().Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        Options.TimeoutSeconds = 180.0;
        const FAutomationTestRunResult Run = FAutomationRunner::RunTest(Tests.front(), Options);
        FString Infos;
        for (const FAutomationExecutionEntry& Entry : Run.ExecutionInfo.Entries)
        {
            if (Entry.Event.Type == EAutomationEventType::Error)
            {
                ADD_FAILURE() << Entry.Event.Message;
            }
            Infos += Entry.Event.Message + "\n";
        }
        EXPECT_STREQ(LexToString(Run.Result), LexToString(GetParam().Expected)) << Infos;
    }

    constexpr FBuiltIn BuiltIns[] = {
        {"Kivlane.Runner.FakeProvider", EAutomationTestResult::Success},
        {"Kivlane.Runner.FakeTeam", EAutomationTestResult::Success},
        {"Kivlane.Runner.FakeDebug", EAutomationTestResult::Success},
        {"Kivlane.Connectors.Wiring", EAutomationTestResult::Success},
        {"Kivlane.BackgroundAgents.Translation", EAutomationTestResult::Success},
        {"Kivlane.Runner.Evidence", EAutomationTestResult::Success},
        // Memory paging waits for the project memory tool; its other checks run and must not fail.
        {"Kivlane.Fixes.MemoryAuthRuns", EAutomationTestResult::Skipped},
        {"Kivlane.Fixes.WidgetGuids", EAutomationTestResult::Skipped},
        {"Kivlane.AutoLayout.RunEnd", EAutomationTestResult::Skipped},
    };

    INSTANTIATE_TEST_SUITE_P(KivlaneRunnerTests, FBuiltInRunnerTest, testing::ValuesIn(BuiltIns),
                             [](const testing::TestParamInfo<FBuiltIn>& Info) {
                                 FString Name = Info.param.Name;
                                 return Str::Replace(Name, ".", "_");
                             });
}
