// Speed goal of the answers' inline Markdown: a 1 MB answer converted to rich text markup in under
// 10 ms, line by line as the message blocks call it, and as one long line (the searches for closing
// markers must not make it quadratic).
#include "Core/Text/Str.h"
#include "Panel/KIVInlineMarkdown.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr size_t AnswerBytes = 1 << 20;

    // Lines an agent writes: bold names, code spans, italics, stars in arithmetic, snake_case tool
    // names and characters that must be escaped.
    const char* const AnswerLines[] = {
        "I added **BP_DoorTrigger** with a `BoxComponent` and bound `OnComponentBeginOverlap` to *OpenDoor*.",
        "- Set `Speed` to 2 * 3 * 4 so the door opens in <0.5 s & closes \"smoothly\".",
        "Called kiv_blueprint_graph and kiv_asset_search; **all 3 checks** passed, see `Saved/Logs`.",
        "The *Health* variable is now **replicated** (`RepNotify`), and a*b*c stays as written.",
    };

    FString MakeAnswer(const char* Separator)
    {
        FString Answer;
        Answer.reserve(AnswerBytes + 256);
        for (size_t Index = 0; Answer.size() < AnswerBytes; ++Index)
        {
            Answer += AnswerLines[Index % std::size(AnswerLines)];
            Answer += Separator;
        }
        return Answer;
    }

    void BM_InlineMarkdownOneMegabyteByLine(benchmark::State& State)
    {
        const TArray<FString> Lines = Str::ParseIntoArrayLines(MakeAnswer("\n"), false);
        for (auto _ : State)
        {
            size_t Bytes = 0;
            for (const FString& Line : Lines)
            {
                Bytes += KIVEditor::InlineMarkdownToRichText(Line).size();
            }
            benchmark::DoNotOptimize(Bytes);
        }
        State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(AnswerBytes));
    }
    BENCHMARK(BM_InlineMarkdownOneMegabyteByLine)->Unit(benchmark::kMillisecond);

    void BM_InlineMarkdownOneMegabyteLine(benchmark::State& State)
    {
        const FString Answer = MakeAnswer(" ");
        for (auto _ : State)
        {
            benchmark::DoNotOptimize(KIVEditor::InlineMarkdownToRichText(Answer));
        }
        State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Answer.size()));
    }
    BENCHMARK(BM_InlineMarkdownOneMegabyteLine)->Unit(benchmark::kMillisecond);
}
