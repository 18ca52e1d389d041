// The changes list's speed goal: refreshing it over 1,000 changed files across 20 agent runs (their
// checkpoint inventories read, the files compared, the keep decisions applied, the rows rebuilt) under
// 30 ms. The collection alone is timed too, to show how the refresh splits.
#include "PanelBenchProject.h"

#include "Context/KIVCheckpoint.h"
#include "Context/KIVCheckpointChange.h"
#include "Core/Files/FileHelper.h"

namespace
{
    constexpr int32 Runs = 20;
    constexpr int32 FilesPerRun = 50;

    FString ProjectFile(int32 Index)
    {
        return KIVEditor::ProjectDirFull() + Str::Printf("/Content/Bench/Data%04d.txt", Index);
    }

    // Each run changes its own 50 files between its checkpoint and its after-inventory.
    struct FChangedProject : FPanelBenchProject
    {
        FChangedProject() : FPanelBenchProject("kiv-bench-changes-list", Runs, [](int32) { return TArray<FString>(); })
        {
            for (int32 Index = 0; Index < Runs * FilesPerRun; ++Index)
            {
                FFileHelper::SaveStringToFile(FString("v0"), ProjectFile(Index));
            }
            for (int32 Run = 0; Run < Runs; ++Run)
            {
                const FString RunDir = KIVEditor::ProjectDataDir("runs/" + Conversation.turns[Run].run);
                FString Reason;
                KIVEditor::CreateCheckpoint(RunDir, Reason);
                for (int32 File = Run * FilesPerRun; File < (Run + 1) * FilesPerRun; ++File)
                {
                    FFileHelper::SaveStringToFile(Str::Printf("changed by run %d", Run), ProjectFile(File));
                }
                KIVEditor::WriteCheckpointAfterInventory(RunDir);
            }
        }
    };

    void RefreshChanges(benchmark::State& State)
    {
        const FChangedProject Project;
        TSharedRef<SKIVPanel> Panel = SNew(SKIVPanel);
        Panel->OpenConversation(Project.Conversation.id);
        Panel->bChangesOpen = true;
        Panel->RefreshChanges();
        if (Panel->ListedChanges.size() != size_t(Runs * FilesPerRun))
        {
            State.SkipWithError(Str::Printf("%d changes listed", int32(Panel->ListedChanges.size())).c_str());
            return;
        }
        for (auto _ : State)
        {
            Panel->RefreshChanges();
        }
    }

    // The collection alone (inventories read, files compared), without the list's rows.
    void CollectChanges(benchmark::State& State)
    {
        const FChangedProject Project;
        TSharedRef<SKIVPanel> Panel = SNew(SKIVPanel);
        Panel->OpenConversation(Project.Conversation.id);
        for (auto _ : State)
        {
            benchmark::DoNotOptimize(KIVEditor::CollectCheckpointChanges(Panel->ConversationRunDirs()));
        }
    }
}

BENCHMARK(RefreshChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(CollectChanges)->Unit(benchmark::kMillisecond);
