// Speed goals of project knowledge: a full index of 10,000 assets under 2 s; kiv_index_search p50 under
// 2 ms at 10,000 assets (an unchanged project; the search after an addition is measured beside it); a query embedded under 50 µs with a table the size of the shipped one (30,522 ×
// 256); a code-examples search over 20,000 source files under 1.5 s.
#include "Bridge/KIVPaths.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Index/KIVAssetIndex.h"
#include "Index/KIVIndexPass.h"
#include "Index/KIVIndexRefresh.h"
#include "Index/KIVIndexSearch.h"
#include "Index/KIVSemanticModel.h"
#include "Knowledge/KIVCodeExampleFiles.h"
#include "Knowledge/KIVCodeExamples.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Curves/CurveBase.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace
{
    const char* const Words[] = {"Enemy", "Door", "Player", "Health", "Chest", "Weapon", "Light", "Trigger", "Menu", "Spawner"};

    std::filesystem::path BenchRoot(const char* Name)
    {
        return std::filesystem::temp_directory_path() / Name;
    }

    // A project whose registry holds 10,000 in-memory assets, made once per process.
    void ProjectWith10kAssets()
    {
        static const bool bMade = [] {
            const std::filesystem::path Dir = BenchRoot("kiv-bench-index");
            std::filesystem::remove_all(Dir);
            std::filesystem::create_directories(Dir / "Content");
            std::ofstream(Dir / "Bench.uproject") << "{}";
            FPaths::SetProjectFilePath((Dir / "Bench.uproject").string());
            for (int32 I = 0; I < 10000; ++I)
            {
                const FString Name = Str::Printf("C_%s%s%d", Words[I % 10], Words[(I / 10) % 10], I);
                const FString Package = Str::Printf("/Game/F%d/", I % 50) + Name;
                UObject* Asset = NewObject<UCurveFloat>(CreatePackage(Package), UCurveFloat::StaticClass(), FName(Name),
                                                        RF_Public | RF_Standalone);
                IAssetRegistry::Get().AssetCreated(Asset);
            }
            return true;
        }();
        (void)bMade;
    }

    void FullIndex10k(benchmark::State& State)
    {
        ProjectWith10kAssets();
        for (auto _ : State)
        {
            KIVEditor::RebuildAssetIndex();
            KIVEditor::LoadAssetIndex();
            int32 Changed = 0;
            int32 Indexed = 0;
            int32 Pending = 0;
            KIVEditor::RefreshAssetIndex(FString(), false, Changed, Indexed, Pending);
            benchmark::DoNotOptimize(Changed);
        }
    }
    BENCHMARK(FullIndex10k)->Unit(benchmark::kMillisecond)->Iterations(3);

    void IndexSearch10k(benchmark::State& State)
    {
        ProjectWith10kAssets();
        const TSharedPtr<FJsonObject> Arguments = KIVEditor::ParseJsonObject(R"({"query": "enemies near the door"})");
        KIVEditor::HandleIndexSearch(Arguments);
        for (auto _ : State)
        {
            benchmark::DoNotOptimize(KIVEditor::HandleIndexSearch(Arguments));
        }
    }
    BENCHMARK(IndexSearch10k)->Unit(benchmark::kMillisecond)->ComputeStatistics("p50", [](const std::vector<double>& V) {
        std::vector<double> Sorted = V;
        std::sort(Sorted.begin(), Sorted.end());
        return Sorted[Sorted.size() / 2];
    })->Repetitions(5)->ReportAggregatesOnly(true);

    // One asset added since the last search: the next search brings in that package's record and
    // search document only, and saves the index file (the save is most of the figure).
    void IndexSearchAfterAnAddition10k(benchmark::State& State)
    {
        ProjectWith10kAssets();
        const TSharedPtr<FJsonObject> Arguments = KIVEditor::ParseJsonObject(R"({"query": "enemies near the door"})");
        KIVEditor::HandleIndexSearch(Arguments);
        static int32 Added = 0;
        for (auto _ : State)
        {
            State.PauseTiming();
            const FString Name = Str::Printf("C_LateDoor%d", Added++);
            UObject* Asset = NewObject<UCurveFloat>(CreatePackage("/Game/Late/" + Name), UCurveFloat::StaticClass(),
                                                    FName(Name), RF_Public | RF_Standalone);
            IAssetRegistry::Get().AssetCreated(Asset);
            State.ResumeTiming();
            benchmark::DoNotOptimize(KIVEditor::HandleIndexSearch(Arguments));
        }
    }
    BENCHMARK(IndexSearchAfterAnAddition10k)->Unit(benchmark::kMillisecond)->Iterations(20);

    // A table of the shipped size with random rows; the vocabulary holds common words and numbered pieces.
    void ModelOfShippedSize()
    {
        static const bool bMade = [] {
            const std::filesystem::path Dir = BenchRoot("kiv-bench-model");
            std::filesystem::create_directories(Dir);
            constexpr uint32 Rows = 30522;
            constexpr uint32 Dims = 256;
            std::ofstream Vocabulary(Dir / "vocab.txt", std::ios::binary);
            const char* const Known[] = {"[UNK]", "enemy", "door", "near", "open", "zombie", "##s"};
            for (uint32 Row = 0; Row < Rows; ++Row)
            {
                Vocabulary << (Row < std::size(Known) ? FString(Known[Row]) : "w" + std::to_string(Row)) << "\n";
            }
            std::ofstream Table(Dir / "kiv-minilm-static.bin", std::ios::binary);
            auto Put = [&Table](uint32 Value) { Table.write(reinterpret_cast<const char*>(&Value), 4); };
            Table.write("KIVE", 4);
            Put(1);
            Put(Rows);
            Put(Dims);
            std::mt19937 Random(7);
            std::vector<char> Components(Dims);
            for (uint32 Row = 0; Row < Rows; ++Row)
            {
                const float Scale = 0.01f;
                Table.write(reinterpret_cast<const char*>(&Scale), 4);
                for (char& Component : Components)
                {
                    Component = static_cast<char>(static_cast<int32>(Random() % 255) - 127);
                }
                Table.write(Components.data(), Dims);
            }
            KIVEditor::SetSemanticModelDirOverride(Dir.string());
            return true;
        }();
        (void)bMade;
    }

    void EmbedQuery(benchmark::State& State)
    {
        ModelOfShippedSize();
        TArray<float> Vector;
        KIVEditor::EmbedText("open the zombie doors", Vector);
        for (auto _ : State)
        {
            benchmark::DoNotOptimize(KIVEditor::EmbedText("open the zombie doors near enemy", Vector));
        }
    }
    BENCHMARK(EmbedQuery)->Unit(benchmark::kMicrosecond);

    // 20,000 small source files in 200 folders; only the last calls the symbol, so every file is read.
    void CodeExamples20k(benchmark::State& State)
    {
        static const std::filesystem::path Dir = [] {
            const std::filesystem::path Root = BenchRoot("kiv-bench-code");
            std::filesystem::remove_all(Root);
            for (int32 Folder = 0; Folder < 200; ++Folder)
            {
                const std::filesystem::path Sub = Root / "Source" / ("Module" + std::to_string(Folder));
                std::filesystem::create_directories(Sub);
                for (int32 File = 0; File < 100; ++File)
                {
                    std::ofstream(Sub / ("File" + std::to_string(File) + ".cpp"))
                        << "void F()\n{\n\tDoWork();\n" << ((Folder == 199 && File == 99) ? "\tHelper->SpawnThing(1);\n" : "") << "}\n";
                }
            }
            return Root;
        }();
        KIVEditor::SetCodeExampleRootsForTest({{"Project", Dir.string()}});
        const TSharedPtr<FJsonObject> Arguments = KIVEditor::ParseJsonObject(R"({"symbol": "SpawnThing", "limit": 30, "maxPerFile": 1})");
        for (auto _ : State)
        {
            benchmark::DoNotOptimize(KIVEditor::ExecuteCodeExamplesTool("kiv_code_examples", Arguments));
        }
        KIVEditor::SetCodeExampleRootsForTest({});
    }
    BENCHMARK(CodeExamples20k)->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK_MAIN();
