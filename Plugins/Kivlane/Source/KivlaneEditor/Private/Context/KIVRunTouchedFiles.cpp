// Reading what a run touched, with the answer of each finished run kept by its folder and the size and
// modification time of its two inventories.
#include "Context/KIVRunTouchedFiles.h"

#include "Context/KIVCheckpointInventory.h"
#include "Core/Files/FileManager.h"
#include "Core/Text/Str.h"
#include "Core/Time/DateTime.h"
#include "Core/Time/Timespan.h"

#include <chrono>
#include <unordered_map>

namespace
{
    // File systems stamp writes with a coarse clock, so a rewrite within the same tick keeps the stamp
    // it had. An inventory written this recently is therefore read again next time, never trusted.
    constexpr double UnsettledSeconds = 0.1;

    struct FInventoryStamp
    {
        int64 Size = -1;
        int64 Ticks = 0;

        bool operator==(const FInventoryStamp&) const = default;
    };

    struct FCachedRun
    {
        FInventoryStamp Before;
        FInventoryStamp After;
        TArray<FKIVRunTouch> Touched;
    };

    std::unordered_map<FString, FCachedRun>& CachedRuns()
    {
        static std::unordered_map<FString, FCachedRun> Runs;
        return Runs;
    }

    // Size -1 for a missing file or a folder.
    FInventoryStamp InventoryStamp(const FString& Path)
    {
        const FFileStatData Stat = IFileManager::Get().GetStatData(Path);
        if (!Stat.bIsValid || Stat.bIsDirectory)
        {
            return FInventoryStamp();
        }
        return FInventoryStamp{Stat.FileSize, Stat.ModificationTime.GetTicks()};
    }

    // The file system stamps with the real clock; the editor's clock may be a test's manual one.
    FDateTime RealUtcNow()
    {
        const auto SinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        const int64 Ticks = std::chrono::duration_cast<std::chrono::duration<int64, std::ratio<1, 10'000'000>>>(SinceEpoch).count();
        return FDateTime(FDateTime::FromUnixTimestamp(0).GetTicks() + Ticks);
    }

    bool IsSettled(const FInventoryStamp& Stamp, const FDateTime& Now)
    {
        return Now - FDateTime(Stamp.Ticks) > FTimespan::FromSeconds(UnsettledSeconds);
    }

    TArray<FKIVRunTouch> ReadTouched(const FString& RunDir)
    {
        const FKIVCheckpointInventory Before = KIVEditor::ReadCheckpointInventory(RunDir + "/before.json");
        const FKIVCheckpointInventory After = KIVEditor::ReadCheckpointInventory(RunDir + "/after.json");
        TArray<FKIVRunTouch> Touched;
        for (const FKIVCheckpointInventory::FEntry& Entry : Before.Entries())
        {
            const FString* AfterStamp = After.Find(Entry.Key);
            if (!AfterStamp || !Str::EqualsIgnoreCase(Entry.Value, *AfterStamp))
            {
                Touched.push_back(FKIVRunTouch{Entry.Key, true, Entry.Value, AfterStamp ? *AfterStamp : FString()});
            }
        }
        for (const FKIVCheckpointInventory::FEntry& Entry : After.Entries())
        {
            if (!Before.Contains(Entry.Key))
            {
                Touched.push_back(FKIVRunTouch{Entry.Key, false, FString(), Entry.Value});
            }
        }
        return Touched;
    }
}

namespace KIVEditor
{
    bool ReadRunTouchedFiles(const FString& RunDir, TArray<FKIVRunTouch>& OutTouched)
    {
        const FInventoryStamp Before = InventoryStamp(RunDir + "/before.json");
        const FInventoryStamp After = InventoryStamp(RunDir + "/after.json");
        std::unordered_map<FString, FCachedRun>& Runs = CachedRuns();
        if (Before.Size < 0 || After.Size < 0)
        {
            Runs.erase(RunDir);
            return false;
        }
        const auto Cached = Runs.find(RunDir);
        if (Cached != Runs.end() && Cached->second.Before == Before && Cached->second.After == After)
        {
            OutTouched = Cached->second.Touched;
            return true;
        }
        OutTouched = ReadTouched(RunDir);
        const FDateTime Now = RealUtcNow();
        if (IsSettled(Before, Now) && IsSettled(After, Now))
        {
            Runs[RunDir] = FCachedRun{Before, After, OutTouched};
        }
        else
        {
            Runs.erase(RunDir);
        }
        return true;
    }
}
