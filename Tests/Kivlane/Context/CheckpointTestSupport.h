#pragma once
// A project with files in the checkpointed folders and run folders made like the runner makes them:
// checkpoint before, edits, after-inventory at the end.
#include "ContextTestSupport.h"

#include "Context/KIVCheckpoint.h"
#include "Context/KIVCheckpointInventory.h"
#include "Core/Files/FileManager.h"
#include "Core/Time/DateTime.h"

#include <functional>

class FCheckpointTest : public FContextTest
{
protected:
    void SetUp() override
    {
        FContextTest::SetUp();
        Put("Content/Maps/Arena.umap", "arena");
        Put("Config/DefaultEngine.ini", "[A]\nx=1\ny=2\nz=3");
        Put("Source/TestGame/TestGame.cpp", "int main() {}");
    }

    // Writes a project file with a modification time later than any before, so every write changes
    // its stamp even on a file system with coarse times.
    void Put(const FString& Relative, const FString& Text)
    {
        WriteFile(ProjectPath(Relative), Text);
        NextTime = NextTime + FTimespan::FromSeconds(1.0);
        IFileManager::Get().SetTimeStamp(ProjectPath(Relative), NextTime);
    }

    void Remove(const FString& Relative) { IFileManager::Get().Delete(ProjectPath(Relative)); }

    // One agent task: checkpoint, the task's edits, after-inventory. The run folder's path.
    FString RunTask(const std::function<void()>& Edits)
    {
        const FString RunDir = Root + "/Project/.kivlane/runs/run-" + std::to_string(RunCount++);
        IFileManager::Get().MakeDirectory(RunDir, true);
        FString Reason;
        EXPECT_TRUE(KIVEditor::CreateCheckpoint(RunDir, Reason));
        EXPECT_EQ(Reason, "");
        Edits();
        KIVEditor::WriteCheckpointAfterInventory(RunDir);
        return RunDir;
    }

    static TArray<FString> Keys(const FKIVCheckpointInventory& Inventory)
    {
        TArray<FString> Paths;
        for (const FKIVCheckpointInventory::FEntry& Entry : Inventory.Entries())
        {
            Paths.push_back(Entry.Key);
        }
        return Paths;
    }

    FDateTime NextTime = FDateTime(2026, 1, 1);
    int32 RunCount = 0;
};
