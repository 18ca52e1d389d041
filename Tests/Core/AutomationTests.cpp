#include "Core/Automation/AutomationRunner.h"
#include "Core/Misc/GlobalFlags.h"
#include "Core/Ticker/EngineLoop.h"
#include "Core/Time/Clock.h"

#include <gtest/gtest.h>

// Sample tests that exercise the framework. They are negative tests: only a filter naming them runs
// them, so no ordinary run (nor the gtest adapter) picks them up.
namespace
{
    const uint32 SampleFlags = EAutomationTestFlags::EditorContext | EAutomationTestFlags::NegativeFilter;

    // What the current sample test should do; set by the gtest before running it.
    struct FScript
    {
        std::function<void(FAutomationTestBase&)> Body;
    };
    FScript& Script()
    {
        static FScript Instance;
        return Instance;
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FFrameworkScriptedTest, "StandIn.Framework.Scripted", SampleFlags)

bool FFrameworkScriptedTest::RunTest(const FString&)
{
    Script().Body(*this);
    return true;
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FFrameworkReturnsFalseTest, "StandIn.Framework.ReturnsFalse", SampleFlags)

bool FFrameworkReturnsFalseTest::RunTest(const FString&)
{
    return false;
}

namespace
{
    const float FrameSeconds = 0.1f;

    class FAutomationTest : public testing::Test
    {
    protected:
        void SetUp() override { FClock::Get().SetManual(); }

        FAutomationTestRunResult Run(std::function<void(FAutomationTestBase&)> Body, double TimeoutSeconds = 600.0)
        {
            Script().Body = std::move(Body);
            FAutomationRunOptions Options;
            Options.RunFrame = [this] {
                ++Frames;
                FEngineLoop::Get().Tick(FrameSeconds);
            };
            Options.TimeoutSeconds = TimeoutSeconds;
            return FAutomationRunner::RunTest(Find("StandIn.Framework.Scripted"), Options);
        }

        static FAutomationTestInfo Find(const FString& Name)
        {
            const TArray<FAutomationTestInfo> Found = FAutomationTestFramework::Get().GetMatchingTests(Name);
            return Found.empty() ? FAutomationTestInfo() : Found.front();
        }

        static std::vector<std::string> Messages(const FAutomationTestRunResult& Result, EAutomationEventType Type)
        {
            std::vector<std::string> Texts;
            for (const FAutomationExecutionEntry& Entry : Result.ExecutionInfo.Entries)
            {
                if (Entry.Event.Type == Type)
                {
                    Texts.push_back(Entry.Event.Message);
                }
            }
            return Texts;
        }

        int Frames = 0;
    };

    TEST_F(FAutomationTest, FailedChecksRecordTheirTextsAndTheTestGoesOn)
    {
        const FAutomationTestRunResult Result = Run([](FAutomationTestBase& Test) {
            Test.TestTrue("flag", false);
            Test.TestEqual("count", 3, 4);
            Test.TestEqual("ratio", 0.5, 0.50001);
            Test.TestEqual("name", FString("a"), FString("b"));
            Test.TestNotNull("widget", static_cast<void*>(nullptr));
            Test.TestEqual("signed and unsigned", -1, 0xFFFFFFFFu);
            Test.AddInfo("reached the end");
        });

        EXPECT_EQ(Result.Result, EAutomationTestResult::Fail);
        EXPECT_EQ(Messages(Result, EAutomationEventType::Error),
                  (std::vector<std::string>{"Expected 'flag' to be true.",
                                            "count: The two values are not equal.\n  Expected: 4\n  Actual: 3",
                                            "name: The two values are not equal.\n  Expected: b\n  Actual: a",
                                            "Expected 'widget' to be not null.",
                                            "signed and unsigned: The two values are not equal.\n  Expected: 4294967295\n  Actual: -1"}));
        EXPECT_EQ(Messages(Result, EAutomationEventType::Info), (std::vector<std::string>{"reached the end"}));
        EXPECT_NE(Result.ExecutionInfo.Entries.front().Filename.find("AutomationTests.cpp"), std::string::npos);
    }

