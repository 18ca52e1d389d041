// kiv_python cannot take the editor hostage: a script that does not end is stopped at the time limit
// (also while it waits in a blocking call), a quit request ends it, a script's own interrupt is a Python
// error, and the editor's signal handlers are its own again after every script.
#include "PythonBridgeTest.h"

#include "Core/Console/ConsoleManager.h"
#include "Core/Ticker/EngineLoop.h"
#include "Tools/KIVPythonTimeLimit.h"
#include "Tools/KIVPythonTools.h"

#include <chrono>
#include <filesystem>
#include <csignal>
#include <string>
#include <thread>

#include <unistd.h>

namespace
{
    constexpr const char* LimitVariable = "kiv.PythonTimeLimitSeconds";

    void EditorHandler(int)
    {
    }

    int32 CountOf(const FString& Text, const FString& Needle)
    {
        int32 Count = 0;
        for (size_t At = Text.find(Needle); At != FString::npos; At = Text.find(Needle, At + 1))
        {
            ++Count;
        }
        return Count;
    }
}

class KivlaneBridgePythonHostage : public FPythonBridgeTest
{
protected:
    void SetUp() override
    {
        FPythonBridgeTest::SetUp();
        FKIVPythonTimeLimit::CurrentLimitSeconds(); // registers the variable
        Limit = IConsoleManager::Get().FindConsoleVariable(LimitVariable);
        ASSERT_NE(Limit, nullptr);
        Limit->Set("1");
    }

    void TearDown() override
    {
        if (Limit)
        {
            Limit->Set(Limit->GetDefaultValue().c_str());
        }
        FEngineLoop::Get().ClearQuit();
        FPythonBridgeTest::TearDown();
    }

    // The verdict and how long the run held the game thread.
    static TSharedPtr<FJsonObject> Run(const FString& Code, double& OutSeconds)
    {
        TSharedPtr<FJsonObject> Arguments = MakeShared<FJsonObject>();
        Arguments->SetStringField("code", Code);
        const auto Start = std::chrono::steady_clock::now();
        const FKIVToolResult Result = KIVEditor::ExecutePythonTool("kiv_python", Arguments);
        OutSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        return Verdict(Result);
    }

    IConsoleVariable* Limit = nullptr;
};

TEST_F(KivlaneBridgePythonHostage, ScriptsPastTheTimeLimitAreStopped)
{
    const char* const Scripts[] = {
        "while True:\n    pass",
        "import time\ntime.sleep(25)",
        "import threading\nthreading.Event().wait()",
    };
    for (const char* Script : Scripts)
    {
        double Seconds = 0.0;
        const TSharedPtr<FJsonObject> Answer = Run(Script, Seconds);
        ASSERT_TRUE(Answer) << Script;
        EXPECT_LT(Seconds, 10.0) << Script;
        EXPECT_FALSE(Answer->GetBoolField("success")) << Script;
        EXPECT_TRUE(Answer->GetBoolField("executed")) << Script;
        EXPECT_EQ(Answer->GetStringField("error_code"), "PYTHON_TIME_LIMIT") << Script;
        const FString Expected = "The script ran longer than 1 seconds and was stopped";
        EXPECT_NE(Answer->GetStringField("error_message").find(Expected), FString::npos) << Script;
        EXPECT_NE(Answer->GetStringField("output").find(Expected), FString::npos) << Script;
    }
    // The next script runs normally: no interrupt is left over.
    double Seconds = 0.0;
    const TSharedPtr<FJsonObject> After = Run("import time\ntime.sleep(0.01)\nprint('KIV_AFTER')", Seconds);
    ASSERT_TRUE(After);
    EXPECT_TRUE(After->GetBoolField("success")) << After->GetStringField("output");
    EXPECT_FALSE(After->HasField("error_code"));
}

TEST_F(KivlaneBridgePythonHostage, AQuitRequestEndsARunningScript)
{
    Limit->Set("600");
    // The quit comes once the script is really running: a quit asked for before a command starts leaves
    // that command alone (shut-down work), and a loaded machine can take seconds to get there.
    const std::filesystem::path Running =
        std::filesystem::temp_directory_path() / ("kiv-hostage-running-" + std::to_string(::getpid()));
    std::filesystem::remove(Running);
    std::thread Quit([&Running] {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(Running) && std::chrono::steady_clock::now() < Deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FEngineLoop::Get().RequestQuitFromSignalHandler();
    });
    double Seconds = 0.0;
    const TSharedPtr<FJsonObject> Answer =
        Run("open(r'" + Running.string() + "', 'w').close()\nwhile True:\n    pass", Seconds);
    Quit.join();
    std::filesystem::remove(Running);
    ASSERT_TRUE(Answer);
    EXPECT_LT(Seconds, 60.0);
    EXPECT_FALSE(Answer->GetBoolField("success"));
    EXPECT_NE(Answer->GetStringField("output").find("KeyboardInterrupt"), FString::npos);
}

TEST_F(KivlaneBridgePythonHostage, InterruptMainIsAPythonError)
{
    double Seconds = 0.0;
    const TSharedPtr<FJsonObject> Answer =
        Run("import _thread, time\n_thread.interrupt_main()\nfor _ in range(100):\n    time.sleep(0.01)", Seconds);
    ASSERT_TRUE(Answer);
    EXPECT_FALSE(Answer->GetBoolField("success"));
    EXPECT_FALSE(Answer->HasField("error_code")) << "an ordinary Python error, not the time limit";
    EXPECT_NE(Answer->GetStringField("output").find("KeyboardInterrupt"), FString::npos);
}

TEST_F(KivlaneBridgePythonHostage, SignalHandlersStayTheEditors)
{
    struct sigaction Editor = {};
    Editor.sa_handler = &EditorHandler;
    sigemptyset(&Editor.sa_mask);
    struct sigaction Saved[2] = {};
    ::sigaction(SIGINT, &Editor, &Saved[0]);
    ::sigaction(SIGTERM, &Editor, &Saved[1]);
    double Seconds = 0.0;
    const TSharedPtr<FJsonObject> Answer =
        Run("import signal\nsignal.signal(signal.SIGINT, signal.SIG_IGN)\nsignal.signal(signal.SIGTERM, signal.SIG_IGN)",
            Seconds);
    struct sigaction After[2] = {};
    ::sigaction(SIGINT, &Saved[0], &After[0]);
    ::sigaction(SIGTERM, &Saved[1], &After[1]);
    ASSERT_TRUE(Answer);
    EXPECT_TRUE(Answer->GetBoolField("success")) << Answer->GetStringField("output");
    EXPECT_EQ(After[0].sa_handler, &EditorHandler);
    EXPECT_EQ(After[1].sa_handler, &EditorHandler);
}

TEST_F(KivlaneBridgePythonHostage, ATracebackIsReportedOnce)
{
    double Seconds = 0.0;
    const TSharedPtr<FJsonObject> Answer = Run("def f():\n    raise ValueError('KIV_ONCE')\nf()", Seconds);
    ASSERT_TRUE(Answer);
    const FString Output = Answer->GetStringField("output");
    EXPECT_EQ(CountOf(Output, "Traceback (most recent call last)"), 1) << Output;
    EXPECT_EQ(CountOf(Output, "ValueError: KIV_ONCE"), 1) << Output;
}
