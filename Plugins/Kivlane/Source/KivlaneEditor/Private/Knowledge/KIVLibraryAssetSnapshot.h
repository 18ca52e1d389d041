#pragma once
// The library asset snapshot: the structure of one asset as JSON for Kivlane Memory, and an asset's
// Asset Registry tags without loading it. Read-only: an asset is loaded if needed, never compiled,
// changed or saved; secret-looking values are redacted at any depth. Game thread.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    // Indented JSON text; {"schema", "runtimeVerified", "error"} when the path is refused or nothing loads.
    FString BuildLibraryAssetSnapshot(const FString& AssetPath);
    // Indented JSON object of tag → value; empty when the path is refused or the asset is not registered.
    FString BuildLibraryAssetTags(const FString& ObjectPath);
}
