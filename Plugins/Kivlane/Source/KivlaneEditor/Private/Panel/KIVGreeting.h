#pragma once
// The greeting at the top of an empty chat.
#include "Core/CoreTypes.h"

class FReply;

namespace KIVEditor
{
    // Width of the tagline for a panel this wide; a panel not laid out yet (0 or less) counts as wide.
    float GreetingTaglineWidth(double PanelWidth);
    // Opens the user guide of the content service in the system browser.
    FReply OpenUserGuide();
}
