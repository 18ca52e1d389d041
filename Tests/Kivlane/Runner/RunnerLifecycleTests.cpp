// A run from its request to its last event: what may start, what a start leaves on disk, how the child
// is fed and read, how a run ends, is stopped or fails to start, and the sessions it leaves.
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Runner/KIVJsonFields.h"
#include "Runner/KIVProviderExecutables.h"
#include "RunnerFixture.h"

namespace
{
    using KIVRunnerTest::ClaudeInit;
    using KIVRunnerTest::ClaudeSuccess;
    using KIVRunnerTest::FRunnerFixture;

    const char* const CodexStart = R"({"type":"thread.started","thread_id":"codex-thread"})";
    const char* const CodexAnswer = R"({"type":"item.completed","item":{"id":"m1","type":"agent_message","text":"Codex answer"}})";
    const char* const CodexDone = R"({"type":"turn.completed"})";

    class FRunnerLifecycle : public FRunnerFixture
    {
    protected:
        TArray<UPackage*> Dirty;

        void TearDown() override
        {
            for (UPackage* Package : Dirty)
            {
                Package->SetDirtyFlag(false);
            }
            FRunnerFixture::TearDown();
        }

        void MakeUnsaved(int32 Count)
        {
            for (int32 Index = 0; Index < Count; ++Index)
            {
                UPackage* Package = CreatePackage("/Game/Unsaved/Pkg" + std::to_string(Dirty.size()));
                Package->SetDirtyFlag(true);
                Dirty.push_back(Package);
            }
        }

        FString Png(const FString& Name, size_t Size = 64)
        {
            FString Bytes("\x89PNG\r\n\x1a\n", 8);
            Bytes.resize(Size, 'p');
            WriteFile(Temp / Name, Bytes);
            return Temp / Name;
        }
    };

    TEST_F(FRunnerLifecycle, RefusedRequestsLeaveNothingBehind)
    {
        UsePrograms(FakeProgram("claude", Prints({ClaudeInit, ClaudeSuccess})));
        struct FCase
        {
            const char* Name;
            std::function<FKIVRunRequest()> Make;
            FString Error;
        };
        const FCase Cases[] = {
            {"Gemini in ask", [] { return Request("gemini", "ask"); },
             "Ask and Plan work with Claude Code or Codex; Gemini runs in Agent mode."},
            {"Codex not installed", [] { return Request("codex", "plan"); }, KIVEditor::ProviderInstallHint("codex")},
            {"an unknown program", [] { return Request("copilot", "ask"); },
             "Unknown agent program \"copilot\": choose Claude Code, Codex, Gemini, Kivlane AI or Team."},
            {"one unsaved asset",
             [this] {
                 MakeUnsaved(1);
                 return Request("claude", "agent");
             },
             "Save your work first: 1 unsaved asset (File > Save All)."},
            {"two unsaved assets",
             [this] {
                 MakeUnsaved(1);
                 return Request("claude", "debug");
             },
             "Save your work first: 2 unsaved assets (File > Save All)."},
            {"a sixth image",
             [this] {
                 FKIVRunRequest Six = Request("claude", "ask");
                 for (int32 Index = 0; Index < 6; ++Index)
                 {
                     Six.Images.push_back(Png("i" + std::to_string(Index) + ".png"));
                 }
                 return Six;
             },
             "At most 5 images per request."},
            {"an image one byte over 10 MiB",
             [this] {
                 FKIVRunRequest Big = Request("claude", "ask");
                 Big.Images = {Png("ok.png"), Png("big.png", 10485761)};
                 return Big;
             },
             "This attachment is not a PNG, JPEG or WebP image under 10 MB: big.png"},
            {"a GIF",
             [this] {
                 WriteFile(Temp / "anim.gif", "GIF89a......");
                 FKIVRunRequest Gif = Request("claude", "ask");
                 Gif.Images = {Temp / "anim.gif"};
                 return Gif;
             },
             "This attachment is not a PNG, JPEG or WebP image under 10 MB: anim.gif"},
            {"no bridge",
             [] {
                 KIVEditor::DeleteBridgeLock();
                 return Request("claude", "ask");
             },
             "The Kivlane bridge is not running in this project. Restart Unreal."},
        };
        for (const FCase& Case : Cases)
        {
            FString Error;
            EXPECT_FALSE(Runner.Start(Case.Make(), Error)) << Case.Name;
            EXPECT_EQ(Error, Case.Error) << Case.Name;
            EXPECT_FALSE(Runner.bRunning) << Case.Name;
            EXPECT_TRUE(RunFolders().empty()) << Case.Name;
        }
        EXPECT_FALSE(FKivlaneRunner::IsAnyRunActive());
    }

