// The editor's own code-examples self-test, run as the automation window runs it, on a throw-away project.
#include "Core/Automation/AutomationRunner.h"
#include "Core/Files/Paths.h"
#include "Core/Ticker/EngineLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(KivCodeExamplesSelfTest, PassesOnTheFixtureTree)
{
    FString Template = (std::filesystem::temp_directory_path() / "kiv-selftest-XXXXXX").string();
    // mkdtemp fills in the XXXXXX, and the throw-away project goes in that folder.
    ASSERT_NE(::mkdtemp(Template.data()), nullptr);
    std::ofstream(Template + "/Self.uproject") << "{}";
    FPaths::SetProjectFilePath(Template + "/Self.uproject");

    const TArray<FAutomationTestInfo> Tests = FAutomationTestFramework::Get().GetMatchingTests("Kivlane.CodeExamples");
    // The name filter must match exactly one automation test.
    ASSERT_EQ(Tests.size(), 1u);
    FAutomationRunOptions Options;
    // Each frame advances the engine loop by 1/60 s, so steps the test waits on can go forward.
    Options.RunFrame = [] { FEngineLoop::Get().Tick(1.0f / 60.0f); };
    const FAutomationTestRunResult Run = FAutomationRunner::RunTest(Tests.front(), Options);
    for (const FAutomationExecutionEntry& Entry : Run.ExecutionInfo.Entries)
    {
        // Every error the run logged is reported with its message.
        EXPECT_NE(Entry.Event.Type, EAutomationEventType::Error) << Entry.Event.Message;
    }
    EXPECT_EQ(Run.Result, EAutomationTestResult::Success);
    EXPECT_TRUE(std::filesystem::exists(Template + "/Saved/KivlaneTests")) << "the fixture tree is left for reading";

    FPaths::SetProjectFilePath(FString());
    std::filesystem::remove_all(Template);
}