    TEST_F(FAutomationTest, ReturningFalseFailsTheTest)
    {
        const FAutomationTestRunResult Result =
            FAutomationRunner::RunTest(Find("StandIn.Framework.ReturnsFalse"), FAutomationRunOptions());
        EXPECT_EQ(Result.Result, EAutomationTestResult::Fail);
    }

    TEST_F(FAutomationTest, ATestThatCouldCheckNothingEndsSkippedUnlessItFailed)
    {
        FAutomationTestRunResult Result = Run([](FAutomationTestBase& Test) { Test.MarkSkipped("Skipped: set X."); });
        EXPECT_EQ(Result.Result, EAutomationTestResult::Skipped);
        EXPECT_EQ(Messages(Result, EAutomationEventType::Info), std::vector<std::string>{"Skipped: set X."});

        Result = Run([](FAutomationTestBase& Test) {
            Test.TestTrue("what did run", false);
            Test.MarkSkipped("Skipped: the rest needs X.");
        });
        EXPECT_EQ(Result.Result, EAutomationTestResult::Fail);

        // The mark belongs to one run only.
        Result = Run([](FAutomationTestBase&) {});
        EXPECT_EQ(Result.Result, EAutomationTestResult::Success);

        // A run of skipped tests checked nothing: it does not fail, and it says all were skipped.
        Script().Body = [](FAutomationTestBase& Test) { Test.MarkSkipped("Skipped: set X."); };
        FAutomationRunOptions Options;
        Options.Filter = "StandIn.Framework.Scripted";
        Options.RunFrame = [] { FEngineLoop::Get().Tick(FrameSeconds); };
        const FAutomationRunSummary Summary = FAutomationRunner::RunTests(Options);
        EXPECT_EQ(Summary.Skipped, 1);
        EXPECT_TRUE(Summary.Passed());
        EXPECT_TRUE(Summary.AllSkipped());
    }

    struct FExpectedCase
    {
        const char* Name;
        int32 Occurrences;
        int LinesLogged;
        EAutomationTestResult Expected;
    };

    TEST_F(FAutomationTest, ExpectedMessagesAreCountedAndConsumed)
    {
        const FExpectedCase Cases[] = {
            {"exactly one, one seen", 1, 1, EAutomationTestResult::Success},
            {"exactly two, one seen", 2, 1, EAutomationTestResult::Fail},
            {"exactly one, two seen", 1, 2, EAutomationTestResult::Fail},
            {"one or more, three seen", 0, 3, EAutomationTestResult::Success},
            {"one or more, none seen", 0, 0, EAutomationTestResult::Fail},
            {"any number, none seen", -1, 0, EAutomationTestResult::Success},
        };
        for (const FExpectedCase& Case : Cases)
        {
            SCOPED_TRACE(Case.Name);
            const FAutomationTestRunResult Result = Run([&Case](FAutomationTestBase& Test) {
                Test.AddExpectedMessagePlain("disk is FULL", ELogVerbosity::Error, EAutomationExpectedMessageFlags::Contains,
                                             Case.Occurrences);
                for (int Line = 0; Line < Case.LinesLogged; ++Line)
                {
                    UE_LOG(LogTemp, Error, "Saving failed: the disk is full (%d)", Line);
                }
            });
            EXPECT_EQ(Result.Result, Case.Expected);
        }
    }

