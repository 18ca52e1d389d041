#pragma once
// The list of a project's checkpointed files with a "<size>:<ticks>" stamp each, keyed by the path
// relative to the project folder ('/' separators, compared without regard to case), in the order the
// files were found. before.json and after.json of a run folder hold one each.
#include "Core/CoreTypes.h"
#include "Context/KIVOrderedNameMap.h"

#include <span>
#include <string_view>

using FKIVCheckpointInventory = TKIVOrderedNameMap<FString>;

namespace KIVEditor
{
    // The project folders a checkpoint covers, in inventory order; the project file comes after them.
    std::span<const std::string_view> CheckpointFolders();
    // Build output inside project plug-ins (their Binaries and Intermediate folders) is left out: it is
    // rebuilt, and it would crowd real sources out of the size cap.
    bool IsCheckpointBuildOutput(std::string_view RelativePath);

    // Size and modification ticks (UTC, .NET ticks) as "%lld:%lld"; empty for a missing path or a folder.
    FString FileStampOf(const FString& AbsolutePath);
    FString CurrentFileStamp(const FString& RelativePath);
    // The size a stamp records; -1 for an empty or malformed stamp.
    int64 StampedFileSize(const FString& Stamp);
    // The project now; OutTotalBytes receives the sum of the sizes.
    FKIVCheckpointInventory BuildCheckpointInventory(int64* OutTotalBytes = nullptr);
    bool WriteCheckpointInventory(const FString& Path, const FKIVCheckpointInventory& Inventory);
    // Empty on any failure; members whose value is not a string are ignored.
    FKIVCheckpointInventory ReadCheckpointInventory(const FString& Path);
}
