// The built-in runner tests that run an agent program end to end: three against the fake programs of
// the plug-in's test content, one against the user's real program chosen through environment
// variables. Each starts a run, ticks it frame by frame until it ends, then checks the events and what
// the program received.
#include "Bridge/KIVBridgeInfo.h"
#include "Bridge/KIVSettings.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Runner/KIVJsonFields.h"
#include "Runner/KIVRunRecord.h"
#include "Runner/KIVRunnerTestHarness.h"

#include <algorithm>

namespace
{
    const uint32 RunnerTestFlags = EAutomationTestFlags::EditorContext | EAutomationTestFlags::EngineFilter;
    const char* const NeedsDataFolder =
        "Skipped: set KIVLANE_DATA to an isolated user data folder to run the runner tests with fake providers.";

    using FEvents = TArray<FKIVRunEvent>;
    using FEvaluate = TFunction<void(FAutomationTestBase& Test, const FEvents& Events, const FString& Folder)>;

    // One run against fake programs: where they live, how the user's settings point at them, the request
    // and what to check at the end.
    struct FFakeRun
    {
        const char* FolderName = "";
        // Team and debug runs start from an empty folder; the plain fake's folder is only overwritten.
        bool bFreshFolder = false;
        TFunction<bool(const FString& Folder, FKIVSettings& Settings)> Prepare;
        FKIVRunRequest Request;
        const char* StartedPrefix = "";
        double WaitSeconds = 60.0;
        // The settings go back at once after the start, or only after the run (team, debug).
        bool bRestoreAfterRun = false;
        FEvaluate Evaluate;
    };

    bool IsKind(const FKIVRunEvent& Event, const char* Kind)
    {
        return KIVEditor::IsRunEventKind(Event, Kind);
    }

    int32 CountKind(const FEvents& Events, const char* Kind)
    {
        return static_cast<int32>(std::count_if(Events.begin(), Events.end(), [Kind](const FKIVRunEvent& E) { return IsKind(E, Kind); }));
    }

    FKIVRunEvent LastOfKind(const FEvents& Events, const char* Kind)
    {
        const auto Found = std::find_if(Events.rbegin(), Events.rend(), [Kind](const FKIVRunEvent& E) { return IsKind(E, Kind); });
        return Found == Events.rend() ? nullptr : *Found;
    }

    FString JoinedTexts(const FEvents& Events, const char* Kind)
    {
        TArray<FString> Texts;
        for (const FKIVRunEvent& Event : Events)
        {
            if (IsKind(Event, Kind))
            {
                Texts.push_back(KIVEditor::JsonStringField(Event, "text"));
            }
        }
        return Str::Join(Texts, "\n");
    }

    bool ExitOk(const FEvents& Events)
    {
        return KIVEditor::JsonBoolField(LastOfKind(Events, "exit"), "ok");
    }

    bool HasDataFolder(FAutomationTestBase& Test)
    {
        if (FPlatformMisc::GetEnvironmentVariable("KIVLANE_DATA").empty())
        {
            Test.MarkSkipped(NeedsDataFolder);
            return false;
        }
        return true;
    }

    // Ticks the run each frame until it ends or the deadline passes, then stops it and checks.
    void QueueWaitAndCheck(FAutomationTestBase& Test, const TSharedPtr<FKIVRunnerTestHarness>& Harness,
                           const FString& Folder, std::optional<FKIVSettings> KeptSettings, FEvaluate Evaluate)
    {
        ADD_LATENT_AUTOMATION_COMMAND(FFunctionLatentCommand([&Test, Harness, Folder, KeptSettings, Evaluate]() {
            Harness->Runner.Tick(Harness->Events);
            if (Harness->Runner.bRunning && FPlatformTime::Seconds() < Harness->Deadline)
            {
                return false;
            }
            Harness->Runner.Stop();
            if (KeptSettings)
            {
                KIVEditor::SaveUserSettings(*KeptSettings);
            }
            Evaluate(Test, Harness->Events, Folder);
            return true;
        }));
    }

