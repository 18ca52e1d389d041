// The engine MCP module: tool registration by name, delivery of tool answers, the settings object
// and the server's start.
#include "Core/Async/TaskGraph.h"
#include "Core/Delegates/CoreDelegates.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Ticker/EngineLoop.h"
#include "Core/Time/Clock.h"
#include "Editor/MCP/ModelContextProtocolHooks.h"
#include "Editor/MCP/ModelContextProtocolSettings.h"
#include "MCPTestSupport.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using McpTest::FEchoTool;

TEST_F(FMcpModuleTest, RegistersToolsByUniqueValidName)
{
    // The toolset registry put its tools there first.
    const size_t Before = Module->GetTools().size();
    EXPECT_TRUE(Module->RegisterTool(MakeShared<FEchoTool>("echo")));
    EXPECT_TRUE(Module->RegisterTool(MakeShared<FEchoTool>("echo.two-3_x")));
    for (const char* Refused : {"ECHO", "", "has space", "slash/", "é"})
    {
        EXPECT_FALSE(Module->RegisterTool(MakeShared<FEchoTool>(Refused))) << Refused;
    }
    EXPECT_FALSE(Module->RegisterTool(MakeShared<FEchoTool>(FString(129, 'a'))));
    EXPECT_TRUE(Module->RegisterTool(MakeShared<FEchoTool>(FString(128, 'a'))));

    const TArray<TSharedRef<IModelContextProtocolTool>> Tools = Module->GetTools();
    ASSERT_EQ(Tools.size(), Before + 3);
    EXPECT_EQ(Tools[Before]->GetName(), "echo");
    EXPECT_EQ(Tools[Before + 1]->GetName(), "echo.two-3_x");
    EXPECT_EQ(Module->FindTool("Echo"), Tools[Before]);
    EXPECT_EQ(Module->FindTool("missing"), nullptr);

    Module->UnregisterTool(Tools[Before]);
    EXPECT_EQ(Module->FindTool("echo"), nullptr);
    EXPECT_TRUE(Module->RegisterTool(MakeShared<FEchoTool>("echo")));
}

TEST_F(FMcpModuleTest, ToolsChangedFiresOnRefreshOnly)
{
    int32 Fired = 0;
    Module->OnToolsChanged().AddLambda([&] { ++Fired; });
    const auto Tool = MakeShared<FEchoTool>("echo");
    Module->RegisterTool(Tool);
    Module->UnregisterTool(Tool);
    EXPECT_EQ(Fired, 0);
    Module->RefreshTools();
    EXPECT_EQ(Fired, 1);
}

TEST_F(FMcpModuleTest, ToolWithoutRunFormAnswersAnError)
{
    class FNoRunTool final : public IModelContextProtocolTool
    {
        FString GetName() const override { return "no_run"; }
        FString GetDescription() const override { return FString(); }
    };
    const auto Tool = MakeShared<FNoRunTool>();
    EXPECT_EQ(Json::WriteCondensed(Tool->GetInputSchema()), "{\"type\":\"object\"}");
    EXPECT_EQ(Tool->GetOutputSchema(), nullptr);
    FLogCapture Log;
    TOptional<FJsonObjectWrapper> Answer;
    Tool->RunAsync(nullptr, nullptr, [&](TOptional<FJsonObjectWrapper> Result) { Answer = Result; });
    ASSERT_TRUE(Answer && Answer->JsonObject);
    EXPECT_EQ(Json::WriteCondensed(Answer->JsonObject),
              "{\"content\":[{\"type\":\"text\",\"text\":\"IModelContextProtocolTool must implement either Run or "
              "RunAsync\"}],\"isError\":true}");
    Tool->Run(nullptr);
    EXPECT_LE(Log.Count("Ensure condition failed"), 1);
}

