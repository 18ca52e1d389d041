#include "Core/Ticker/EngineLoop.h"

#include "Core/Async/SpinWait.h"
#include "Core/Async/TaskGraph.h"
#include "Core/Ticker/FrameCounter.h"
#include "Core/Ticker/Ticker.h"
#include "Core/Time/Clock.h"

#include <algorithm>
#include <chrono>

namespace
{
    template <class FChecks>
    FDelegateHandle AddCheck(FChecks& Checks, TFunction<bool()> Check)
    {
        const FDelegateHandle Handle = FDelegateHandle::NewHandle();
        Checks.emplace_back(Handle, std::move(Check));
        return Handle;
    }

    template <class FChecks>
    void RemoveCheck(FChecks& Checks, FDelegateHandle Handle)
    {
        std::erase_if(Checks, [&Handle](const auto& Check) { return Check.first == Handle; });
    }

    template <class FChecks>
    bool AnyCheckHolds(const FChecks& Checks)
    {
        return std::any_of(Checks.begin(), Checks.end(), [](const auto& Check) { return Check.second(); });
    }
}

FEngineLoop& FEngineLoop::Get()
{
    static FEngineLoop Loop;
    return Loop;
}

FEngineLoop::FEngineLoop()
{
    AddFrameStep(EFrameStage::CoreTickers, [](float DeltaSeconds) { FTSTicker::GetCoreTicker().Tick(DeltaSeconds); });
    AddPendingWorkCheck([] { return FTaskGraph::NumQueuedGameThreadTasks() > 0; });
}

FDelegateHandle FEngineLoop::AddPendingWorkCheck(TFunction<bool()> HasWork)
{
    return AddCheck(PendingWorkChecks, std::move(HasWork));
}

void FEngineLoop::RemovePendingWorkCheck(FDelegateHandle Handle)
{
    RemoveCheck(PendingWorkChecks, Handle);
}

bool FEngineLoop::HasPendingWork() const
{
    return AnyCheckHolds(PendingWorkChecks);
}

FDelegateHandle FEngineLoop::AddForegroundCheck(TFunction<bool()> IsWatched)
{
    return AddCheck(ForegroundChecks, std::move(IsWatched));
}

void FEngineLoop::RemoveForegroundCheck(FDelegateHandle Handle)
{
    RemoveCheck(ForegroundChecks, Handle);
}

bool FEngineLoop::IsInForeground() const
{
    return AnyCheckHolds(ForegroundChecks);
}

double FEngineLoop::GetPacedFrameRate(double MaxFramesPerSecond, double BackgroundFramesPerSecond) const
{
    return BackgroundFramesPerSecond > 0.0 && !IsInForeground() ? BackgroundFramesPerSecond : MaxFramesPerSecond;
}

FDelegateHandle FEngineLoop::AddFrameStep(EFrameStage Stage, FFrameStep Step)
{
    auto Entry = std::make_shared<FStep>(FStep{Stage, FDelegateHandle::NewHandle(), std::move(Step)});
    // Stable: steps of one stage keep the order they were added in.
    const auto Position = std::upper_bound(Steps.begin(), Steps.end(), Stage,
                                           [](EFrameStage S, const std::shared_ptr<FStep>& E) { return S < E->Stage; });
    Steps.insert(Position, Entry);
    return Entry->Handle;
}

void FEngineLoop::RemoveFrameStep(FDelegateHandle Handle)
{
    std::erase_if(Steps, [&Handle](const std::shared_ptr<FStep>& E) { return E->Handle == Handle; });
}

void FEngineLoop::Tick(float DeltaSeconds)
{
    FClock& Clock = FClock::Get();
    if (Clock.IsManual())
    {
        Clock.Advance(DeltaSeconds);
    }
    LastFrameSeconds = Clock.Seconds();
    ++GFrameCounter;

    FTaskGraph::ProcessGameThreadTasks();

    // A step removed by an earlier step of this frame is skipped; one added now waits a frame.
    const std::vector<std::shared_ptr<FStep>> Snapshot = Steps;
    for (const std::shared_ptr<FStep>& Step : Snapshot)
    {
        const bool bStillRegistered = std::find(Steps.begin(), Steps.end(), Step) != Steps.end();
        if (bStillRegistered)
        {
            Step->Function(DeltaSeconds);
        }
    }
}

void FEngineLoop::Tick()
{
    const double Now = FClock::Get().Seconds();
    const double DeltaSeconds = LastFrameSeconds < 0.0 ? 0.0 : std::max(0.0, Now - LastFrameSeconds);
    Tick(static_cast<float>(DeltaSeconds));
}

void FEngineLoop::RunFrame(double MaxFramesPerSecond)
{
    const double FrameSeconds = MaxFramesPerSecond > 0.0 ? 1.0 / MaxFramesPerSecond : 0.0;
    FClock& Clock = FClock::Get();
    if (Clock.IsManual())
    {
        Tick(static_cast<float>(FrameSeconds));
        return;
    }
    const double FrameStart = Clock.Seconds();
    Tick();
    WaitForNextFrame(FrameStart, FrameSeconds);
}

void FEngineLoop::RunUntilQuit(double MaxFramesPerSecond, double BackgroundFramesPerSecond)
{
    while (!IsQuitRequested())
    {
        RunFrame(GetPacedFrameRate(MaxFramesPerSecond, BackgroundFramesPerSecond));
    }
}

void FEngineLoop::WaitForNextFrame(double FrameStartSeconds, double FrameSeconds)
{
    // Work already waiting would otherwise sit out the rest of the frame: one queued request per
    // frame must not mean one per 60th of a second.
    const bool bWorkWaiting = HasPendingWork();
    const double Remaining = bWorkWaiting ? 0.0 : FrameStartSeconds + FrameSeconds - FClock::Get().Seconds();
    if (Remaining > 0.0 && bWokenByWork)
    {
        // Work tends to come in runs (a client's next call follows its answer within microseconds), and
        // waking a sleeping thread costs far more than that on a busy or virtual machine.
        SpinWait::Until([this] { return bWakePending.load() || bQuitRequested.load(); }, std::chrono::microseconds(300));
    }
    std::unique_lock<std::mutex> Lock(WakeMutex);
    bool bWoken = bWorkWaiting || bWakePending.load();
    if (Remaining > 0.0 && !bWoken)
    {
        bWoken = WakeSignal.wait_for(Lock, std::chrono::duration<double>(Remaining),
                                     [this] { return bWakePending.load() || bQuitRequested.load(); });
    }
    bWokenByWork = bWoken;
    bWakePending = false;
}

void FEngineLoop::Wake()
{
    {
        std::lock_guard<std::mutex> Lock(WakeMutex);
        bWakePending = true;
    }
    WakeSignal.notify_all();
}

void FEngineLoop::RequestQuit()
{
    bQuitRequested.store(true);
    Wake();
}

void FEngineLoop::RequestQuitFromSignalHandler()
{
    bQuitRequested.store(true);
}

bool FEngineLoop::IsQuitRequested() const
{
    return bQuitRequested.load();
}

void FEngineLoop::ClearQuit()
{
    bQuitRequested.store(false);
}
