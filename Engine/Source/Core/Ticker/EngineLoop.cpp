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
    // How long a frame that work woke stays awake for more before it sleeps: about one client's
    // turn-around between an answer and its next request on loopback.
    constexpr auto BusySpin = std::chrono::microseconds(300);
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
    const FDelegateHandle Handle = FDelegateHandle::NewHandle();
    PendingWorkChecks.emplace_back(Handle, std::move(HasWork));
    return Handle;
}

void FEngineLoop::RemovePendingWorkCheck(FDelegateHandle Handle)
{
    std::erase_if(PendingWorkChecks, [&Handle](const auto& Check) { return Check.first == Handle; });
}

bool FEngineLoop::HasPendingWork() const
{
    return std::any_of(PendingWorkChecks.begin(), PendingWorkChecks.end(), [](const auto& Check) { return Check.second(); });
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

void FEngineLoop::RunUntilQuit(double MaxFramesPerSecond)
{
    while (!IsQuitRequested())
    {
        RunFrame(MaxFramesPerSecond);
    }
}

void FEngineLoop::WaitForNextFrame(double FrameStartSeconds, double FrameSeconds)
{
    // Work already waiting would otherwise sit out the rest of the frame: one queued request per
    // frame must not mean one per 60th of a second.
    const bool bWasBusy = bBusy;
    bBusy = HasPendingWork();
    const double Remaining = bBusy ? 0.0 : FrameStartSeconds + FrameSeconds - FClock::Get().Seconds();
    if (Remaining <= 0.0)
    {
        bWakePending.store(false);
        return;
    }
    // Work that came in a frame ago is usually followed by more (the next request of a client that
    // has just read its answer). An idle loop never spins.
    const auto HasWoken = [this] { return bWakePending.load(std::memory_order_acquire) || bQuitRequested.load(); };
    if (bWasBusy && SpinWait::Until(HasWoken, BusySpin))
    {
        bWakePending.store(false);
        bBusy = true;
        return;
    }
    std::unique_lock<std::mutex> Lock(WakeMutex);
    bBusy = WakeSignal.wait_for(Lock, std::chrono::duration<double>(Remaining), HasWoken);
    bWakePending.store(false);
}

void FEngineLoop::Wake()
{
    {
        std::lock_guard<std::mutex> Lock(WakeMutex);
        bWakePending.store(true, std::memory_order_release);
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