    bool RunAgainstFakes(FAutomationTestBase& Test, const FFakeRun& Run)
    {
        if (!HasDataFolder(Test))
        {
            return true;
        }
        const FString Folder = FPaths::Combine(KIVEditor::SavedTestsDir(), Run.FolderName);
        if (Run.bFreshFolder)
        {
            IFileManager::Get().DeleteDirectory(Folder, false, true);
        }
        IFileManager::Get().MakeDirectory(Folder, true);

        const FKIVSettings Kept = KIVEditor::LoadUserSettings();
        FKIVSettings Changed = Kept;
        if (!Test.TestTrue("Fake programs written", Run.Prepare(Folder, Changed)))
        {
            return true;
        }
        KIVEditor::SaveUserSettings(Changed);
        if (Run.bRestoreAfterRun)
        {
            KIVEditor::DeleteProviderSessions();
        }

        const TSharedPtr<FKIVRunnerTestHarness> Harness = KIVEditor::MakeRunnerTestHarness();
        FString Error;
        const bool bStarted = Harness->Runner.Start(Run.Request, Error);
        if (!Run.bRestoreAfterRun || !bStarted)
        {
            KIVEditor::SaveUserSettings(Kept);
        }
        if (!Test.TestTrue(Run.StartedPrefix + Error, bStarted))
        {
            return true;
        }
        Harness->Deadline = FPlatformTime::Seconds() + Run.WaitSeconds;
        QueueWaitAndCheck(Test, Harness, Folder, Run.bRestoreAfterRun ? std::optional<FKIVSettings>(Kept) : std::nullopt,
                          Run.Evaluate);
        return true;
    }

    FKIVRunRequest MakeRequest(const char* Provider, const char* Mode, const char* Prompt)
    {
        FKIVRunRequest Request;
        Request.Provider = Provider;
        Request.Mode = Mode;
        Request.Prompt = Prompt;
        return Request;
    }

    FString BridgeToken()
    {
        FKIVBridgeInfo Bridge;
        return KIVEditor::LoadBridgeJson(Bridge) ? Bridge.Token : FString();
    }

