/*
 * Picks a theme colour per end-state index; 2 and 3 share one, and 4 or more share a fallback.
 */
#include "Panel/KIVEndStateColor.h"

#include "Core/Math/Color.h"
#include "Panel/KIVTheme.h"

namespace KIVEditor
{
    FLinearColor EndStateColor(uint8 EndState)
    {
        static const char* const Hex[] = {"FF4D5E", "3DD68C", "FFB224", "FFB224"};
        return ThemeColor(EndState < 4 ? Hex[EndState] : "6E6E78");
    }
}