TEST_F(FMcpModuleTest, HooksChooseHowAnAnswerArrives)
{
    FClock::Get().SetManual();
    struct FCase
    {
        EMcpToolAnswer Answer;
        int32 AnswersAtOnce;
        int32 AnswersInTheEnd;
        bool bWithResult;
        bool bGameThread;
    };
    const FCase Cases[] = {
        {EMcpToolAnswer::AsTheToolAnswers, 1, 1, true, true},
        {EMcpToolAnswer::AfterFrames, 0, 1, true, true},
        {EMcpToolAnswer::Twice, 2, 2, true, true},
        {EMcpToolAnswer::Never, 0, 0, true, true},
        {EMcpToolAnswer::WithoutResult, 1, 1, false, true},
        {EMcpToolAnswer::OnAnotherThread, -1, 1, true, false},
    };
    for (const FCase& Case : Cases)
    {
        StandIn::Hooks::Get<FModelContextProtocolHooks>().Answer = Case.Answer;
        StandIn::Hooks::Get<FModelContextProtocolHooks>().Frames = 3;
        std::mutex Mutex;
        int32 Answers = 0;
        bool bResult = false;
        bool bOnGameThread = false;
        const auto Tool = MakeShared<FEchoTool>("echo");
        Module->RunToolAsync(Tool, MakeShared<FJsonValueNumber>(7), Json::ParseObject("{\"text\":\"hi\"}"),
                             [&](TOptional<FJsonObjectWrapper> Result) {
                                 std::lock_guard<std::mutex> Lock(Mutex);
                                 ++Answers;
                                 bResult = Result && Result->JsonObject;
                                 bOnGameThread = IsInGameThread();
                             });
        const int32 AtOnce = Answers;
        if (Case.AnswersAtOnce >= 0)
        {
            EXPECT_EQ(AtOnce, Case.AnswersAtOnce) << static_cast<int>(Case.Answer);
        }
        for (int32 Frame = 0; Frame < 5; ++Frame)
        {
            FEngineLoop::Get().Tick(1.0f / 60.0f);
        }
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Case.Answer == EMcpToolAnswer::OnAnotherThread && std::chrono::steady_clock::now() < Deadline)
        {
            std::lock_guard<std::mutex> Lock(Mutex);
            if (Answers > 0)
            {
                break;
            }
        }
        std::lock_guard<std::mutex> Lock(Mutex);
        EXPECT_EQ(Answers, Case.AnswersInTheEnd) << static_cast<int>(Case.Answer);
        EXPECT_EQ(Tool->Runs, 1) << static_cast<int>(Case.Answer);
        if (Answers > 0)
        {
            EXPECT_EQ(bResult, Case.bWithResult) << static_cast<int>(Case.Answer);
            EXPECT_EQ(bOnGameThread, Case.bGameThread) << static_cast<int>(Case.Answer);
        }
    }
    FClock::Get().SetReal();
}

TEST_F(FMcpModuleTest, SettingsDecideTheStartAfterEngineInit)
{
    auto* Settings = static_cast<UModelContextProtocolSettings*>(UModelContextProtocolSettings::StaticClass()->GetDefaultObject(true));
    ASSERT_NE(Settings, nullptr);
    EXPECT_TRUE(Settings->bAutoStartServer);
    const int32 Port = McpTest::FindFreePort();
    ASSERT_NE(Port, 0);
    Settings->ServerPort = Port;
    EXPECT_EQ(UE::ModelContextProtocol::GetServerPortNumber(), Port);

    Settings->bAutoStartServer = false;
    FCoreDelegates::GetOnPostEngineInit().Broadcast();
    EXPECT_FALSE(Module->IsServerRunning());
    EXPECT_EQ(Module->GetServerPort(), 0);

    Settings->bAutoStartServer = true;
    FCoreDelegates::GetOnPostEngineInit().Broadcast();
    EXPECT_TRUE(Module->IsServerRunning());
    EXPECT_EQ(Module->GetServerPort(), Port);

    Module->StopServer();
    EXPECT_FALSE(Module->IsServerRunning());
    Settings->ServerPort = 8000;
}

TEST_F(FMcpModuleTest, ServerStateChangedFiresWhenRunningOrPortChanges)
{
    int32 Fired = 0;
    Module->OnServerStateChanged().AddLambda([&] { ++Fired; });
    const int32 Port = McpTest::FindFreePort();
    ASSERT_NE(Port, 0);
    Module->StopServer();
    EXPECT_EQ(Fired, 0);

    ASSERT_TRUE(Module->StartServer(Port, "/mcp"));
    EXPECT_EQ(Fired, 1);
    // Same port, new path: nothing an outside reader sees has changed.
    ASSERT_TRUE(Module->StartServer(Port, "/other"));
    EXPECT_EQ(Fired, 1);
    // A failed move stops the running server: that is a change too.
    EXPECT_FALSE(Module->StartServer(0, "/mcp"));
    EXPECT_FALSE(Module->IsServerRunning());
    EXPECT_EQ(Fired, 2);

    ASSERT_TRUE(Module->StartServer(Port, "/mcp"));
    Module->StopServer();
    Module->StopServer();
    EXPECT_EQ(Fired, 4);
}