    TEST_F(FRunnerLifecycle, ItalianUnsavedMessageAndAskIgnoresUnsavedAssets)
    {
        UsePrograms(FakeProgram("claude", Prints({ClaudeInit, ClaudeSuccess})));
        MakeUnsaved(1);
        KIVEditor::SetUiLanguageOverride("it");
        FString Error;
        EXPECT_FALSE(Runner.Start(Request("claude", "agent"), Error));
        EXPECT_EQ(Error, "Salva prima il lavoro: 1 asset non salvato (File > Save All).");
        StartRun(Request("claude", "ask"));
        RunToEnd();
    }

    TEST_F(FRunnerLifecycle, AcceptedImagesUpToTheLimitReachClaudeAsInputLine)
    {
        UsePrograms(FakeProgram("claude", Prints({ClaudeInit, ClaudeSuccess})));
        FKIVRunRequest WithImages = Request("claude", "ask", "What color is the square?");
        WithImages.Images = {Png("a.png", 10485760), Png("b.png"), Png("c.png"), Png("d.png"), Png("e.png")};
        StartRun(WithImages);
        RunToEnd(60.0);
        const FString Stdin = Recorded("claude", 1, "stdin");
        ASSERT_TRUE(Str::EndsWith(Stdin, "\n"));
        const TSharedPtr<FJsonObject> Line = Json::ParseObject(Stdin);
        ASSERT_TRUE(Line);
        const FJsonArray& Content = Line->GetObjectField("message")->GetArrayField("content");
        ASSERT_EQ(Content.size(), 6u);
        EXPECT_TRUE(Str::Contains(Content[0]->AsObject()->GetStringField("text"),
                                  "The user attached 5 images to this request (included with this message)."));
        EXPECT_EQ(Content[1]->AsObject()->GetObjectField("source")->GetStringField("media_type"), "image/png");
        EXPECT_TRUE(Str::Contains(Recorded("claude"), "--input-format\nstream-json\n"));
    }

    TEST_F(FRunnerLifecycle, SecondStartIsRefusedAndChangesNothing)
    {
        UsePrograms(FakeProgram("claude", "sleep 30\n"));
        StartRun(Request("claude", "ask", "First"));
        const FString RunId = Runner.RunId;
        FString Error;
        EXPECT_FALSE(Runner.Start(Request("claude", "ask", "Second"), Error));
        EXPECT_EQ(Error, "A request is already running.");
        EXPECT_EQ(Runner.RunId, RunId);
        EXPECT_EQ(Runner.Prompt, "First");
        EXPECT_TRUE(Runner.bRunning);
        Runner.Stop();
    }

