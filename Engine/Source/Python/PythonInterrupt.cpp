#include "Python/PythonInterrupt.h"

#include "Core/Ticker/EngineLoop.h"

#include <pybind11/embed.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace py = pybind11;

namespace
{
    // Wakes the game thread out of a blocking call. Its handler does nothing and is installed without
    // SA_RESTART, so the call fails with EINTR and Python looks at the pending interrupt.
    constexpr int WakeSignal = SIGURG;
    // The editor's own handlers, given back after every command.
    constexpr int EditorSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, WakeSignal};
    constexpr auto QuitPollInterval = std::chrono::milliseconds(50);

    void OnWakeSignal(int)
    {
    }

    struct FCommandState
    {
        std::mutex Mutex;
        std::condition_variable Ended;
        bool bRunning = false;
        // A command run from inside a script's call is part of the outer command.
        int32 Depth = 0;
        pthread_t Thread{};
        struct sigaction Saved[std::size(EditorSignals)] = {};
        std::thread QuitWatch;
    };

    FCommandState& State()
    {
        static FCommandState CommandState;
        return CommandState;
    }

    // Python's table needs a handler for SIGINT, or an interrupt (ours or a script's) has nothing to
    // raise; the process-level handler stays the editor's.
    void SetPythonInterruptHandler()
    {
        struct sigaction Editor = {};
        ::sigaction(SIGINT, nullptr, &Editor);
        try
        {
            py::module_ Signal = py::module_::import("signal");
            Signal.attr("signal")(SIGINT, Signal.attr("default_int_handler"));
        }
        catch (const std::exception&)
        {
            // Only the interpreter's main thread may set handlers; elsewhere interrupts stay off.
        }
        ::sigaction(SIGINT, &Editor, nullptr);
    }

    // An interrupt that arrived after its command ended must not hit the next one.
    void DropPendingInterrupt()
    {
        if (PyErr_CheckSignals() != 0)
        {
            PyErr_Clear();
        }
    }

    // A quit asked for by the editor (Ctrl-C, SIGTERM) while the command runs ends it, so the editor can
    // shut down. Commands that run after the quit was asked for (shut-down work) are left alone.
    void WatchForQuit()
    {
        FCommandState& Command = State();
        std::unique_lock Lock(Command.Mutex);
        while (Command.bRunning)
        {
            if (FEngineLoop::Get().IsQuitRequested())
            {
                Lock.unlock();
                PythonInterrupt::InterruptCommand();
                return;
            }
            Command.Ended.wait_for(Lock, QuitPollInterval);
        }
    }
}

namespace PythonInterrupt
{
    void Install()
    {
        struct sigaction Wake = {};
        Wake.sa_handler = &OnWakeSignal;
        sigemptyset(&Wake.sa_mask);
        ::sigaction(WakeSignal, &Wake, nullptr);
        SetPythonInterruptHandler();
    }

    void BeginCommand()
    {
        FCommandState& Command = State();
        if (Command.Depth++ > 0)
        {
            return;
        }
        DropPendingInterrupt();
        {
            std::lock_guard Lock(Command.Mutex);
            for (size_t Index = 0; Index < std::size(EditorSignals); ++Index)
            {
                ::sigaction(EditorSignals[Index], nullptr, &Command.Saved[Index]);
            }
            Command.Thread = ::pthread_self();
            Command.bRunning = true;
        }
        if (!FEngineLoop::Get().IsQuitRequested())
        {
            Command.QuitWatch = std::thread(&WatchForQuit);
        }
    }

    void EndCommand()
    {
        FCommandState& Command = State();
        if (--Command.Depth > 0)
        {
            return;
        }
        {
            std::lock_guard Lock(Command.Mutex);
            Command.bRunning = false;
        }
        Command.Ended.notify_all();
        if (Command.QuitWatch.joinable())
        {
            Command.QuitWatch.join();
        }
        DropPendingInterrupt();
        SetPythonInterruptHandler();
        for (size_t Index = 0; Index < std::size(EditorSignals); ++Index)
        {
            ::sigaction(EditorSignals[Index], &Command.Saved[Index], nullptr);
        }
    }

    void InterruptCommand()
    {
        FCommandState& Command = State();
        {
            std::lock_guard Lock(Command.Mutex);
            if (!Command.bRunning)
            {
                return;
            }
            PyErr_SetInterruptEx(SIGINT);
            ::pthread_kill(Command.Thread, WakeSignal);
        }
        // A signal tripped on another thread is seen by a busy main thread only once it gives up the
        // interpreter's lock; asking for the lock makes it do so at its next instruction. Taken outside
        // the mutex, which the game thread takes with the lock held when the command ends.
        const PyGILState_STATE Gil = PyGILState_Ensure();
        PyGILState_Release(Gil);
    }
}
