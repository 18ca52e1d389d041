#pragma once
// The two ready-made first requests of an empty chat. Index 0 explores the project; any other index
// plans a feature.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    FString StarterTileTitle(int32 Index);
    FString StarterTileCaption(int32 Index);
    // The mode the tile selects and the request it writes into the composer.
    FString StarterTileMode(int32 Index);
    FString StarterTilePrompt(int32 Index);
}
