#pragma once
// How long something took, as every time of the conversation view shows it.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    // "%.1fs" under a minute, else "%d:%02d" in whole minutes (no hour field). The value is rounded to
    // its one decimal before the form is chosen, so 59.96 s reads "1:00", never "60.0s". A negative
    // value counts as 0.
    FString DurationText(double Seconds);
}