    FString SavedClaudeSession()
    {
        return KIVEditor::LoadProviderSession("claude");
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKivlaneFakeProviderTest, "Kivlane.Runner.FakeProvider", RunnerTestFlags)

bool FKivlaneFakeProviderTest::RunTest(const FString&)
{
    FFakeRun Run;
    Run.FolderName = "fake";
    Run.Prepare = [](const FString& Folder, FKIVSettings& Settings) {
        Settings.ClaudePath = KIVEditor::WriteFakeProvider(Folder, "claude", KIVEditor::ReadTestScript("fake-claude.sh"));
        Settings.ClaudeModel = "fable";
        Settings.ClaudeEffort = "low";
        return !Settings.ClaudePath.empty();
    };
    Run.Request = MakeRequest("claude", "ask", "Which project is this? Reply with its name.");
    Run.StartedPrefix = "Fake provider started: ";
    Run.Evaluate = [](FAutomationTestBase& Test, const FEvents& Events, const FString& Folder) {
        Test.TestEqual("init event", CountKind(Events, "init"), 1);
        Test.TestEqual("model reported", KIVEditor::JsonStringField(LastOfKind(Events, "init"), "model"), FString("fake-model"));
        Test.TestEqual("one tool step", CountKind(Events, "tool"), 1);
        Test.TestEqual("its result", CountKind(Events, "toolDone"), 1);
        Test.TestEqual("one message", CountKind(Events, "text"), 1);
        Test.TestTrue("UTF-8 answer intact", Str::Contains(KIVEditor::JsonStringField(LastOfKind(Events, "done"), "text"), "\u00E8 ok"));
        Test.TestTrue("exit ok", ExitOk(Events));
        const FString Request = KIVEditor::ReadTestFile(Folder, "request.txt");
        Test.TestTrue("Ask instruction sent on stdin", Str::Contains(Request, "This is ASK"));
        Test.TestTrue("User request sent on stdin", Str::Contains(Request, "Which project is this?"));
        // One argument per line: a flag and its value are two separate arguments.
        const FString Args = KIVEditor::ReadTestFile(Folder, "args.txt");
        Test.TestTrue("Read-only server only", Str::Contains(Args, "mcp__kiv-inspector") && Str::Contains(Args, "dontAsk"));
        Test.TestTrue("Model flag passed", Str::Contains(Args, "--model\nfable\n"));
        Test.TestTrue("Effort flag passed", Str::Contains(Args, "--effort\nlow\n"));
        const FString Token = BridgeToken();
        Test.TestTrue("Bridge token never on the command line", !Token.empty() && !Str::Contains(Args, Token));
    };
    return RunAgainstFakes(*this, Run);
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKivlaneFakeTeamTest, "Kivlane.Runner.FakeTeam", RunnerTestFlags)

bool FKivlaneFakeTeamTest::RunTest(const FString&)
{
    FFakeRun Run;
    Run.FolderName = "fake-team";
    Run.bFreshFolder = true;
    Run.bRestoreAfterRun = true;
    Run.WaitSeconds = 120.0;
    Run.Prepare = [](const FString& Folder, FKIVSettings& Settings) {
        Settings.CodexPath = KIVEditor::WriteRecordingFakeProvider(Folder, "codex", KIVEditor::ReadTestScript("team-codex.sh"));
        Settings.ClaudePath = KIVEditor::WriteRecordingFakeProvider(Folder, "claude", KIVEditor::ReadTestScript("team-claude.sh"));
        Settings.bCheckpoints = false;
        return !Settings.CodexPath.empty() && !Settings.ClaudePath.empty();
    };
    Run.Request = MakeRequest("team", "agent", "Crea un sistema di inventario con hotbar a 4 slot");
    Run.StartedPrefix = "Team started: ";
    Run.Evaluate = [](FAutomationTestBase& Test, const FEvents& Events, const FString& Folder) {
        const int32 PhaseCards = static_cast<int32>(std::count_if(Events.begin(), Events.end(), [](const FKIVRunEvent& E) {
            return IsKind(E, "workflow") && KIVEditor::JsonArrayField(E, "phases").size() == 3;
        }));
        Test.TestEqual("The progress card follows the three phases", PhaseCards, 3);
        const FString Texts = JoinedTexts(Events, "text");
        Test.TestTrue("Three phase headings", Str::Contains(Texts, "Team 1/3") && Str::Contains(Texts, "Team 2/3") &&
                                                  Str::Contains(Texts, "Team 3/3"));
        Test.TestTrue("GPT's plan and Claude's report stay in the timeline",
                      Str::Contains(Texts, "FAKE-PLAN") && Str::Contains(Texts, "FAKE-BUILD"));
        Test.TestEqual("One result: the review", CountKind(Events, "done"), 1);
        Test.TestEqual("The review is the answer", KIVEditor::JsonStringField(LastOfKind(Events, "done"), "text"),
                       FString("FAKE-REVIEW all checks passed"));
        Test.TestTrue("exit ok", ExitOk(Events));
        TArray<FString> Models;
        for (const FKIVRunEvent& Event : Events)
        {
            if (IsKind(Event, "init") && Event->HasField("model"))
            {
                Models.push_back(KIVEditor::JsonStringField(Event, "model"));
            }
        }
        Test.TestEqual("An init per phase", static_cast<int32>(Models.size()), 3);
        Test.TestTrue("Auto effort shown with the model", Models.size() > 1 && Str::Contains(Models[1], "fake-claude \u00B7 Auto"));
        // Arguments arrive as an argument list here: the override's quotes are not escaped.
        const FString PlanArgs = KIVEditor::ReadTestFile(Folder, "codex-args-1.txt");
        Test.TestTrue("The planner is read-only, at high effort",
                      Str::Contains(PlanArgs, "read-only") && Str::Contains(PlanArgs, "model_reasoning_effort=\"high\""));
        const FString PlanRequest = KIVEditor::ReadTestFile(Folder, "codex-request-1.txt");
        Test.TestTrue("The planner gets the request",
                      Str::Contains(PlanRequest, "phase 1 of 3") && Str::Contains(PlanRequest, "inventario"));
        Test.TestTrue("The builder gets GPT's plan, at high effort",
                      Str::Contains(KIVEditor::ReadTestFile(Folder, "claude-request-1.txt"), "FAKE-PLAN") &&
                          Str::Contains(KIVEditor::ReadTestFile(Folder, "claude-args-1.txt"), "--effort high"));
        const FString ReviewArgs = KIVEditor::ReadTestFile(Folder, "codex-args-2.txt");
        Test.TestTrue("The reviewer gets Claude's report, at medium effort, alone",
                      Str::Contains(KIVEditor::ReadTestFile(Folder, "codex-request-2.txt"), "FAKE-BUILD") &&
                          Str::Contains(ReviewArgs, "model_reasoning_effort=\"medium\"") &&
                          Str::Contains(ReviewArgs, "multi_agent"));
        Test.TestEqual("The next request continues Claude's conversation", SavedClaudeSession(), FString("team-session"));
    };
    return RunAgainstFakes(*this, Run);
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKivlaneFakeDebugTest, "Kivlane.Runner.FakeDebug", RunnerTestFlags)

bool FKivlaneFakeDebugTest::RunTest(const FString&)
{
    FFakeRun Run;
    Run.FolderName = "fake-debug";
    Run.bFreshFolder = true;
    Run.bRestoreAfterRun = true;
    Run.Prepare = [](const FString& Folder, FKIVSettings& Settings) {
        Settings.ClaudePath = KIVEditor::WriteFakeProvider(Folder, "claude", KIVEditor::ReadTestScript("debug-claude.sh"));
        Settings.ClaudeEffort = "auto";
        Settings.bCheckpoints = false;
        return !Settings.ClaudePath.empty();
    };
    Run.Request = MakeRequest("claude", "debug", "The boss walks in phase 2 instead of running");
    Run.StartedPrefix = "Debug started: ";
    Run.Evaluate = [](FAutomationTestBase& Test, const FEvents& Events, const FString& Folder) {
        int32 Steps = 0;
        FString SecondState;
        for (const FKIVRunEvent& Event : Events)
        {
            if (IsKind(Event, "workflow") && Event->HasField("steps"))
            {
                const FJsonArray& List = KIVEditor::JsonArrayField(Event, "steps");
                Steps = static_cast<int32>(List.size());
                SecondState = Steps >= 2 ? KIVEditor::JsonStringField(KIVEditor::JsonValueObject(List[1]), "state") : FString();
            }
        }
        Test.TestTrue("TodoWrite becomes the progress card: 2 steps, the second running", Steps == 2 && SecondState == "running");
        Test.TestTrue("exit ok", ExitOk(Events));
        const FString Request = KIVEditor::ReadTestFile(Folder, "request.txt");
        Test.TestTrue("Debug runs the Agent instructions plus the investigation contract",
                      Str::Contains(Request, "This is DEBUG") && Str::Contains(Request, "Root cause") &&
                          Str::Contains(Request, "Reproduce"));
        Test.TestTrue("The AI is asked to keep the task list the progress card shows", Str::Contains(Request, "Kivlane progress"));
        Test.TestEqual("The conversation is kept for Resume and Retry", SavedClaudeSession(), FString("debug-session"));
        const FString Args = KIVEditor::ReadTestFile(Folder, "args.txt");
        Test.TestTrue("Debug changes the project: Agent's permissions, not the read-only inspector",
                      Str::Contains(Args, "--mcp-config") && !Str::Contains(Args, "dontAsk"));
        Test.TestTrue("Auto effort for debugging: high", Str::Contains(Args, "--effort high"));
        Test.TestTrue("Debug runs get the verification line", CountKind(Events, "verification") > 0);
    };
    return RunAgainstFakes(*this, Run);
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKivlaneRealProviderTest, "Kivlane.Runner.Real", RunnerTestFlags)

bool FKivlaneRealProviderTest::RunTest(const FString&)
{
    const FString ProviderName = FPlatformMisc::GetEnvironmentVariable("KIVLANE_TEST_PROVIDER");
    const FString PromptText = FPlatformMisc::GetEnvironmentVariable("KIVLANE_TEST_PROMPT");
    if (ProviderName.empty() || PromptText.empty())
    {
        MarkSkipped("Skipped: set KIVLANE_TEST_PROVIDER, KIVLANE_TEST_MODE (ask when empty), KIVLANE_TEST_PROMPT and "
                    "KIVLANE_TEST_RESUME (1 to resume the saved session) to run a real agent program.");
        return true;
    }
    FKIVRunRequest Request;
    Request.Provider = ProviderName;
    Request.Mode = FPlatformMisc::GetEnvironmentVariable("KIVLANE_TEST_MODE");
    if (Request.Mode.empty())
    {
        Request.Mode = "ask";
    }
    Request.Prompt = PromptText;
    // A second round continues the conversation the first one saved, as Resume does.
    Request.bResumeSession = FPlatformMisc::GetEnvironmentVariable("KIVLANE_TEST_RESUME") == "1";
    Request.Images = Str::ParseIntoArray(FPlatformMisc::GetEnvironmentVariable("KIVLANE_TEST_IMAGES"), ";", true);
    const FString Expected = FPlatformMisc::GetEnvironmentVariable("KIVLANE_TEST_EXPECT");
    const FString Timeout = FPlatformMisc::GetEnvironmentVariable("KIVLANE_TEST_TIMEOUT");
    const double WaitSeconds = Timeout.empty() ? 420.0 : std::max(60, Str::Atoi(Timeout));

    const TSharedPtr<FKIVRunnerTestHarness> Harness = KIVEditor::MakeRunnerTestHarness();
    FString Error;
    const bool bStarted = Harness->Runner.Start(Request, Error);
    if (!TestTrue("Provider started: " + Error, bStarted))
    {
        return true;
    }
    const FString LogPath = FPaths::Combine(KIVEditor::SavedTestsDir(), ProviderName + "-" + Request.Mode + ".jsonl");
    IFileManager::Get().Delete(LogPath, false, true, true);
    Harness->Deadline = FPlatformTime::Seconds() + WaitSeconds;
    // A resumed answer may come from what the conversation already holds.
    const bool bExpectTool = Request.Images.empty() && !Request.bResumeSession;
    ADD_LATENT_AUTOMATION_COMMAND(FFunctionLatentCommand([this, Harness, LogPath, Expected, bExpectTool]() {
        FEvents Fresh;
        Harness->Runner.Tick(Fresh);
        for (const FKIVRunEvent& Event : Fresh)
        {
            FFileHelper::SaveStringToFile(Json::WriteCondensed(Event) + "\n", LogPath,
                                          FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM, nullptr, FILEWRITE_Append);
            Harness->Events.push_back(Event);
        }
        const bool bStillRunning = Harness->Runner.bRunning;
        if (bStillRunning && FPlatformTime::Seconds() < Harness->Deadline)
        {
            return false;
        }
        Harness->Runner.Stop();
        const FEvents& Events = Harness->Events;
        TestFalse("Finished before the timeout", bStillRunning);
        const FKIVRunEvent Done = LastOfKind(Events, "done");
        TestTrue("The provider answered", KIVEditor::JsonBoolField(Done, "ok"));
        if (bExpectTool)
        {
            TestTrue("The provider used at least one tool", CountKind(Events, "tool") > 0);
        }
        if (!Expected.empty())
        {
            const FString Answer = KIVEditor::JsonStringField(Done, "text");
            TestTrue(Str::Printf("The answer mentions \"%s\": %s", Expected.c_str(), Str::Left(Answer, 200).c_str()),
                     Str::Contains(Answer, Expected));
        }
        AddInfo(Str::Printf("%d events, %d tool calls, log %s", static_cast<int32>(Events.size()), CountKind(Events, "tool"),
                            LogPath.c_str()));
        return true;
    }));
    return true;
}
