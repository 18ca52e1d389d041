#pragma once
// Python runs on the game thread, so a script that never ends (a loop, a long sleep) would hold every
// client of the bridge and the editor itself. A run gets a time limit: past it the script is
// interrupted and kiv_python answers that it was stopped. The limit is the console variable
// "kiv.PythonTimeLimitSeconds" (default 20).
#include "Core/CoreTypes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class IPythonScriptPlugin;

class FKIVPythonTimeLimit
{
public:
    // Starts counting at once; Plugin is the interpreter of the run.
    explicit FKIVPythonTimeLimit(IPythonScriptPlugin& Plugin);
    // Stops counting (the run ended).
    ~FKIVPythonTimeLimit();
    FKIVPythonTimeLimit(const FKIVPythonTimeLimit&) = delete;
    FKIVPythonTimeLimit& operator=(const FKIVPythonTimeLimit&) = delete;

    // Read after the run: the script was interrupted because it ran out of time.
    bool Expired() const { return bExpired.load(); }
    int32 LimitSeconds() const { return Limit; }

    static int32 CurrentLimitSeconds();

private:
    void Watch(IPythonScriptPlugin& Plugin);

    int32 Limit = 0;
    std::mutex Mutex;
    std::condition_variable Ended;
    bool bEnded = false;
    std::atomic<bool> bExpired{false};
    std::thread Watcher;
};
