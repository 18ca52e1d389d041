#pragma once
// Frames of the real clock for tests that wait on work the frame driver delivers (HTTP completions,
// tickers, game-thread tasks).
#include "Core/Ticker/EngineLoop.h"

#include <chrono>
#include <functional>
#include <thread>

namespace KivTest
{
    // Ticks frames until Done says so (true) or the time is up (false), in real seconds.
    inline bool PumpUntil(const std::function<bool()>& Done, double Seconds = 20.0)
    {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
        while (!Done())
        {
            if (std::chrono::steady_clock::now() > Deadline)
            {
                return false;
            }
            FEngineLoop::Get().Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
}
