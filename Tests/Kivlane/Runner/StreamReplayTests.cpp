#include "RunnerTestSupport.h"

#include "Runner/KIVRunEventGate.h"

namespace
{
    using KIVRunnerTest::FRunnerTest;

    struct FReplay
    {
        const char* Provider;
        const char* Stream;
        const char* ExpectedLog;
    };

    void PrintTo(const FReplay& Replay, std::ostream* Out)
    {
        *Out << Replay.Stream;
    }

    class FStreamReplay : public FRunnerTest, public testing::WithParamInterface<FReplay>
    {
    };

    // A recorded stream of each program, in its current format, replays into the expected log. The
    // clock moves a quarter second per line so the recorded durations are fixed.
    TEST_P(FStreamReplay, ReplaysARecordedStreamIntoTheExpectedEventLog)
    {
        const FReplay& Replay = GetParam();
        FKIVRunEventGate Gate;
        Gate.RunId = "0f8e2d4c-6b1a-4f3e-9d2c-7a5b3c1e9f00";
        Gate.RunFolder = (TempDir / "runs" / Gate.RunId).string();
        Gate.BeginPhase({Replay.Provider, true, "", false, ""});
        FKIVStreamState State(Replay.Provider, (TempDir / "results").string());

        TArray<FKIVRunEvent> Timeline;
        for (const std::string& Line : KIVRunnerTest::ReadLines(KIVRunnerTest::DataFile(Replay.Stream)))
        {
            FClock::Get().Advance(0.25);
            TArray<FKIVRunEvent> Parsed;
            const EKIVEventSource Source = State.ParseStreamLine(Line, Parsed);
            for (const FKIVRunEvent& Event : Parsed)
            {
                Gate.Emit(Event, Timeline, Source);
            }
        }

        EXPECT_EQ(KIVRunnerTest::ReadFile(Gate.EventLogPath().c_str()),
                  KIVRunnerTest::ReadFile(KIVRunnerTest::DataFile(Replay.ExpectedLog)));
        EXPECT_TRUE(Gate.bLastDoneOk);
        EXPECT_FALSE(Gate.SessionId.empty());
        EXPECT_FALSE(Gate.FinalText.empty());
    }

    INSTANTIATE_TEST_SUITE_P(Programs, FStreamReplay,
                             testing::Values(FReplay{"claude", "claude-stream.jsonl", "claude-events.jsonl"},
                                             FReplay{"codex", "codex-stream.jsonl", "codex-events.jsonl"},
                                             FReplay{"gemini", "gemini-stream.jsonl", "gemini-events.jsonl"}),
                             [](const testing::TestParamInfo<FReplay>& Info) { return std::string(Info.param.Provider); });

    // Recorded from the released programs of the agent peer test, driven by the runner against the
    // editor's bridge: Claude Code's tool search before the MCP call, Codex's MCP call from its code
    // mode, Gemini's mcp_<server>_<tool> names.
    INSTANTIATE_TEST_SUITE_P(Released, FStreamReplay,
                             testing::Values(FReplay{"claude", "claude-peer-stream.jsonl", "claude-peer-events.jsonl"},
                                             FReplay{"codex", "codex-peer-stream.jsonl", "codex-peer-events.jsonl"},
                                             FReplay{"gemini", "gemini-peer-stream.jsonl", "gemini-peer-events.jsonl"}),
                             [](const testing::TestParamInfo<FReplay>& Info) { return std::string(Info.param.Provider); });
}
