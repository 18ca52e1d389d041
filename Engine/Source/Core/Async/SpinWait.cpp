#include "Core/Async/SpinWait.h"

#include <thread>

namespace SpinWait
{
    bool Until(const TFunction<bool()>& Done, std::chrono::nanoseconds Budget)
    {
        const auto Deadline = std::chrono::steady_clock::now() + Budget;
        while (!Done())
        {
            if (std::chrono::steady_clock::now() >= Deadline)
            {
                return false;
            }
            // On a machine with more busy threads than cores, the thread that would end this wait
            // may be queued behind this one: a bare spin would hold it off for the whole budget.
            std::this_thread::yield();
        }
        return true;
    }
}