    TEST_F(FRunnerLifecycle, AskRunRecordsItsRunAndKeepsTokensOffArgumentsAndOutOfTheEditor)
    {
        UsePrograms(FakeProgram("claude", Prints({ClaudeInit, ClaudeSuccess})));
        StartRun(Request("claude", "ask"));
        EXPECT_TRUE(FKivlaneRunner::IsAnyRunActive());
        EXPECT_EQ(Permissions(Runner.RunFolder), std::filesystem::perms::owner_all);
        const FString Inspector = Runner.RunFolder + "/inspector.mcp.json";
        EXPECT_EQ(Permissions(Inspector), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_TRUE(Str::Contains(Read(Inspector), "Bearer " + FString(BridgeToken)));
        RunToEnd();

        EXPECT_EQ(Kinds(), (std::vector<std::string>{"init", "done", "exit"}));
        EXPECT_TRUE(KIVEditor::JsonBoolField(Last("exit"), "ok"));
        EXPECT_FALSE(FKivlaneRunner::IsAnyRunActive());
        const TSharedPtr<FJsonObject> Record = RunRecord();
        ASSERT_TRUE(Record);
        std::vector<FString> Keys;
        for (const FJsonMember& Member : Record->Values)
        {
            Keys.push_back(Member.Key);
        }
        EXPECT_EQ(Keys, (std::vector<FString>{"id", "mode", "provider", "agents", "request", "startedAt", "status",
                                              "verification", "editorPid", "providerPid", "exitCode", "finishedAt"}));
        EXPECT_EQ(Record->GetStringField("status"), "provider_finished");
        EXPECT_FALSE(Exists(Inspector));
        EXPECT_FALSE(Str::Contains(Recorded("claude"), BridgeToken));
        EXPECT_EQ(Recorded("claude", 1, "token"), BridgeToken);
        EXPECT_EQ(Recorded("claude", 1, "trust"), "unset") << "only Gemini's runs trust the folder";
        EXPECT_EQ(FPlatformMisc::GetEnvironmentVariable("KIV_MCP_TOKEN"), "");
        // Every event is logged with its run, one condensed line each.
        const std::vector<std::string> Log = KIVRunnerTest::ReadLines((Runner.RunFolder + "/events.jsonl").c_str());
        ASSERT_EQ(Log.size(), 3u);
        EXPECT_TRUE(Str::Contains(Log[2], "\"kind\":\"exit\"") && Str::Contains(Log[2], "\"run\":\"" + Runner.RunId + "\""));
        // Ask runs never touch the sessions of the conversation.
        EXPECT_FALSE(Exists(KIVEditor::SessionsFilePath()));
    }

    TEST_F(FRunnerLifecycle, ProgramThatCannotStartEndsTheRunAsFailedAtOnce)
    {
        const FString NotExecutable = Temp / "bin/claude";
        WriteFile(NotExecutable, "not a program");
        UsePrograms(NotExecutable);
        FString Error;
        EXPECT_FALSE(Runner.Start(Request("claude", "agent"), Error));
        EXPECT_EQ(Error, "Could not start " + NotExecutable + ".");
        EXPECT_FALSE(Runner.bRunning);
        EXPECT_FALSE(FKivlaneRunner::IsAnyRunActive());
        // Nothing ran, so the next start-up must not offer to continue it.
        const TSharedPtr<FJsonObject> Record = RunRecord();
        ASSERT_TRUE(Record);
        EXPECT_EQ(Record->GetStringField("status"), "failed");
        EXPECT_TRUE(Record->HasField("finishedAt"));
        EXPECT_FALSE(Record->HasField("providerPid"));
    }

    TEST_F(FRunnerLifecycle, StopKillsTheProgramAndClosesTheRunWithoutAnExitEvent)
    {
        UsePrograms(FakeProgram("claude", "printf '%s\\n' '" + FString(ClaudeInit) + "'\nsleep 300 &\nwait\n"));
        StartRun(Request("claude", "agent"));
        ASSERT_TRUE(PumpUntil([this] {
            Runner.Tick(Events);
            return !Events.empty();
        }));
        const FString Folder = Runner.RunFolder;
        Runner.Stop();
        EXPECT_FALSE(Runner.bRunning);
        const TSharedPtr<FJsonObject> Record = RunRecord();
        EXPECT_EQ(Record->GetStringField("status"), "cancelled");
        EXPECT_TRUE(Record->HasField("finishedAt"));
        Runner.Tick(Events);
        EXPECT_FALSE(Has("exit"));
        // The stopped agent's session still lets the conversation continue.
        EXPECT_EQ(KIVEditor::LoadProviderSession("claude"), "claude-session");
    }

    TEST_F(FRunnerLifecycle, SessionsAreSavedPerProviderAfterEditRunsOnly)
    {
        WriteFile(KIVEditor::SessionsFilePath(), "{\"claude\":\"c-1\"}");
        UsePrograms(FString(), FakeProgram("codex", Prints({CodexStart, CodexAnswer, CodexDone})));
        StartRun(Request("codex", "agent"));
        RunToEnd();
        EXPECT_EQ(Read(KIVEditor::SessionsFilePath()), "{\r\n\t\"claude\": \"c-1\",\r\n\t\"codex\": \"codex-thread\"\r\n}");
        EXPECT_EQ(Last("verification")->GetStringField("level"), "not_verified");
    }

    TEST_F(FRunnerLifecycle, GeminiAgentRunReachesTheEditorThroughTheProjectWiring)
    {
        FKIVSettings Changed = Settings();
        Changed.GeminiPath = FakeProgram("gemini", Prints({R"({"type":"init","session_id":"g1","model":"gemini-x"})",
                                                           R"({"type":"message","role":"assistant","content":"Done.","delta":true})",
                                                           R"({"type":"result","status":"success","stats":{"duration_ms":5}})"}));
        SaveSettings(Changed);
        StartRun(Request("gemini", "agent"));
        RunToEnd();
        EXPECT_EQ(Recorded("gemini"), "--output-format\nstream-json\n--approval-mode\nauto_edit\n");
        EXPECT_EQ(Recorded("gemini", 1, "trust"), "true") << "a folder never trusted by hand works for the run";
        EXPECT_TRUE(KIVEditor::JsonBoolField(Last("exit"), "ok"));
        EXPECT_EQ(KIVEditor::LoadProviderSession("gemini"), "g1");
        EXPECT_TRUE(Str::Contains(Read(ProjectPath(".gemini/settings.json")), "http://127.0.0.1:45871/mcp"));
    }

    TEST_F(FRunnerLifecycle, SavedSessionsAreResumedOnlyWhenIdShapedAndStillKnown)
    {
        UsePrograms(FakeProgram("claude", Prints({ClaudeInit, ClaudeSuccess})));
        struct FCase
        {
            const char* Session;
            bool bTranscript;
            bool bResumed;
            bool bNotice;
        };
        const FCase Cases[] = {
            {"abc-123", false, true, false},
            {"x --dangerously-skip-permissions", false, false, true},
            {"../../etc/passwd", false, false, true},
        };
        int32 Start = 0;
        for (const FCase& Case : Cases)
        {
            WriteFile(KIVEditor::SessionsFilePath(), "{\"claude\":\"" + FString(Case.Session) + "\"}");
            Events.clear();
            StartRun(Request("claude", "agent"));
            RunToEnd();
            const FString Args = Recorded("claude", ++Start);
            EXPECT_EQ(Str::Contains(Args, "--resume\n" + FString(Case.Session) + "\n"), Case.bResumed) << Case.Session;
            EXPECT_FALSE(Case.bNotice && Str::Contains(Args, Case.Session)) << Case.Session;
            const std::vector<FString> Notices = Texts("stderr");
            EXPECT_EQ(std::any_of(Notices.begin(), Notices.end(), [](const FString& Text) { return Str::Contains(Text, "is not a valid session id"); }),
                      Case.bNotice)
                << Case.Session;
        }
        // Claude keeps transcripts per project: a session whose transcript is gone starts anew.
        std::filesystem::create_directories((Temp / "Claude/projects/p1").c_str());
        WriteFile(KIVEditor::SessionsFilePath(), "{\"claude\":\"gone-1\"}");
        StartRun(Request("claude", "agent"));
        RunToEnd();
        EXPECT_FALSE(Str::Contains(Recorded("claude", ++Start), "--resume"));
        WriteFile(Temp / "Claude/projects/p1/kept-1.jsonl", "{}");
        WriteFile(KIVEditor::SessionsFilePath(), "{\"claude\":\"kept-1\"}");
        StartRun(Request("claude", "agent"));
        RunToEnd();
        EXPECT_TRUE(Str::Contains(Recorded("claude", ++Start), "--resume\nkept-1\n"));
    }

    TEST_F(FRunnerLifecycle, CodexAutomaticEffortIsLabelledWithTheLevelItsOverrideCarries)
    {
        UsePrograms(FString(), FakeProgram("codex", Prints({CodexStart, CodexAnswer, CodexDone})));
        FKIVSettings Changed = Settings();
        Changed.CodexEffort = "auto";
        SaveSettings(Changed);
        StartRun(Request("codex", "plan", "Plan the multiplayer lobby"));
        RunToEnd();
        EXPECT_TRUE(Str::Contains(Recorded("codex"), "model_reasoning_effort=\"xhigh\"\n"));
        // The level comes out of the quoted override without its quotes.
        EXPECT_EQ(Runner.AutoEffortLabel, "Auto · Extra high (plan for multiplayer or a large refactor)");
        const FKIVRunEvent Init = Last("init");
        EXPECT_EQ(Init->GetStringField("model"), "Auto · Extra high (plan for multiplayer or a large refactor)");
    }

    TEST_F(FRunnerLifecycle, ToolResultOverTheLineCapClosesItsCardAndTheStreamGoesOn)
    {
        const FString ToolUse =
            R"({"type":"assistant","message":{"content":[{"type":"tool_use","id":"shot1","name":"mcp__kivlane__kiv_screenshot","input":{}}]}})";
        // A tool result of 9 MB: an image of that size, say, written in pieces with pauses between.
        const FString BigResult = "printf '%s' '{\"type\":\"user\",\"message\":{\"content\":[{\"type\":\"tool_result\",\"tool_use_id\":\"shot1\",\"content\":\"'\n"
                                  "head -c 9000000 /dev/zero | tr '\\0' x\nsleep 0.3\nprintf 'xx\"}]}}\\n'\n";
        UsePrograms(FakeProgram("claude", "printf '%s\\n' '" + FString(ClaudeInit) + "' '" + ToolUse + "'\n" + BigResult +
                                              "printf '%s\\n' '" + ClaudeSuccess + "'\n"));
        StartRun(Request("claude", "ask"));
        RunToEnd();
        const FKIVRunEvent Closed = Last("toolDone");
        EXPECT_EQ(Closed->GetStringField("id"), "shot1");
        EXPECT_FALSE(Closed->GetBoolField("ok"));
        EXPECT_EQ(Closed->GetStringField("summary"), "The tool's output was too large to show (over 8 MB).");
        // Nothing of the dropped line shows up as text of its own.
        EXPECT_TRUE(Texts("stderr").empty());
        EXPECT_EQ(Last("done")->GetStringField("text"), "All done");
    }
}
