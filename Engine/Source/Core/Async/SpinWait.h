#pragma once
// A short wait kept awake: a thread that expects work within microseconds checks for it instead of
// falling asleep, because on a busy or virtual machine waking a sleeping thread costs far more than
// the wait itself. Only for waits that are expected to end soon: the caller then sleeps as usual.
#include "Core/CoreTypes.h"

#include <chrono>

namespace SpinWait
{
    // Checks Done until it is true (returns true) or Budget has passed (returns false).
    bool Until(const TFunction<bool()>& Done, std::chrono::nanoseconds Budget);
}
