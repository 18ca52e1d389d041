#pragma once
// One thing the composer can mention with "@": an asset of the project or an actor of the open level.
// The same record is a catalogue entry, a menu match, a recorded target and a dropped item.
#include "Core/CoreTypes.h"

struct FKIVMentionTarget
{
    // The asset name or the actor label: what the user types after "@".
    FString Label;
    // The full object path of the asset, or the actor's path name.
    FString Path;
    // The short class name of the asset or actor.
    FString ClassName;
    bool bIsActor = false;
};
