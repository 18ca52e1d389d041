#pragma once
// What changed for the asset index since it was last brought up to date: the packages named by the
// Asset Registry's added, removed, renamed and updated events, by package saves, and by index writes
// other than the refresh's own. With it the synchronous refresh revisits only those packages instead of
// reading every asset's file time stamp. A registry rescan, another index being held, or members
// added to the index object directly ask for the full walk again. Game thread only.
#include "Core/CoreTypes.h"
#include "Core/Text/CaseInsensitive.h"

namespace KIVEditor
{
    // Starts listening (once). Until a full walk after the start, every refresh walks the whole registry.
    void WatchAssetChanges();
    // Stops listening; the next refresh walks the whole registry.
    void StopWatchingAssetChanges();
    // Moves the changed package names out; false when only a full walk can tell what changed.
    bool TakeChangedAssetPackages(TCaseInsensitiveSet& OutPackages);
    // After a refresh that took the changes: the held index matches the registry as of now.
    void NoteAssetIndexInSync(bool bFullWalk);
}
