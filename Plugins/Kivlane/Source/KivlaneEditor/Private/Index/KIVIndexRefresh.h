#pragma once
// The synchronous refresh of the asset index that a search, the project map and the Blueprint tools
// need before they read it, and the Blueprint graph summaries (members, node titles, comments and
// links to other Blueprints) made on request. Game thread only; assets load synchronously.
#include "Core/CoreTypes.h"

class FJsonObject;
class UBlueprint;
class UObject;

namespace KIVEditor
{
    // Every record under /Game brought up to date; out-of-date Blueprints under Folder (a text prefix of
    // the package name; empty: none) summarised, at most 50 per call, the rest counted as pending.
    // The index must be loaded. The save's result when anything changed, true otherwise.
    bool RefreshAssetIndex(const FString& Folder, bool bLinksRequired, int32& OutChanged, int32& OutGraphsIndexed,
                           int32& OutGraphsPending);
    // Loads, refreshes with links required, and returns the index; null when the refresh failed to save.
    TSharedPtr<FJsonObject> RefreshAndGetAssetIndex(const FString& Folder, int32& OutGraphsIndexed,
                                                    int32& OutGraphsPending);
    // Writes the Blueprint's record with a fresh summary into the index. Does not save.
    void IndexBlueprintGraphs(const UBlueprint* Blueprint);
    void SummarizeBlueprintGraphs(const UBlueprint* Blueprint, const TSharedPtr<FJsonObject>& Record);
    // After a tool changed the Blueprint: its record summarised again, its search document dropped, saved.
    void UpdateIndexAfterBlueprintEdit(const UBlueprint* Blueprint);
    // After a tool touched any asset: a Blueprint as above, another asset's record brought up to date.
    void RefreshIndexedAsset(const UObject* Asset);
}
