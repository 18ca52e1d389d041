#include "Tools/KIVPythonTimeLimit.h"

#include "Core/Console/ConsoleManager.h"
#include "Python/IPythonScriptPlugin.h"

#include <algorithm>
#include <chrono>

namespace
{
    constexpr const char* LimitVariable = "kiv.PythonTimeLimitSeconds";
    constexpr int32 DefaultLimitSeconds = 20;
    // A script that catches KeyboardInterrupt gets it again until it gives up.
    constexpr auto RepeatInterval = std::chrono::seconds(1);
}

int32 FKIVPythonTimeLimit::CurrentLimitSeconds()
{
    IConsoleManager& Console = IConsoleManager::Get();
    IConsoleVariable* Variable = Console.FindConsoleVariable(LimitVariable);
    if (!Variable)
    {
        Variable = Console.RegisterConsoleVariable(
            LimitVariable, DefaultLimitSeconds,
            "Seconds a kiv_python script may run on the game thread before it is interrupted.");
    }
    return Variable ? std::max(1, Variable->GetInt()) : DefaultLimitSeconds;
}

FKIVPythonTimeLimit::FKIVPythonTimeLimit(IPythonScriptPlugin& Plugin) : Limit(CurrentLimitSeconds())
{
    Watcher = std::thread([this, &Plugin] { Watch(Plugin); });
}

FKIVPythonTimeLimit::~FKIVPythonTimeLimit()
{
    {
        std::lock_guard Lock(Mutex);
        bEnded = true;
    }
    Ended.notify_all();
    Watcher.join();
}

void FKIVPythonTimeLimit::Watch(IPythonScriptPlugin& Plugin)
{
    std::unique_lock Lock(Mutex);
    if (Ended.wait_for(Lock, std::chrono::seconds(Limit), [this] { return bEnded; }))
    {
        return;
    }
    bExpired = true;
    do
    {
        Plugin.InterruptCommand();
    } while (!Ended.wait_for(Lock, RepeatInterval, [this] { return bEnded; }));
}
