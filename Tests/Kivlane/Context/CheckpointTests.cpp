/*
 * Tests the per-run checkpoint from end to end. Two limits decide whether a checkpoint is taken at
 * all: the project's size and the free disk space. When one is taken, the covered project folders
 * and the project file are copied into the run folder's checkpoint folder, and before.json records
 * a stamp for each file; the after-inventory then writes after.json with the same shape. The tests
 * also check what a skip or a failed copy leaves on disk. The FFileHooks test hooks set the free
 * disk space and make chosen reads fail. A sparse file gives a large project size without using
 * real disk.
 */
#include "CheckpointTestSupport.h"

#include "Core/Files/FileHooks.h"
#include "Core/Hooks/Hooks.h"

#include <unistd.h>

namespace
{
    // Both limits tested here are written in this unit: the 3 GiB project cap and the 1 GiB of
    // headroom.
    constexpr int64 GiB = 1'073'741'824;
}

class FKivCheckpoint : public FCheckpointTest
{
protected:
    FString NewRunDir()
    {
        // Every test that calls this uses the same fixed run folder. Passing true makes
        // MakeDirectory create the missing .kivlane/runs parents as well.
        const FString RunDir = Root + "/Project/.kivlane/runs/r";
        IFileManager::Get().MakeDirectory(RunDir, true);
        return RunDir;
    }
};

