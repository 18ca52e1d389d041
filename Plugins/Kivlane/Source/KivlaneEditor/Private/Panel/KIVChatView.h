#pragma once
// The chat page of the panel body.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    // Width of the chat column for a panel this wide; a panel not laid out yet (0 or less) counts as wide.
    float ChatColumnWidth(double PanelWidth);
}
