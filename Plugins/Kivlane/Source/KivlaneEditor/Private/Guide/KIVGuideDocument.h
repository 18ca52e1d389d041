#pragma once
// The documentation the agent wrote, taken out of its answer.
#include "Core/CoreTypes.h"

namespace KIVGuide
{
    // From the answer's first "# " line to its end (or the whole answer when it has no such line but
    // has a "## " line and at least 300 characters), without trailing empty lines or an unmatched
    // closing code fence; empty when the answer holds no document.
    FString ExtractGuide(const FString& Answer);
}
