// The visible remote-control session: what its window is started with, and when it is refused.
#include "Core/Hooks/Hooks.h"
#include "Process/ChildProcess.h"
#include "Runner/KIVAgentEnvironment.h"
#include "Runner/KIVModeInstructions.h"
#include "Runner/KIVRemoteControl.h"
#include "RunnerFixture.h"

namespace
{
    using KIVRunnerTest::FRunnerFixture;

    class FRemoteControl : public FRunnerFixture
    {
    protected:
        std::vector<FProcLaunch> Launches;
        FString Claude;

        void SetUp() override
        {
            FRunnerFixture::SetUp();
            Claude = WriteScript(Temp / "Home/.local/bin/claude", "exit 0\n");
            StandIn::Hooks::Get<FProcessHooks>().LaunchRecorder = [this](const FProcLaunch& Launch) {
                Launches.push_back(Launch);
                return true;
            };
        }

        FString Start(const FString& Session, FString* OutError = nullptr)
        {
            FString SessionId;
            FString Error;
            const bool bStarted = KIVEditor::StartRemoteControl(Session, SessionId, Error);
            if (OutError)
            {
                *OutError = Error;
            }
            EXPECT_EQ(bStarted, Error.empty()) << Error;
            return SessionId;
        }

        const TArray<FString>& Args() const { return Launches.back().Arguments; }

        bool HasPair(const FString& Flag, const FString& Value) const
        {
            for (size_t Index = 0; Index + 1 < Args().size(); ++Index)
            {
                if (Args()[Index] == Flag && Args()[Index + 1] == Value)
                {
                    return true;
                }
            }
            return false;
        }

        bool Has(const FString& Flag) const { return std::find(Args().begin(), Args().end(), Flag) != Args().end(); }
    };

    TEST_F(FRemoteControl, NewSessionWithTheProjectsServersAndTheAgentRules)
    {
        WriteFile(ProjectPath(".mcp.json"), "{\"mcpServers\":{\"kivlane\":{},\"extra\":{}}}");
        const FString Session = Start("");
        ASSERT_EQ(Launches.size(), 1u);
        const FProcLaunch& Launch = Launches.back();
        EXPECT_TRUE(Launch.bDetached);
        EXPECT_EQ(Launch.WorkingDirectory, ProjectDir);
        EXPECT_EQ(Args()[0], "-e");
        EXPECT_EQ(Args()[1], Claude);
        EXPECT_TRUE(HasPair("--remote-control", "Kivlane KivTest") && HasPair("--name", "Kivlane KivTest"));
        EXPECT_TRUE(HasPair("--session-id", Session));
        EXPECT_EQ(Session.size(), 36u);
        EXPECT_TRUE(HasPair("--permission-mode", "acceptEdits"));
        EXPECT_TRUE(HasPair("--allowedTools", "mcp__kivlane,mcp__extra"));
        EXPECT_TRUE(HasPair("--mcp-config", ProjectPath(".mcp.json")));
        const FString Instructions = DataPath("remote-control/agent-instructions.md");
        EXPECT_TRUE(HasPair("--append-system-prompt-file", Instructions));
        EXPECT_EQ(Read(Instructions), KIVEditor::ModeInstructions("agent"));
        EXPECT_EQ(Read(DataPath("remote-control/.gitignore")), "*\n");
        // The token is the window's alone.
        EXPECT_EQ(Launch.Environment, KIVEditor::AgentEnvironment(Bridge));
        EXPECT_EQ(FPlatformMisc::GetEnvironmentVariable("KIV_MCP_TOKEN"), "");
    }

    TEST_F(FRemoteControl, ResumesOnlyAKnownIdShapedSession)
    {
        WriteFile(Temp / "Claude/projects/p/live-1.jsonl", "{}");
        EXPECT_EQ(Start("live-1"), "live-1");
        EXPECT_TRUE(HasPair("--resume", "live-1"));
        EXPECT_FALSE(Has("--session-id"));
        for (const char* Session : {"gone-1", "live-1 --dangerously-skip-permissions"})
        {
            const FString New = Start(Session);
            EXPECT_NE(New, Session);
            EXPECT_TRUE(HasPair("--session-id", New)) << Session;
            EXPECT_FALSE(Has("--resume")) << Session;
        }
    }

    // The session is driven from other devices: full permissions for watched runs never reach it.
    TEST_F(FRemoteControl, NeverSkipsPermissionPromptsEvenWithFullPermissions)
    {
        WriteFile(ProjectPath(".mcp.json"), "{\"mcpServers\":{\"kivlane\":{}}}");
        FKIVSettings Changed = Settings();
        Changed.bFullPermissions = true;
        SaveSettings(Changed);
        Start("");
        EXPECT_TRUE(HasPair("--permission-mode", "acceptEdits"));
        EXPECT_TRUE(HasPair("--allowedTools", "mcp__kivlane"));
        EXPECT_FALSE(Has("bypassPermissions"));
        EXPECT_FALSE(Has("--dangerously-skip-permissions"));
    }

    TEST_F(FRemoteControl, RefusedWhileARunIsActiveOrNothingCanRun)
    {
        UsePrograms(FakeProgram("claude", "sleep 30\n"));
        StandIn::Hooks::Get<FProcessHooks>().LaunchRecorder = nullptr;
        StartRun(Request("claude", "ask"));
        StandIn::Hooks::Get<FProcessHooks>().LaunchRecorder = [this](const FProcLaunch& Launch) {
            Launches.push_back(Launch);
            return true;
        };
        FString Error;
        Start("", &Error);
        EXPECT_EQ(Error, "Stop the running request before starting Remote Control.");
        Runner.Stop();
        EXPECT_TRUE(Launches.empty());

        StandIn::Hooks::Get<FProcessHooks>().LaunchRecorder = [](const FProcLaunch&) { return false; };
        Start("", &Error);
        EXPECT_EQ(Error, "Could not start " + Temp / "bin/claude" + ".");
        KIVEditor::DeleteBridgeLock();
        Start("", &Error);
        EXPECT_EQ(Error, "The Kivlane bridge is not running in this project. Restart Unreal.");
    }
}
