#pragma once
// editor-<pid>-health.json, rewritten every 5 seconds by a worker thread while a game-thread ticker
// stamps every frame. The difference (gameThreadStallSeconds) tells a busy or hung editor (file fresh,
// stall growing) from a dead one (file no longer updated). Start and Stop: game thread.
#include "Core/CoreTypes.h"

class FKIVHealthSignal
{
public:
    static void Start();
    // Stops the worker and the ticker and deletes the file; nothing when not running.
    static void Stop();
    static bool IsRunning();
    static FString GetHealthPathForPid(uint32 Pid);

    // Seconds since the stamp, never negative, rounded to two decimals.
    static double StallSeconds(double Now, double Stamp);
    // The ticker's work: stamp the frame, and query the MCP status at most every 2 seconds.
    static bool StampGameThread(float DeltaTime);
    // One write of the health file (the worker's work).
    static void WriteHealthFile();

private:
    static void HeartbeatLoop();
};
