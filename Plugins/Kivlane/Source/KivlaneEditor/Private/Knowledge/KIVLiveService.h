#pragma once
// Where the maker's content service lives: its pages (user guide, service status) and its live content.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    // KIVLANE_LIVE_URL with one trailing "/" removed, else the built-in address; never ends in "/".
    FString LiveServiceBaseUrl();
}
