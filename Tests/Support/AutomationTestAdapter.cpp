#include "Support/AutomationTestAdapter.h"

#include "Core/Automation/AutomationRunner.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Core/Ticker/EngineLoop.h"
#include "Core/Time/Clock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <utility>

namespace
{
    // One automation test: RunTest, then frames of the manual clock until its latent commands are
    // done or 600 virtual seconds have passed. Every recorded error fails the gtest with its text; a
    // test that could check nothing here is a skipped gtest, so ctest reports it as skipped.
    // The plug-in's own variables (its user data folder, the built-in tests' switches) are cleared for
    // the length of one test and restored after, so a test reads nothing from the caller's environment.
    class FIsolatedEnvironment
    {
    public:
        FIsolatedEnvironment()
        {
            for (char** Entry = environ; *Entry; ++Entry)
            {
                const FString Pair = *Entry;
                if (Str::StartsWith(Pair, "KIVLANE_", ESearchCase::CaseSensitive))
                {
                    const size_t Equals = Pair.find('=');
                    Saved.emplace_back(Pair.substr(0, Equals), Equals == FString::npos ? FString() : Pair.substr(Equals + 1));
                }
            }
            for (const auto& [Name, Value] : Saved)
            {
                FPlatformMisc::UnsetEnvironmentVar(Name.c_str());
            }
        }
        ~FIsolatedEnvironment()
        {
            for (const auto& [Name, Value] : Saved)
            {
                FPlatformMisc::SetEnvironmentVar(Name.c_str(), Value.c_str());
            }
        }
        FIsolatedEnvironment(const FIsolatedEnvironment&) = delete;
        FIsolatedEnvironment& operator=(const FIsolatedEnvironment&) = delete;

    private:
        std::vector<std::pair<FString, FString>> Saved;
    };

    // The test's information lines: the last one says why it was skipped.
    FString SkipReason(const FAutomationTestExecutionInfo& Info)
    {
        for (auto It = Info.Entries.rbegin(); It != Info.Entries.rend(); ++It)
        {
            if (It->Event.Type == EAutomationEventType::Info)
            {
                return It->Event.Message;
            }
        }
        return FString();
    }

    class FAutomationGTest : public testing::Test
    {
    public:
        explicit FAutomationGTest(FAutomationTestInfo InInfo) : Info(std::move(InInfo)) {}

        void TestBody() override
        {
            const FIsolatedEnvironment Isolated;
            FClock::Get().SetManual();
            FAutomationRunOptions Options;
            Options.RunFrame = [] { FEngineLoop::Get().Tick(1.0f / 60.0f); };
            const FAutomationTestRunResult Run = FAutomationRunner::RunTest(Info, Options);
            for (const FAutomationExecutionEntry& Entry : Run.ExecutionInfo.Entries)
            {
                const char* File = Entry.Filename.empty() ? Info.SourceFile.c_str() : Entry.Filename.c_str();
                const int Line = Entry.Filename.empty() ? Info.SourceFileLine : Entry.LineNumber;
                if (Entry.Event.Type == EAutomationEventType::Error)
                {
                    ADD_FAILURE_AT(File, Line) << Entry.Event.Message;
                }
                else if (Entry.Event.Type == EAutomationEventType::Warning)
                {
                    std::printf("%s:%d: warning: %s\n", File, Line, Entry.Event.Message.c_str());
                }
            }
            EXPECT_NE(Run.Result, EAutomationTestResult::Fail) << Info.FullTestPath;
            if (Run.Result == EAutomationTestResult::Skipped)
            {
                GTEST_SKIP() << SkipReason(Run.ExecutionInfo);
            }
        }

    private:
        FAutomationTestInfo Info;
    };
}

namespace KivTest
{
    void RegisterAutomationTests()
    {
        // An empty filter leaves out the negative tests, which fail on purpose.
        for (const FAutomationTestInfo& Info : FAutomationTestFramework::Get().GetMatchingTests(FString()))
        {
            // GoogleTest takes ownership of the fixture its factory returns.
            testing::RegisterTest("Automation", Info.FullTestPath.c_str(), nullptr, nullptr, Info.SourceFile.c_str(),
                                  Info.SourceFileLine, [Info]() -> testing::Test* { return new FAutomationGTest(Info); });
        }
    }
}
