#pragma once
// The frame driver. Each frame runs, in this order:
//   1. advance the clock (manual clock only) and GFrameCounter;
//   2. game-thread tasks queued with AsyncTask;
//   3-8. the frame steps other facilities register, by stage: HTTP completions, core tickers,
//        worlds, UI, deferred console commands, automation latent commands.
// Within one stage, steps run in the order they were added. The core ticker is stage CoreTickers.
//
// The host runs frames with RunUntilQuit (real clock): while work waits for the game thread (its
// tasks, HTTP completions, whatever else a pending-work check reports) the next frame runs at once,
// otherwise the loop sleeps up to a 60th of a second or until woken. While no foreground check says
// someone is looking at the editor, the host may ask for a lower background rate: only the sleep
// between frames grows, so work that wakes the loop is as quick as in the foreground. Tests call
// Tick(dt) with the manual clock.
#include "Core/Delegates/Delegate.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

enum class EFrameStage : uint8
{
    HttpCompletions = 3,
    CoreTickers = 4,
    Worlds = 5,
    UI = 6,
    DeferredCommands = 7,
    LatentCommands = 8,
};

class FEngineLoop
{
public:
    using FFrameStep = TFunction<void(float DeltaSeconds)>;

    static FEngineLoop& Get();

    FEngineLoop();
    FEngineLoop(const FEngineLoop&) = delete;
    FEngineLoop& operator=(const FEngineLoop&) = delete;

    // Registers a step every frame runs at Stage; call on the game thread. A step added during a
    // frame first runs in the next frame.
    FDelegateHandle AddFrameStep(EFrameStage Stage, FFrameStep Step);
    void RemoveFrameStep(FDelegateHandle Handle);

    // One frame. With the manual clock the clock is first advanced by DeltaSeconds; with the real
    // clock DeltaSeconds is what the frame reports.
    void Tick(float DeltaSeconds);
    // One frame whose length is the clock time since the previous frame.
    void Tick();

    // One frame as the host runs them. With the real clock it then waits until the frame's share of
    // a second (1 / MaxFramesPerSecond) has passed, unless Wake is called; with the manual clock the
    // frame advances the clock by that share instead of waiting.
    void RunFrame(double MaxFramesPerSecond = 60.0);
    // RunFrame until RequestQuit (or a quit signal the host forwards), each frame at the rate
    // GetPacedFrameRate chooses before it.
    void RunUntilQuit(double MaxFramesPerSecond = 60.0, double BackgroundFramesPerSecond = 0.0);

    // Ends the current frame's wait at once (queued game-thread work). Safe from any thread.
    void Wake();

    // A check, run on the game thread between frames, that says work is waiting for the next frame,
    // so the loop does not sleep. Call both on the game thread.
    FDelegateHandle AddPendingWorkCheck(TFunction<bool()> HasWork);
    void RemovePendingWorkCheck(FDelegateHandle Handle);
    bool HasPendingWork() const;

    // A check, run on the game thread between frames, that says someone is looking at the editor (a
    // page shows one of its windows), so frames keep the full rate. Call both on the game thread.
    FDelegateHandle AddForegroundCheck(TFunction<bool()> IsWatched);
    void RemoveForegroundCheck(FDelegateHandle Handle);
    bool IsInForeground() const;
    // MaxFramesPerSecond in the foreground; BackgroundFramesPerSecond (when above 0) otherwise.
    double GetPacedFrameRate(double MaxFramesPerSecond, double BackgroundFramesPerSecond) const;

    // Safe from any thread. ClearQuit makes the loop runnable again (tests).
    void RequestQuit();
    // The only call allowed inside a signal handler: the loop sees it within one frame.
    void RequestQuitFromSignalHandler();
    bool IsQuitRequested() const;
    void ClearQuit();

private:
    struct FStep
    {
        EFrameStage Stage;
        FDelegateHandle Handle;
        FFrameStep Function;
    };

    using FChecks = std::vector<std::pair<FDelegateHandle, TFunction<bool()>>>;

    void WaitForNextFrame(double FrameStartSeconds, double FrameSeconds);

    std::vector<std::shared_ptr<FStep>> Steps;
    FChecks PendingWorkChecks;
    FChecks ForegroundChecks;
    double LastFrameSeconds = -1.0;

    std::mutex WakeMutex;
    std::condition_variable WakeSignal;
    std::atomic<bool> bWakePending{false};
    // The frame just run was started by work rather than by the clock.
    bool bWokenByWork = false;
    std::atomic<bool> bQuitRequested{false};
};
