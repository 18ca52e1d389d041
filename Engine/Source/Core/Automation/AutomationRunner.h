#pragma once
// Runs the registered automation tests whose names match a filter, one after another, each with
// its latent commands driven frame by frame; prints each result and tells the verdict.
#include "Core/Automation/AutomationTest.h"

struct FAutomationRunOptions
{
    // As FAutomationTestFramework::GetMatchingTests.
    FString Filter;
    // One frame of the frame driver. Default: FEngineLoop::Get().Tick() (the clock's time since
    // the previous frame; on the manual clock, pass a function that ticks a fixed step).
    TFunction<void()> RunFrame;
    // A test whose latent commands are still queued after this many seconds on the clock fails.
    double TimeoutSeconds = 600.0;
};

struct FAutomationTestRunResult
{
    FAutomationTestInfo Info;
    EAutomationTestResult Result = EAutomationTestResult::Fail;
    FAutomationTestExecutionInfo ExecutionInfo;
};

struct FAutomationRunSummary
{
    TArray<FAutomationTestRunResult> Results;
    int32 Succeeded = 0;
    int32 SucceededWithWarnings = 0;
    int32 Failed = 0;
    int32 Skipped = 0;

    // True when at least one test ran and none failed.
    bool Passed() const { return Failed == 0 && !Results.empty(); }
    // Every test that ran was skipped: nothing was checked.
    bool AllSkipped() const { return !Results.empty() && Skipped == static_cast<int32>(Results.size()); }
};

namespace FAutomationRunner
{
    // Logs each test's result and its errors and warnings (LogAutomationController), then a summary
    // line. No matching test is a failed run, so a mistyped filter cannot pass.
    FAutomationRunSummary RunTests(const FAutomationRunOptions& Options);

    // One test, to the end of its latent commands or the time-out.
    FAutomationTestRunResult RunTest(const FAutomationTestInfo& Test, const FAutomationRunOptions& Options);
}
