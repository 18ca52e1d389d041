#pragma once
// The memory packs updater: asks the live service for the signed index of published packs, downloads
// each new pack into the library's downloads folder (resuming interrupted downloads), checks its size
// and SHA-256 against the index and hands it to the library's install. One sync at a time; its status
// text always says the last step in the user's language. Game thread.
#include "Core/CoreTypes.h"

#include <unordered_map>

namespace KIVEditor
{
    // Starts a sync unless one runs; returns the status after the call. bNotify shows the start and the
    // end of the sync as editor notifications.
    FString CheckMemoryPacks(bool bNotify);
    FString MemoryPacksStatus();
    // The first check two minutes after start-up, then one every six hours.
    void StartMemoryPacks();
    void StopMemoryPacks();
    // Installed project id (lower case) → revision, from packs.json.
    std::unordered_map<FString, FString> InstalledMemoryPackRevisions();
    // Back to "not checked yet" with nothing running, for tests.
    void ResetMemoryPacks();
}
