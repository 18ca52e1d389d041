#pragma once
// Protected mode: a per-project switch in bridge.json that turns off every route to unrestricted
// execution. The services module asks it before running an agent's Python.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    // Read once per project and kept: a change of bridge.json takes effect at the next editor start.
    bool IsProtectedMode();
}
