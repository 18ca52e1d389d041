#pragma once
// The colour of a task's end state, as the status line and the navigation show it.
#include "Core/CoreTypes.h"

struct FLinearColor;

namespace KIVEditor
{
    // 0 running, 1 completed, 2 failed, 3 ended otherwise, 4 and above stopped.
    FLinearColor EndStateColor(uint8 EndState);
}
