#pragma once
// The asset index: one small JSON record per asset under /Game, keyed by object path (keys compare
// ignoring case), held in memory while the editor runs and stored as .kivlane/index/assets.json. Game
// thread only. Records are found through a key map kept beside the index, so change them through the
// functions below.
#include "Core/CoreTypes.h"
#include "Core/Text/CaseInsensitive.h"

class FJsonObject;
struct FAssetData;

namespace KIVEditor
{
    // Makes sure an index is held: the file's object, or an empty one when the file is missing or damaged.
    void LoadAssetIndex();
    // The held index (null before the first load).
    const TSharedPtr<FJsonObject>& CurrentAssetIndex();
    // Replaces the held index with an empty one (the rebuild).
    void ResetAssetIndex();
    // True only when the file was written and moved into place.
    bool SaveAssetIndex();
    FString AssetIndexPath();
    // The record under Key (any case), or null.
    TSharedPtr<FJsonObject> FindAssetRecord(const FString& Key);
    // Replaces the record under Key in place, or adds it at the end.
    void SetAssetRecord(const FString& Key, const TSharedPtr<FJsonObject>& Record);
    // Removes every record whose key is not in Keys; the number removed.
    int32 RemoveAssetRecordsNotIn(const TCaseInsensitiveSet& Keys);
    // Removes the records under Keys; the number removed.
    int32 RemoveAssetRecords(const TCaseInsensitiveSet& Keys);
    // True when the record was written, false when it was already current.
    bool UpdateAssetRecord(const FAssetData& Asset);
    // The package file's time stamp as ISO 8601 text; the minimum date for a package without a file.
    FString PackageFileTimeStamp(const FString& PackageName);
    // "/Game/A/B.B" -> "/A": the package path without a leading "/Game".
    FString AssetFolderOfKey(const FString& Key);
    // Changes whenever another index is held (a load of another file, the rebuild's reset).
    uint64 AssetIndexGeneration();
    // Changes whenever a key is added or removed through the functions above (or the index is replaced).
    uint64 AssetIndexKeysRevision();
    // The keys written or removed through the functions above since the last call, emptied by the call.
    TCaseInsensitiveSet TakeWrittenAssetKeys();
}
