// The bridge's built-in automation tests, run as the editor's automation window runs them. The
// native-fault latch lasts for the rest of its process, so its test runs in a disposable copy of this
// program started with the switch it asks for.
#include "PythonBridgeTest.h"

#include "Core/Automation/AutomationRunner.h"
#include "Core/Platform/CommandLine.h"
#include "Core/Text/Str.h"
#include "Core/Ticker/EngineLoop.h"
#include "KIVSessionHealth.h"

namespace
{
    // The test's result, with every error and info line in the test's own failure output.
    void ExpectPasses(const char* Name, bool bAllowSkips)
    {
        const TArray<FAutomationTestInfo> Tests = FAutomationTestFramework::Get().GetMatchingTests(Name);
        ASSERT_EQ(Tests.size(), 1u) << Name;
        FAutomationRunOptions Options;
        Options.RunFrame = [] { FEngineLoop::Get().Tick(1.0f / 60.0f); };
        const FAutomationTestRunResult Run = FAutomationRunner::RunTest(Tests.front(), Options);
        for (const FAutomationExecutionEntry& Entry : Run.ExecutionInfo.Entries)
        {
            EXPECT_NE(Entry.Event.Type, EAutomationEventType::Error) << Entry.Event.Message;
            const bool bSkip = Str::StartsWith(Entry.Event.Message, "Skipped") &&
                               !Str::Contains(Entry.Event.Message, "not in this build");
            EXPECT_TRUE(bAllowSkips || !bSkip) << Entry.Event.Message;
        }
        EXPECT_EQ(Run.Result, EAutomationTestResult::Success) << Name;
    }
}

using KivlaneBridgeAutomation = FPythonBridgeTest;

TEST_F(KivlaneBridgeAutomation, PinTypesTestPasses)
{
    ExpectPasses("KIV.Safety.PinTypes", false);
}

TEST_F(KivlaneBridgeAutomation, NativeFaultLatchRunsInADisposableHostOnly)
{
    const TArray<FAutomationTestInfo> Tests = FAutomationTestFramework::Get().GetMatchingTests("Kivlane.Stability.NativeFaultLatch");
    ASSERT_EQ(Tests.size(), 1u);
    const FAutomationTestRunResult Skipped = FAutomationRunner::RunTest(Tests.front(), FAutomationRunOptions());
    EXPECT_EQ(Skipped.Result, EAutomationTestResult::Skipped);
    ASSERT_FALSE(Skipped.ExecutionInfo.Entries.empty());
    EXPECT_EQ(Skipped.ExecutionInfo.Entries.front().Event.Message,
              "Skipped: requires a disposable host with -KIVIsolatedFaultTest.");
    EXPECT_FALSE(KIVSessionHealth::RequiresRestart()) << "without the switch nothing is latched";

    InDisposableProcess([] {
        FCommandLine::Set("-unattended -KIVIsolatedFaultTest");
        ExpectPasses("Kivlane.Stability.NativeFaultLatch", false);
    });
}
