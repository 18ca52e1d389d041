#pragma once
// What a plan card names its plan by.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    // The first line with text once its "#" marks and "**" are gone, at most 90 characters.
    FString PlanTitle(const FString& PlanText);
}
