#pragma once
// The background pass that keeps the asset index and its vectors current: it waits a few seconds
// after asset events, then walks every asset under /Game in slices of about 6 ms a quarter second
// apart, records first, then vectors. It waits while a play session runs or the Asset Registry is
// still listing assets. Game thread only.
#include "Core/CoreTypes.h"
#include "Core/Time/DateTime.h"

// What the assistant panel shows of the pass.
struct FKIVAssetIndexStatus
{
    // "waiting", "scanning", "meaning", "paused" or "ready".
    FString State = "waiting";
    int32 Done = 0;
    int32 Total = 0;
    int32 Records = 0;
    int32 Blueprints = 0;
    int32 GraphsIndexed = 0;
    int32 Vectors = 0;
    bool bSemanticAvailable = false;
    bool bPlayInEditor = false;
    // Local time of the last finish; zero before the first.
    FDateTime LastReady;
};

namespace KIVEditor
{
    void StartAssetIndex();
    void StopAssetIndex();
    FKIVAssetIndexStatus GetAssetIndexStatus();
    // The keyword pass ("scanning") or the semantic pass ("meaning") is running.
    bool IsIndexBuilding(const FKIVAssetIndexStatus& Status);
    bool IsAssetIndexPaused();
    void SetAssetIndexPaused(bool bPaused);
    // Forgets the index and the vectors, deletes both files, and scans again from nothing.
    void RebuildAssetIndex();
    // One slice of work; always true (the ticker keeps running).
    bool TickAssetIndex();
}
