// The agent program as a child process: lines cut from pipe reads whatever their split, a last line
// without a line feed, an over-long line dropped, the prompt handed over on standard input, the
// environment given to the child alone, and a stop that takes the whole process tree.
#include "Process/ProcessTable.h"
#include "Runner/KIVAgentProcess.h"
#include "RunnerWorld.h"

#include <csignal>

namespace
{
    using KIVRunnerTest::FRunnerWorld;

    struct FLine
    {
        FString Text;
        bool bStdErr;
        bool operator==(const FLine&) const = default;
    };

    class FAgentProcess : public FRunnerWorld
    {
    protected:
        FKIVAgentProcess Process;
        std::vector<FLine> Lines;

        void Start(const FString& Script, const FString& Stdin = FString(), FKIVEnvironment Environment = {})
        {
            FString Error;
            ASSERT_TRUE(Process.Start({WriteScript(Temp / "child.sh", Script), {}, Temp.Get(), std::move(Environment), Stdin}, Error))
                << Error;
        }

        void Drain(bool bFlushRest)
        {
            Process.ReadLines(bFlushRest, [this](std::string_view Line, bool bStdErr, bool) { Lines.push_back({FString(Line), bStdErr}); });
        }

        // Reads while the child runs, then once more with the flush, as the runner's tick does.
        void ReadToEnd()
        {
            ASSERT_TRUE(PumpUntil([this] {
                Drain(false);
                return !Process.IsRunning();
            }));
            Drain(true);
        }
    };

    TEST(KivlaneAgentProcessLines, CutLinesKeepsTheRestAndDropsOverLongLinesWhole)
    {
        std::vector<FString> Seen;
        std::vector<size_t> TooLong;
        const auto Collect = [&](std::string_view Line, bool bTooLong) {
            if (bTooLong)
            {
                TooLong.push_back(Line.size());
            }
            else
            {
                Seen.push_back(FString(Line));
            }
        };
        FKIVLineBuffer Buffer{"one\r\ntw"};
        FKIVAgentProcess::CutLines(Buffer, false, Collect);
        EXPECT_EQ(Seen, std::vector<FString>{"one\r"});
        EXPECT_EQ(Buffer.Pending, "tw");
        Buffer.Pending += "o\nthree";
        FKIVAgentProcess::CutLines(Buffer, true, Collect);
        EXPECT_EQ(Seen, (std::vector<FString>{"one\r", "two", "three"}));
        EXPECT_EQ(Buffer.Pending, "");

        // Over the cap: the head is handed over once, and the rest of that line never shows as a line.
        Seen.clear();
        Buffer.Pending = "{\"id\":\"t1\"," + FString(FKIVAgentProcess::MaxPendingLineBytes, 'x');
        FKIVAgentProcess::CutLines(Buffer, false, Collect);
        EXPECT_EQ(TooLong, std::vector<size_t>{FKIVAgentProcess::TooLongLineHeadBytes});
        EXPECT_EQ(Buffer.Pending, "");
        Buffer.Pending += "xxxx";
        FKIVAgentProcess::CutLines(Buffer, false, Collect);
        Buffer.Pending += "x\"}\nnext\nla";
        FKIVAgentProcess::CutLines(Buffer, false, Collect);
        EXPECT_EQ(Seen, std::vector<FString>{"next"});
        EXPECT_EQ(Buffer.Pending, "la");
        EXPECT_EQ(TooLong.size(), 1u);

        // A line of the same size whose line feed came in the same read is whole.
        Seen.clear();
        Buffer.Pending = FString(FKIVAgentProcess::MaxPendingLineBytes + 1, 'y') + "\nnext";
        FKIVAgentProcess::CutLines(Buffer, false, Collect);
        ASSERT_EQ(Seen.size(), 1u);
        EXPECT_EQ(Seen[0].size(), FKIVAgentProcess::MaxPendingLineBytes + 1);
        EXPECT_EQ(Buffer.Pending, "next");
    }

    TEST_F(FAgentProcess, LinesSplitAcrossWritesAndALastLineWithoutLineFeed)
    {
        Start("printf 'ab'; printf 'er' >&2; sleep 0.2; printf 'c\\nd'; printf 'r\\n' >&2; sleep 0.2; printf 'e\\nlast'\n");
        ReadToEnd();
        std::vector<FString> Output;
        std::vector<FString> Errors;
        for (const FLine& Line : Lines)
        {
            (Line.bStdErr ? Errors : Output).push_back(Line.Text);
        }
        EXPECT_EQ(Output, (std::vector<FString>{"abc", "de", "last"}));
        EXPECT_EQ(Errors, std::vector<FString>{"err"});
    }

    TEST_F(FAgentProcess, PromptArrivesWholeOnStandardInputWithoutBlockingTheReader)
    {
        const FString Prompt = KIVRunnerTest::Repeat("prompt line with ü\n", 60000);
        Start("cat > \"$(dirname \"$0\")/stdin.txt\"; echo done\n", Prompt);
        ReadToEnd();
        EXPECT_EQ(Read(Temp / "stdin.txt"), Prompt);
        EXPECT_EQ(Lines, (std::vector<FLine>{{"done", false}}));
        EXPECT_EQ(Process.ReadExitCode(), 0);
    }

    TEST_F(FAgentProcess, EnvironmentGoesToTheChildAlone)
    {
        Start("printf '%s|%s\\n' \"$KIV_MCP_TOKEN\" \"$KEEP\"\n", FString(), {{"KIV_MCP_TOKEN", "secret-token"}});
        ReadToEnd();
        EXPECT_EQ(Lines, (std::vector<FLine>{{"secret-token|", false}}));
        EXPECT_EQ(FPlatformMisc::GetEnvironmentVariable("KIV_MCP_TOKEN"), "");
    }

    TEST_F(FAgentProcess, StopTakesTheSleepingGrandchildToo)
    {
        Start("sleep 300 & echo $! > \"$(dirname \"$0\")/grandchild.pid\"; echo started; wait\n");
        ASSERT_TRUE(PumpUntil([this] {
            Drain(false);
            return !Lines.empty();
        }));
        const uint32 Grandchild = static_cast<uint32>(std::stoul(Read(Temp / "grandchild.pid")));
        ASSERT_TRUE(FProcessTable::IsApplicationRunning(Grandchild));
        Process.TerminateTree();
        EXPECT_TRUE(PumpUntil([this, Grandchild] { return !Process.IsRunning() && !FProcessTable::IsApplicationRunning(Grandchild); }));
        EXPECT_EQ(Process.ReadExitCode(), 128 + SIGKILL);
    }

    TEST_F(FAgentProcess, MissingProgramReportsItsPathAndKeepsNothingOpen)
    {
        FString Error;
        const FString Missing = Temp / "no/such/claude";
        EXPECT_FALSE(Process.Start({Missing, {}, Temp.Get(), {}, "x"}, Error));
        EXPECT_EQ(Error, "Could not start " + Missing + ".");
        EXPECT_FALSE(Process.HasProcess());
        Drain(true);
        EXPECT_TRUE(Lines.empty());
    }
}
