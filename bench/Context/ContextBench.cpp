// Speed goals of the run context: the checkpoint inventory of 100,000 files under 1 s; the line diff of
// two 4,000-line files under 40 ms; the Output Log capture under 1 µs per line with 8 threads logging.
#include "Context/KIVCheckpointInventory.h"
#include "Context/KIVLineDiff.h"
#include "Context/KIVOutputLogCapture.h"
#include "Core/Files/Paths.h"
#include "Core/Text/Str.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace
{
    // 100,000 small files in 100 folders under Content, made once per process.
    const FString& ProjectWith100kFiles()
    {
        static const FString Root = [] {
            const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "kiv-bench-inventory";
            std::filesystem::remove_all(Dir);
            for (int32 Folder = 0; Folder < 100; ++Folder)
            {
                const std::filesystem::path Sub = Dir / "Content" / ("F" + std::to_string(Folder));
                std::filesystem::create_directories(Sub);
                for (int32 File = 0; File < 1000; ++File)
                {
                    std::ofstream(Sub / ("A" + std::to_string(File) + ".uasset")) << File;
                }
            }
            std::ofstream(Dir / "Bench.uproject") << "{}";
            return Dir.string();
        }();
        return Root;
    }

    void CheckpointInventory100k(benchmark::State& State)
    {
        FPaths::SetProjectFilePath(ProjectWith100kFiles() + "/Bench.uproject");
        for (auto _ : State)
        {
            int64 Total = 0;
            benchmark::DoNotOptimize(KIVEditor::BuildCheckpointInventory(&Total));
        }
        FPaths::SetProjectFilePath(FString());
    }
    BENCHMARK(CheckpointInventory100k)->Unit(benchmark::kMillisecond);

    void LineDiff4000(benchmark::State& State)
    {
        TArray<FString> Earlier;
        TArray<FString> Later;
        for (int32 Line = 0; Line < 4000; ++Line)
        {
            Earlier.push_back(Str::Printf("Key%d=%d", Line, Line));
            // Every seventh line changed: a busy diff with a full-size alignment table.
            Later.push_back(Line % 7 == 0 ? Str::Printf("Key%d=changed", Line) : Earlier.back());
        }
        const FString A = Str::Join(Earlier, "\n");
        const FString B = Str::Join(Later, "\n");
        for (auto _ : State)
        {
            benchmark::DoNotOptimize(KIVEditor::BuildLineDiff(A, B, 4000));
        }
    }
    BENCHMARK(LineDiff4000)->Unit(benchmark::kMillisecond);

    FKIVOutputLogCapture& SharedCapture()
    {
        static FKIVOutputLogCapture Capture;
        return Capture;
    }

    void CaptureLine(benchmark::State& State)
    {
        const FName Category("LogBench");
        const FString Text = "LogBench: a typical line of about eighty characters, with a number 12345 in it.";
        for (auto _ : State)
        {
            SharedCapture().Serialize(Text.c_str(), ELogVerbosity::Log, Category);
        }
    }
    BENCHMARK(CaptureLine)->Threads(8)->UseRealTime();
}

BENCHMARK_MAIN();
