#include "Core/Automation/AutomationRunner.h"

#include "Core/Text/Str.h"
#include "Core/Ticker/EngineLoop.h"
#include "Core/Time/PlatformTime.h"

DEFINE_LOG_CATEGORY_STATIC(LogAutomationController, Log, All);

namespace
{
    void LogResult(const FAutomationTestRunResult& Run)
    {
        const ELogVerbosity::Type Verbosity =
            Run.Result == EAutomationTestResult::Fail ? ELogVerbosity::Error : ELogVerbosity::Display;
        FMsg::Log(LogAutomationController.GetCategoryName(), Verbosity,
                  Str::Printf("Test Completed. Result={%s} Name={%s} Path={%s}", LexToString(Run.Result),
                              Run.Info.DisplayName.c_str(), Run.Info.FullTestPath.c_str()));
        for (const FAutomationExecutionEntry& Entry : Run.ExecutionInfo.Entries)
        {
            const FString Where = Entry.Filename.empty() ? FString() : Str::Printf(" [%s(%d)]", Entry.Filename.c_str(), Entry.LineNumber);
            switch (Entry.Event.Type)
            {
            case EAutomationEventType::Error:
                UE_LOG(LogAutomationController, Error, "  Error: %s%s", Entry.Event.Message.c_str(), Where.c_str());
                break;
            case EAutomationEventType::Warning:
                UE_LOG(LogAutomationController, Warning, "  Warning: %s%s", Entry.Event.Message.c_str(), Where.c_str());
                break;
            case EAutomationEventType::Info:
                UE_LOG(LogAutomationController, Display, "  Info: %s", Entry.Event.Message.c_str());
                break;
            }
        }
    }
}

namespace FAutomationRunner
{
    FAutomationTestRunResult RunTest(const FAutomationTestInfo& Test, const FAutomationRunOptions& Options)
    {
        FAutomationTestRunResult Run;
        Run.Info = Test;
        FAutomationTestFramework& Framework = FAutomationTestFramework::Get();
        if (!Framework.StartTestByName(Test.TestName, Test.TestParameter))
        {
            Run.ExecutionInfo.Entries.push_back(FAutomationExecutionEntry{
                FAutomationEvent{EAutomationEventType::Error, "The test could not be started.", FString()}, FString(), 0});
            return Run;
        }
        const TFunction<void()> RunFrame = Options.RunFrame ? Options.RunFrame : [] { FEngineLoop::Get().RunFrame(); };
        const double Deadline = FPlatformTime::Seconds() + Options.TimeoutSeconds;
        while (Framework.NumLatentCommands() > 0)
        {
            if (FPlatformTime::Seconds() >= Deadline)
            {
                Framework.GetCurrentTest()->AddError(Str::Printf(
                    "Timed out after %s seconds with %d latent command(s) left.",
                    Str::SanitizeFloat(Options.TimeoutSeconds).c_str(), Framework.NumLatentCommands()));
                break;
            }
            RunFrame();
        }
        Run.Result = Framework.StopTest(Run.ExecutionInfo);
        return Run;
    }

    FAutomationRunSummary RunTests(const FAutomationRunOptions& Options)
    {
        FAutomationRunSummary Summary;
        const TArray<FAutomationTestInfo> Tests = FAutomationTestFramework::Get().GetMatchingTests(Options.Filter);
        if (Tests.empty())
        {
            UE_LOG(LogAutomationController, Error, "No automation test matches '%s'.", Options.Filter.c_str());
            return Summary;
        }
        UE_LOG(LogAutomationController, Display, "Found %d automation test(s) matching '%s'.",
               static_cast<int32>(Tests.size()), Options.Filter.c_str());
        for (const FAutomationTestInfo& Test : Tests)
        {
            UE_LOG(LogAutomationController, Display, "Test Started. Name={%s} Path={%s}", Test.DisplayName.c_str(),
                   Test.FullTestPath.c_str());
            FAutomationTestRunResult Run = RunTest(Test, Options);
            LogResult(Run);
            switch (Run.Result)
            {
            case EAutomationTestResult::Success: ++Summary.Succeeded; break;
            case EAutomationTestResult::SuccessWithWarnings: ++Summary.SucceededWithWarnings; break;
            case EAutomationTestResult::Fail: ++Summary.Failed; break;
            case EAutomationTestResult::Skipped: ++Summary.Skipped; break;
            }
            Summary.Results.push_back(std::move(Run));
        }
        UE_LOG(LogAutomationController, Display,
               "Automation tests: %d succeeded, %d succeeded with warnings, %d failed, %d skipped.", Summary.Succeeded,
               Summary.SucceededWithWarnings, Summary.Failed, Summary.Skipped);
        return Summary;
    }
}
