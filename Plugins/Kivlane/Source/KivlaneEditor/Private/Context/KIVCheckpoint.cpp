/*
 * Takes a checkpoint of the project into a run folder. It builds the inventory of the files with
 * their total size, and decides from that size and the free disk space whether to copy at all. It
 * then copies each listed file under checkpoint/, and writes before.json only after every copy has
 * succeeded. A skip writes checkpoint-skipped.txt instead and still counts as success. after.json
 * is added later, only for runs that have a before.json, so a before.json marks a complete
 * checkpoint.
 */
#include "Context/KIVCheckpoint.h"

#include "Bridge/KIVPaths.h"
#include "Context/KIVCheckpointInventory.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"

namespace
{
    constexpr std::string_view TooLarge = "project larger than 3 GB: no checkpoint (use source control)";
    constexpr std::string_view NoRoom = "not enough free disk space for a checkpoint";
    constexpr std::string_view CopyFailed = "could not copy ";
    constexpr std::string_view InventoryFailed = "could not write the checkpoint inventory";

    // Nothing when the disk query fails, which CheckpointSkipReason reads as enough room.
    std::optional<uint64> FreeSpaceAt(const FString& Folder)
    {
        uint64 Total = 0;
        uint64 Free = 0;
        if (!IFileManager::Get().GetDiskTotalAndFreeSpace(Folder, Total, Free))
        {
            return std::nullopt;
        }
        return Free;
    }
}

namespace KIVEditor
{
    std::optional<FString> CheckpointSkipReason(int64 TotalBytes, std::optional<uint64> FreeBytes)
    {
        if (TotalBytes > CheckpointMaxProjectBytes)
        {
            return FString(TooLarge);
        }
        // The size cap is checked first, so TotalBytes is at most CheckpointMaxProjectBytes here
        // and adding the headroom cannot overflow. Example: a 2 GiB project on a disk with 2.5 GiB
        // free needs 3 GiB, so it is skipped.
        if (FreeBytes && *FreeBytes < static_cast<uint64>(TotalBytes + CheckpointFreeSpaceHeadroom))
        {
            return FString(NoRoom);
        }
        return std::nullopt;
    }

    bool CreateCheckpoint(const FString& RunFolder, FString& OutReason)
    {
        int64 Total = 0;
        const FKIVCheckpointInventory Inventory = BuildCheckpointInventory(&Total);
        if (const std::optional<FString> Skip = CheckpointSkipReason(Total, FreeSpaceAt(RunFolder)))
        {
            OutReason = *Skip;
            WriteFileAtomic(FPaths::Combine(RunFolder, "checkpoint-skipped.txt"), OutReason);
            return true;
        }
        const FString Project = ProjectDirFull();
        const FString Copies = FPaths::Combine(RunFolder, "checkpoint");
        for (const FKIVCheckpointInventory::FEntry& Entry : Inventory.Entries())
        {
            // Inventory keys are relative to the project folder and use '/', so the copy mirrors
            // the project layout under checkpoint/.
            const FString Target = Copies + "/" + Entry.Key;
            IFileManager::Get().MakeDirectory(FPaths::GetPath(Target), true);
            if (IFileManager::Get().Copy(Target, Project + "/" + Entry.Key, true, true) != COPY_OK)
            {
                // No checkpoint/ may stay without its before.json.
                IFileManager::Get().DeleteDirectory(Copies, false, true);
                OutReason = FString(CopyFailed) + Entry.Key;
                return false;
            }
        }
        if (!WriteCheckpointInventory(FPaths::Combine(RunFolder, "before.json"), Inventory))
        {
            OutReason = FString(InventoryFailed);
            return false;
        }
        OutReason.clear();
        return true;
    }

    void WriteCheckpointAfterInventory(const FString& RunFolder)
    {
        if (IFileManager::Get().FileExists(FPaths::Combine(RunFolder, "before.json")))
        {
            // Built from the project as it is now, with the same folders and stamp format as
            // before.json.
            WriteCheckpointInventory(FPaths::Combine(RunFolder, "after.json"), BuildCheckpointInventory());
        }
    }
}