    TEST_F(FAutomationTest, UnexpectedLogLinesFailOrWarn)
    {
        const FAutomationTestRunResult Warned = Run([](FAutomationTestBase&) {
            UE_LOG(LogTemp, Warning, "something odd");
            UE_LOG(LogTemp, Display, "just news");
        });
        EXPECT_EQ(Warned.Result, EAutomationTestResult::SuccessWithWarnings);
        EXPECT_EQ(Messages(Warned, EAutomationEventType::Warning), (std::vector<std::string>{"something odd"}));

        const FAutomationTestRunResult Failed = Run([](FAutomationTestBase& Test) {
            // An expectation for a warning does not cover an error line.
            Test.AddExpectedMessagePlain("broken", ELogVerbosity::Warning, EAutomationExpectedMessageFlags::Exact, -1);
            UE_LOG(LogTemp, Error, "broken");
            UE_LOG(LogTemp, Warning, "Broken");
        });
        EXPECT_EQ(Failed.Result, EAutomationTestResult::Fail);
        EXPECT_EQ(Messages(Failed, EAutomationEventType::Error), (std::vector<std::string>{"broken"}));
        EXPECT_TRUE(Messages(Failed, EAutomationEventType::Warning).empty());
    }

    TEST_F(FAutomationTest, LatentCommandsRunInOrderOverFramesAndCountForTheTest)
    {
        std::vector<std::string> Steps;
        bool bFlagDuringTest = false;
        const FAutomationTestRunResult Result = Run([&](FAutomationTestBase& Test) {
            bFlagDuringTest = GIsAutomationTesting;
            auto Polls = std::make_shared<int>(0);
            ADD_LATENT_AUTOMATION_COMMAND(FFunctionLatentCommand([&Steps, Polls] {
                Steps.push_back("poll");
                return ++*Polls == 3;
            }));
            ADD_LATENT_AUTOMATION_COMMAND(FEngineWaitLatentCommand(0.25f));
            ADD_LATENT_AUTOMATION_COMMAND(FDelayedFunctionLatentCommand([&Steps, &Test] {
                Steps.push_back("delayed");
                Test.TestTrue("checked late", false);
            }, 0.0f));
        });

        EXPECT_TRUE(bFlagDuringTest);
        EXPECT_FALSE(GIsAutomationTesting);
        EXPECT_EQ(Steps, (std::vector<std::string>{"poll", "poll", "poll", "delayed"}));
        // Polls end in frame 3, which also starts the wait; 0.25 s of 0.1 s frames ends it in frame 6,
        // where the delayed step (delay 0) runs at once.
        EXPECT_EQ(Frames, 6);
        EXPECT_EQ(Result.Result, EAutomationTestResult::Fail);
        EXPECT_EQ(Messages(Result, EAutomationEventType::Error), (std::vector<std::string>{"Expected 'checked late' to be true."}));
    }

    TEST_F(FAutomationTest, LatentCommandsThatNeverFinishTimeOut)
    {
        const FAutomationTestRunResult Result = Run(
            [](FAutomationTestBase&) { ADD_LATENT_AUTOMATION_COMMAND(FFunctionLatentCommand([] { return false; })); },
            1.0);
        EXPECT_EQ(Result.Result, EAutomationTestResult::Fail);
        EXPECT_EQ(Frames, 10);
        EXPECT_EQ(FAutomationTestFramework::Get().NumLatentCommands(), 0);
    }

    TEST(AutomationFilter, NegativeTestsRunOnlyWhenNamedInFull)
    {
        struct FCase
        {
            const char* Filter;
            bool bScriptedMatches;
        };
        const FCase Cases[] = {
            {"", false},
            {"All", false},
            {"StandIn.Framework", false},
            {"standin.framework.scripted", true},
            {"Nothing+FFrameworkScriptedTest", true},
        };
        for (const FCase& Case : Cases)
        {
            SCOPED_TRACE(Case.Filter);
            bool bFound = false;
            for (const FAutomationTestInfo& Info : FAutomationTestFramework::Get().GetMatchingTests(Case.Filter))
            {
                bFound = bFound || Info.TestName == "FFrameworkScriptedTest";
            }
            EXPECT_EQ(bFound, Case.bScriptedMatches);
        }
    }

    TEST(AutomationRunner, NoMatchingTestIsAFailedRun)
    {
        FAutomationRunOptions Options;
        Options.Filter = "No.Such.Test";
        const FAutomationRunSummary Summary = FAutomationRunner::RunTests(Options);
        EXPECT_TRUE(Summary.Results.empty());
        EXPECT_FALSE(Summary.Passed());
    }
}
