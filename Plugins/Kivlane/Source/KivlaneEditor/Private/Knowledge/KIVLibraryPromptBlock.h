#pragma once
// The text block about Kivlane Memory that heads what the agent runner adds to every agent request.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    // Begins with two line breaks; says whether the library has a corpus or packs, and how to use it.
    FString LibraryPromptBlock();
}