// Checks CheckpointSkipReason at its edges. Exactly 3 GiB passes, and one byte more is refused
// however much space is free. Free space must reach the total plus 1 GiB: 5,000 + 1 GiB passes and
// one byte less fails. An unknown free space (nullopt) never blocks.
TEST(KivCheckpointLimits, SkipsAbove3GiBAndWithoutAGiBOfHeadroom)
{
    struct FCase
    {
        int64 Total;
        std::optional<uint64> Free;
        const char* Reason;
    };
    // A small total keeps the size rule out of the way, so only the free-space rule decides the
    // last three rows.
    const int64 T = 5'000;
    const FCase Cases[] = {
        {3 * GiB, 10 * GiB, nullptr},
        {3 * GiB + 1, 100 * GiB, "project larger than 3 GB: no checkpoint (use source control)"},
        {T, static_cast<uint64>(T + GiB), nullptr},
        {T, static_cast<uint64>(T + GiB - 1), "not enough free disk space for a checkpoint"},
        {T, std::nullopt, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        const std::optional<FString> Reason = KIVEditor::CheckpointSkipReason(Case.Total, Case.Free);
        EXPECT_EQ(Reason.value_or("<none>"), Case.Reason ? Case.Reason : "<none>") << Case.Total;
    }
}

TEST_F(FKivCheckpoint, CopiesTheEditableFoldersAndTheProjectFileWithStamps)
{
    // Only the plugin's Source file is expected in the inventory; its Binaries, its Intermediate
    // and the Saved folder are not copied.
    Put("Plugins/Tools/Source/Tools.cpp", "plugin code");
    Put("Plugins/Tools/Binaries/Linux/libTools.so", "built");
    Put("Plugins/Tools/Intermediate/Build/x.o", "built");
    Put("Saved/Logs/TestGame.log", "not covered");
    const FString RunDir = NewRunDir();
    // Starts non-empty so the test shows that a successful checkpoint clears the reason.
    FString Reason = "stale";
    ASSERT_TRUE(KIVEditor::CreateCheckpoint(RunDir, Reason));
    EXPECT_EQ(Reason, "");
    const FKIVCheckpointInventory Before = KIVEditor::ReadCheckpointInventory(RunDir + "/before.json");
    // Keys come in folder order (Content, Config, Source, Plugins) with the .uproject last.
    EXPECT_EQ(Keys(Before), (TArray<FString>{"Content/Maps/Arena.umap", "Config/DefaultEngine.ini",
                                             "Source/TestGame/TestGame.cpp", "Plugins/Tools/Source/Tools.cpp",
                                             "TestGame.uproject"}));
    for (const FKIVCheckpointInventory::FEntry& Entry : Before.Entries())
    {
        // Each stored stamp equals the file's live stamp, and each copy matches its source byte
        // for byte.
        EXPECT_EQ(Entry.Value, KIVEditor::CurrentFileStamp(Entry.Key)) << Entry.Key;
        EXPECT_EQ(ReadFile(RunDir + "/checkpoint/" + Entry.Key), ReadFile(ProjectPath(Entry.Key))) << Entry.Key;
    }
    // The lookup ignores case, so a key spelled in mixed case still finds
    // Config/DefaultEngine.ini.
    const FString Stamp = *Before.Find("config/defaultengine.INI");
    // The ini text is 15 bytes. Put gave Arena +1 s and the ini +2 s after 2026-01-01, so the
    // stamp is "15:" followed by the ticks of 00:00:02.
    EXPECT_EQ(Stamp, Str::Printf("%d:%lld", 15, static_cast<long long>(FDateTime(2026, 1, 1, 0, 0, 2).GetTicks())))
        << "size and .NET ticks of the UTC modification time";
    EXPECT_FALSE(Exists(RunDir + "/checkpoint/Saved"));
    // after.json exists only once WriteCheckpointAfterInventory has run.
    EXPECT_FALSE(Exists(RunDir + "/after.json"));
    KIVEditor::WriteCheckpointAfterInventory(RunDir);
    // Nothing changed between the two inventories, so after.json lists the same keys.
    EXPECT_EQ(Keys(KIVEditor::ReadCheckpointInventory(RunDir + "/after.json")), Keys(Before));
}

TEST_F(FKivCheckpoint, AContentOnlyProjectHasNoSourceEntries)
{
    Remove("Source/TestGame/TestGame.cpp");
    std::filesystem::remove_all(ProjectPath("Source"));
    EXPECT_EQ(Keys(KIVEditor::BuildCheckpointInventory()),
              (TArray<FString>{"Content/Maps/Arena.umap", "Config/DefaultEngine.ini", "TestGame.uproject"}));
    // A folder and a missing file both get an empty stamp.
    EXPECT_EQ(KIVEditor::CurrentFileStamp("Source"), "") << "a folder has no stamp";
    EXPECT_EQ(KIVEditor::CurrentFileStamp("Content/Gone.uasset"), "");
}

TEST_F(FKivCheckpoint, TooLittleDiskSpaceSkipsWithTheReasonOnDisk)
{
    int64 Total = 0;
    // Total is the byte count the inventory reports. The free space set below is one byte short of
    // Total + 1 GiB.
    KIVEditor::BuildCheckpointInventory(&Total);
    FFileHooks& Hooks = StandIn::Hooks::Get<FFileHooks>();
    Hooks.bOverrideDiskSpace = true;
    Hooks.DiskTotalBytes = 100 * GiB;
    Hooks.DiskFreeBytes = static_cast<uint64>(Total + GiB - 1);
    const FString RunDir = NewRunDir();
    FString Reason;
    // A skip still returns true. Its reason goes to checkpoint-skipped.txt, and neither
    // before.json nor a checkpoint folder is made.
    EXPECT_TRUE(KIVEditor::CreateCheckpoint(RunDir, Reason));
    EXPECT_EQ(Reason, "not enough free disk space for a checkpoint");
    EXPECT_EQ(ReadFile(RunDir + "/checkpoint-skipped.txt"), Reason);
    EXPECT_FALSE(Exists(RunDir + "/before.json"));
    EXPECT_FALSE(Exists(RunDir + "/checkpoint"));
    // With no before.json, the after-inventory writes nothing.
    KIVEditor::WriteCheckpointAfterInventory(RunDir);
    EXPECT_FALSE(Exists(RunDir + "/after.json")) << "no before.json, no after.json";

    // With exactly Total + 1 GiB free, the same run folder now gets a checkpoint and the reason is
    // cleared.
    Hooks.DiskFreeBytes = static_cast<uint64>(Total + GiB);
    EXPECT_TRUE(KIVEditor::CreateCheckpoint(RunDir, Reason));
    EXPECT_EQ(Reason, "");
    EXPECT_TRUE(Exists(RunDir + "/before.json"));
}

TEST_F(FKivCheckpoint, AProjectAbove3GiBIsSkippedWithoutCopying)
{
    const FString Big = ProjectPath("Content/Big.uasset");
    WriteFile(Big, "");
    // Sparse: the size is real for the inventory and costs no disk.
    ASSERT_EQ(::truncate(Big.c_str(), 3 * GiB), 0);
    // The 3 GiB file together with the other project files pushes the total just past the cap.
    const FString RunDir = NewRunDir();
    FString Reason;
    EXPECT_TRUE(KIVEditor::CreateCheckpoint(RunDir, Reason));
    EXPECT_EQ(Reason, "project larger than 3 GB: no checkpoint (use source control)");
    EXPECT_TRUE(Exists(RunDir + "/checkpoint-skipped.txt"));
    EXPECT_FALSE(Exists(RunDir + "/checkpoint"));
}

// A read failure on one covered file makes CreateCheckpoint return false, with a reason naming the
// relative path. The partly filled checkpoint folder is removed, and no before.json is written.
TEST_F(FKivCheckpoint, ACopyFailurePartWayLeavesNoCheckpointFolder)
{
    StandIn::Hooks::Get<FFileHooks>().FailRead = [this](const FString& Path) {
        return Path == ProjectPath("Source/TestGame/TestGame.cpp");
    };
    const FString RunDir = NewRunDir();
    FString Reason;
    EXPECT_FALSE(KIVEditor::CreateCheckpoint(RunDir, Reason));
    EXPECT_EQ(Reason, "could not copy Source/TestGame/TestGame.cpp");
    EXPECT_FALSE(Exists(RunDir + "/checkpoint"));
    EXPECT_FALSE(Exists(RunDir + "/before.json"));
}
