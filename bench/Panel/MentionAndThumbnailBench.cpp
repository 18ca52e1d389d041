// Speed goals of the composer: matching a typed "@" query against a cached catalogue of 50,000
// assets and 3,000 actors in under 3 ms per keystroke, and the thumbnail of a 4K PNG in under 30 ms.
#include "Core/Files/FileHelper.h"
#include "Core/Images/ImageUtils.h"
#include "Core/Text/Str.h"
#include "Panel/KIVImageThumbnail.h"
#include "Panel/KIVMentionMatching.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
    // Names as a project has them: prefixes by kind, folders of similar names, actor labels with numbers.
    TArray<FKIVMentionTarget> MakeCatalogue()
    {
        const char* const Kinds[] = {"SM_", "T_", "M_", "MI_", "BP_", "Lvl_", "SK_", "A_"};
        const char* const Words[] = {"Rock", "Crate", "Door", "Light", "Arena", "Tree", "Wall", "Barrel", "Lamp", "Floor"};
        TArray<FKIVMentionTarget> Catalogue;
        for (int32 Index = 0; Index < 50000; ++Index)
        {
            const FString Name = Str::Printf("%s%s_%s_%05d", Kinds[Index % 8], Words[Index % 10], Words[(Index / 10) % 10], Index);
            Catalogue.push_back({Name, "/Game/Content/" + Name + "." + Name, "StaticMesh", false});
        }
        for (int32 Index = 0; Index < 3000; ++Index)
        {
            const FString Label = Str::Printf("%s%d", Words[Index % 10], Index);
            Catalogue.push_back({Label, "/Game/Maps/Main.Main:PersistentLevel." + Label, "StaticMeshActor", true});
        }
        KIVEditor::SortMentionCatalogue(Catalogue);
        return Catalogue;
    }

    // Every prefix of a typed word, one per keystroke: short ones fill the cap at once, long ones
    // walk the whole catalogue for inner matches.
    void BM_MentionMatchingPerKeystroke(benchmark::State& State)
    {
        const TArray<FKIVMentionTarget> Catalogue = MakeCatalogue();
        const FString Typed = "Light_Arena_0";
        TArray<FKIVMentionTarget> Matches;
        int64 Keystrokes = 0;
        for (auto _ : State)
        {
            for (int32 Length = 0; Length <= Str::Len(Typed); ++Length)
            {
                KIVEditor::MatchMentions(Catalogue, Str::Left(Typed, Length), Matches);
                benchmark::DoNotOptimize(Matches.data());
                ++Keystrokes;
            }
        }
        State.counters["per keystroke"] = benchmark::Counter(double(Keystrokes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    BENCHMARK(BM_MentionMatchingPerKeystroke)->Unit(benchmark::kMillisecond);

    // The worst keystroke: a query found nowhere, so every label is searched in full.
    void BM_MentionMatchingNoMatch(benchmark::State& State)
    {
        const TArray<FKIVMentionTarget> Catalogue = MakeCatalogue();
        TArray<FKIVMentionTarget> Matches;
        for (auto _ : State)
        {
            KIVEditor::MatchMentions(Catalogue, "Zeppelin", Matches);
            benchmark::DoNotOptimize(Matches.data());
        }
    }
    BENCHMARK(BM_MentionMatchingNoMatch)->Unit(benchmark::kMillisecond);

    // A 3840 x 2160 screenshot-like PNG (a gradient, as photos do not compress to nothing).
    void BM_ThumbnailOf4KPng(benchmark::State& State)
    {
        constexpr int32 Width = 3840;
        constexpr int32 Height = 2160;
        TArray<FColor> Pixels(size_t(Width) * Height);
        for (int32 Y = 0; Y < Height; ++Y)
        {
            for (int32 X = 0; X < Width; ++X)
            {
                Pixels[size_t(Y) * Width + X] = FColor(uint8(X * 255 / Width), uint8(Y * 255 / Height), uint8((X ^ Y) & 0xFF));
            }
        }
        TArray<uint8> Png;
        FImageUtils::PNGCompressImageArray(Width, Height, Pixels, Png);
        const FString Path = (std::filesystem::temp_directory_path() / "kiv-bench-4k.png").string();
        FFileHelper::SaveArrayToFile(Png, Path);
        for (auto _ : State)
        {
            const FKIVImageThumbnail Thumbnail = KIVEditor::MakeImageThumbnail(Path);
            benchmark::DoNotOptimize(Thumbnail.Brush.get());
        }
        std::filesystem::remove(Path);
    }
    BENCHMARK(BM_ThumbnailOf4KPng)->Unit(benchmark::kMillisecond);
}
