#pragma once
// The copy of the project's editable files taken into a run folder before an agent task may change the
// project (checkpoint/ and before.json), and the inventory written when the task ends (after.json).
// Projects above 3 GiB, and disks without room for the copy and 1 GiB more, are skipped, not failed.
#include "Core/CoreTypes.h"

#include <optional>

namespace KIVEditor
{
    inline constexpr int64 CheckpointMaxProjectBytes = 3'221'225'472;
    inline constexpr int64 CheckpointFreeSpaceHeadroom = 1'073'741'824;

    // Why a project of TotalBytes gets no checkpoint with FreeBytes free (unknown: assume room), or
    // nothing when it gets one.
    std::optional<FString> CheckpointSkipReason(int64 TotalBytes, std::optional<uint64> FreeBytes);

    // True with an empty reason: taken. True with a reason: skipped (checkpoint-skipped.txt written).
    // False: failed; the task must not start.
    bool CreateCheckpoint(const FString& RunFolder, FString& OutReason);
    // Writes after.json when the run has a before.json; nothing otherwise.
    void WriteCheckpointAfterInventory(const FString& RunFolder);
}
