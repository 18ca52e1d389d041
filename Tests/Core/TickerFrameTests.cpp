#include "Core/Async/TaskGraph.h"
#include "Core/Ticker/EngineLoop.h"
#include "Core/Ticker/FrameCounter.h"
#include "Core/Ticker/Ticker.h"
#include "Core/Time/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
    // Frames on the manual clock; every step and ticker a test adds is removed afterwards.
    class FFrameDriverTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            FClock::Get().SetManual();
            FTaskGraph::ProcessGameThreadTasks();
        }
        void TearDown() override
        {
            for (const FDelegateHandle& Handle : Steps)
            {
                FEngineLoop::Get().RemoveFrameStep(Handle);
            }
            for (const FTSTicker::FDelegateHandle& Handle : Tickers)
            {
                FTSTicker::RemoveTicker(Handle);
            }
            FEngineLoop::Get().ClearQuit();
        }

        void AddStep(EFrameStage Stage, std::function<void()> Step)
        {
            Steps.push_back(FEngineLoop::Get().AddFrameStep(Stage, [Step](float) { Step(); }));
        }
        void AddTicker(std::function<bool()> Tick)
        {
            Tickers.push_back(FTSTicker::GetCoreTicker().AddTicker("test", 0.0f, [Tick](float) { return Tick(); }));
        }

        std::vector<FDelegateHandle> Steps;
        std::vector<FTSTicker::FDelegateHandle> Tickers;
    };

    TEST_F(FFrameDriverTest, OneFrameRunsItsStepsInTheFixedOrder)
    {
        std::vector<std::string> Order;
        AddStep(EFrameStage::LatentCommands, [&] { Order.push_back("latent"); });
        AddStep(EFrameStage::UI, [&] { Order.push_back("ui"); });
        AddStep(EFrameStage::DeferredCommands, [&] { Order.push_back("console"); });
        AddStep(EFrameStage::Worlds, [&] { Order.push_back("worlds"); });
        AddStep(EFrameStage::HttpCompletions, [&] { Order.push_back("http"); });
        AddStep(EFrameStage::UI, [&] { Order.push_back("ui 2"); });
        AddTicker([&] {
            Order.push_back("ticker");
            return true;
        });
        // Posted from a worker before the frame: it runs before every ticker.
        std::thread([&] { AsyncTask(ENamedThreads::GameThread, [&] { Order.push_back("task"); }); }).join();

        const uint64 FrameBefore = GFrameCounter;
        const double SecondsBefore = FClock::Get().Seconds();
        FEngineLoop::Get().Tick(0.5f);

        EXPECT_EQ(Order, (std::vector<std::string>{"task", "http", "ticker", "worlds", "ui", "ui 2", "console", "latent"}));
        EXPECT_EQ(GFrameCounter, FrameBefore + 1);
        EXPECT_DOUBLE_EQ(FClock::Get().Seconds(), SecondsBefore + 0.5);
    }

    TEST_F(FFrameDriverTest, GameThreadTasksRunOnTheGameThreadAndChainToTheNextFrame)
    {
        std::vector<std::string> Runs;
        bool bOnGameThread = false;
        std::thread([&] {
            AsyncTask(ENamedThreads::GameThread, [&] {
                bOnGameThread = IsInGameThread();
                Runs.push_back("first");
                AsyncTask(ENamedThreads::GameThread, [&] { Runs.push_back("second"); });
            });
        }).join();

        FEngineLoop::Get().Tick(0.1f);
        EXPECT_TRUE(bOnGameThread);
        EXPECT_EQ(Runs, (std::vector<std::string>{"first"}));
        FEngineLoop::Get().Tick(0.1f);
        EXPECT_EQ(Runs, (std::vector<std::string>{"first", "second"}));
    }

    TEST_F(FFrameDriverTest, StepRemovedByAnEarlierStepDoesNotRunThatFrame)
    {
        int LateRuns = 0;
        FDelegateHandle Late;
        AddStep(EFrameStage::HttpCompletions, [&] { FEngineLoop::Get().RemoveFrameStep(Late); });
        Late = FEngineLoop::Get().AddFrameStep(EFrameStage::UI, [&](float) { ++LateRuns; });
        Steps.push_back(Late);

        FEngineLoop::Get().Tick(0.1f);
        EXPECT_EQ(LateRuns, 0);
    }

    TEST_F(FFrameDriverTest, RunUntilQuitRunsFramesOfTheManualClockUntilAskedToStop)
    {
        int Frames = 0;
        AddTicker([&] {
            if (++Frames == 5)
            {
                FEngineLoop::Get().RequestQuit();
            }
            return true;
        });
        const double SecondsBefore = FClock::Get().Seconds();

        FEngineLoop::Get().RunUntilQuit(64.0);

        EXPECT_EQ(Frames, 5);
        EXPECT_DOUBLE_EQ(FClock::Get().Seconds() - SecondsBefore, 5.0 / 64.0);
    }

    // The host's loop runs the next frame at once while work waits; it sleeps only when none does.
    TEST_F(FFrameDriverTest, WaitingWorkIsReportedUntilItIsDone)
    {
        FEngineLoop& Loop = FEngineLoop::Get();
        EXPECT_FALSE(Loop.HasPendingWork());
        AsyncTask(ENamedThreads::GameThread, [] {});
        EXPECT_TRUE(Loop.HasPendingWork()) << "a queued game-thread task";
        Loop.Tick(0.0f);
        EXPECT_FALSE(Loop.HasPendingWork());

        int32 Queued = 2;
        const FDelegateHandle Check = Loop.AddPendingWorkCheck([&Queued] { return Queued > 0; });
        AddStep(EFrameStage::CoreTickers, [&Queued] { Queued = std::max(0, Queued - 1); });
        EXPECT_TRUE(Loop.HasPendingWork());
        Loop.Tick(0.0f);
        EXPECT_TRUE(Loop.HasPendingWork());
        Loop.Tick(0.0f);
        EXPECT_FALSE(Loop.HasPendingWork());
        Queued = 1;
        Loop.RemovePendingWorkCheck(Check);
        EXPECT_FALSE(Loop.HasPendingWork());
    }

    // Frames nobody watches come at the background rate; a watcher brings the full rate from the next
    // frame on, and its leaving takes it away again.
    TEST_F(FFrameDriverTest, UnwatchedFramesRunAtTheBackgroundRate)
    {
        FEngineLoop& Loop = FEngineLoop::Get();
        bool bWatched = false;
        const FDelegateHandle Check = Loop.AddForegroundCheck([&bWatched] { return bWatched; });
        std::vector<float> Lengths;
        Steps.push_back(Loop.AddFrameStep(EFrameStage::CoreTickers, [&](float DeltaSeconds) {
            Lengths.push_back(DeltaSeconds);
            bWatched = Lengths.size() == 2 || Lengths.size() == 3;
            if (Lengths.size() == 6)
            {
                Loop.RequestQuit();
            }
        }));

        Loop.RunUntilQuit(60.0, 15.0);
        Loop.RemoveForegroundCheck(Check);

        const float Background = static_cast<float>(1.0 / 15.0);
        const float Full = static_cast<float>(1.0 / 60.0);
        EXPECT_EQ(Lengths, (std::vector<float>{Background, Background, Full, Full, Background, Background}));
        EXPECT_FALSE(Loop.IsInForeground());
        EXPECT_EQ(Loop.GetPacedFrameRate(60.0, 0.0), 60.0) << "no background rate asked for";
    }

    // Only the sleep between frames grows in the background: work posted while the loop sleeps, and
    // work still waiting after a frame, run the next frame at once. Real clock: the background frame
    // is 30 s long, the test allows half of that.
    TEST(FFrameDriverRealClockTest, WorkDoesNotWaitOutABackgroundFrame)
    {
        FClock::Get().SetReal();
        FTaskGraph::ProcessGameThreadTasks();
        FEngineLoop& Loop = FEngineLoop::Get();
        constexpr double BackgroundFramesPerSecond = 1.0 / 30.0;
        ASSERT_EQ(Loop.GetPacedFrameRate(60.0, BackgroundFramesPerSecond), BackgroundFramesPerSecond);
        int32 Frames = 0;
        int32 Queued = 0;
        std::thread Poster;
        const FDelegateHandle Check = Loop.AddPendingWorkCheck([&Queued] { return Queued > 0; });
        const FDelegateHandle Step = Loop.AddFrameStep(EFrameStage::CoreTickers, [&](float) {
            ++Frames;
            if (Frames == 1)
            {
                // Posted from a worker while the loop sleeps; the task leaves work for a frame after it.
                Poster = std::thread([&Queued] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    AsyncTask(ENamedThreads::GameThread, [&Queued] { Queued = 2; });
                });
            }
            else if (Queued > 0 && --Queued == 0)
            {
                Loop.RequestQuit();
            }
        });

        const auto Start = std::chrono::steady_clock::now();
        Loop.RunUntilQuit(60.0, BackgroundFramesPerSecond);
        const double Elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        Poster.join();
        Loop.RemoveFrameStep(Step);
        Loop.RemovePendingWorkCheck(Check);
        Loop.ClearQuit();

        EXPECT_EQ(Queued, 0) << "the posted task and the work it left have run";
        EXPECT_LT(Elapsed, 15.0);
    }
}
