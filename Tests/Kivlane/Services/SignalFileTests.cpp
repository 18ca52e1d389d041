// The files other processes read: health heartbeat and the Python result log, with the MCP status
// probe behind them and the readiness signal (whose own checks are automation tests).
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Core/Time/Clock.h"
#include "Core/Time/DateTime.h"
#include "ServicesTestFixture.h"
#include "Core/PythonRecords.h"
#include "Utils/KIVHealthSignal.h"
#include "Utils/KIVMcpStatus.h"
#include "Utils/KIVPythonResultLog.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace
{
    // A loopback listener that accepts nothing but holds its port.
    struct FHeldPort
    {
        FHeldPort()
        {
            Socket = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in Address{};
            Address.sin_family = AF_INET;
            Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t Length = sizeof(Address);
            ::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
            ::listen(Socket, 4);
            ::getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length);
            Port = ntohs(Address.sin_port);
        }
        ~FHeldPort() { Release(); }
        void Release()
        {
            if (Socket >= 0)
            {
                ::close(Socket);
                Socket = -1;
            }
        }
        int Socket = -1;
        uint32 Port = 0;
    };

    using FSignalFileTest = FServicesTest;
}

TEST_F(FSignalFileTest, ProbeConnectsAndReportsAFreePort)
{
    FHeldPort Held;
    FLogCapture Log;
    FKIVMcpStatus::LogPortContradictionIfAny(Held.Port, true);
    EXPECT_FALSE(Log.Contains("", "LogKIVMcp"));
    // The probe only connected: the listener still holds its port.
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Address.sin_port = htons(static_cast<uint16_t>(Held.Port));
    const int Other = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(::bind(Other, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
    ::close(Other);

    const uint32 FreePort = Held.Port;
    Held.Release();
    FKIVMcpStatus::LogPortContradictionIfAny(FreePort, true);
    EXPECT_EQ(Log.Count(Str::Printf("expected to listen on 127.0.0.1:%u but a socket bind probe found the port FREE", FreePort), "LogKIVMcp"), 1);
    EXPECT_EQ(Log.Count(Str::Printf("lost the port-%u fight", FreePort), "LogKIVMcp"), 1);
}

TEST(FHealthSignalTest, StallIsRoundedToTwoDecimalsAndNeverNegative)
{
    const std::pair<double, double> Cases[] = {{1.234, 1.23}, {1.236, 1.24}, {0.0, 0.0}, {-0.5, 0.0}, {12.0, 12.0}};
    for (const auto& [Stall, Expected] : Cases)
    {
        EXPECT_DOUBLE_EQ(FKIVHealthSignal::StallSeconds(100.0 + Stall, 100.0), Expected) << Stall;
    }
}

TEST_F(FSignalFileTest, HeartbeatWritesAtOnceShowsTheStallAndCleansUp)
{
    FClock::Get().SetManual();
    FKIVHealthSignal::Start();
    FKIVHealthSignal::Start();
    const FString Path = FKIVHealthSignal::GetHealthPathForPid(FPlatformMisc::GetCurrentProcessId());
    for (int32 Try = 0; Try < 400 && !Exists(Path); ++Try)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(Exists(Path));

    // A game thread that has not ticked for 12.345 seconds.
    FClock::Get().Advance(12.345);
    FKIVHealthSignal::WriteHealthFile();
    TSharedPtr<FJsonObject> Health = Json::ParseObject(ReadFile(Path));
    ASSERT_TRUE(Health);
    EXPECT_EQ(Health->GetStringField("signal"), "health");
    EXPECT_DOUBLE_EQ(Health->GetNumberField("gameThreadStallSeconds"), 12.35);
    EXPECT_FALSE(Health->GetBoolField("mcpListening"));

    FKIVHealthSignal::StampGameThread(0.f);
    FKIVHealthSignal::WriteHealthFile();
    Health = Json::ParseObject(ReadFile(Path));
    EXPECT_DOUBLE_EQ(Health->GetNumberField("gameThreadStallSeconds"), 0.0);

    FKIVHealthSignal::Stop();
    FKIVHealthSignal::Stop();
    EXPECT_FALSE(Exists(Path));
    EXPECT_FALSE(Exists(Path + ".tmp"));
    FClock::Get().SetReal();
}

TEST_F(FSignalFileTest, PythonRunsAreNumberedLimitedAndBounded)
{
    const int64 First = FKIVPythonResultLog::NextRunId();
    EXPECT_EQ(FKIVPythonResultLog::NextRunId(), First + 1);

    const FString Exact(FKIVPythonResultLog::MaxTextLength, 'a');
    EXPECT_EQ(FKIVPythonResultLog::LimitText(Exact), Exact);
    EXPECT_EQ(FKIVPythonResultLog::LimitText(Exact + "é"), Exact + "...[truncated 1 chars]");

    KIV::FPythonExecutionResult Result;
    Result.bSuccess = true;
    Result.RunId = 7;
    Result.Output = "hi\n";
    Result.ExecutionTimeMs = 2.5f;
    const FString Line = FKIVPythonResultLog::BuildRecordLine(Result, 99, FDateTime(2026, 1, 2), FDateTime(2026, 1, 2, 0, 0, 1),
                                                              "discover_python_class");
    EXPECT_EQ(Line, "{\"runId\":7,\"pid\":99,\"success\":true,\"label\":\"#7 discover_python_class\",\"output\":\"hi\\n\","
                    "\"error\":\"\",\"result\":\"\",\"execution_time_ms\":2.5,\"startedUtc\":\"2026-01-02T00:00:00.000Z\","
                    "\"finishedUtc\":\"2026-01-02T00:00:01.000Z\"}");

    // 201 records keep the newest 200, oldest first; empty lines go.
    FString History = "\n\n";
    for (int32 Run = 1; Run <= 201; ++Run)
    {
        History = FKIVPythonResultLog::AppendToHistory(History, Str::Printf("{\"runId\":%d}", Run));
    }
    const TArray<FString> Lines = Str::ParseIntoArray(History, "\n");
    ASSERT_EQ(Lines.size(), 200u);
    EXPECT_EQ(Lines.front(), "{\"runId\":2}");
    EXPECT_EQ(Lines.back(), "{\"runId\":201}");
    // One record over the whole budget is kept alone.
    const FString Huge(FKIVPythonResultLog::MaxHistoryCharacters + 10, 'x');
    EXPECT_EQ(FKIVPythonResultLog::AppendToHistory(History, Huge), Huge + "\n");

    FKIVPythonResultLog::Record(Result, FDateTime(2026, 1, 2), FDateTime(2026, 1, 2));
    FKIVPythonResultLog::Record(Result, FDateTime(2026, 1, 2), FDateTime(2026, 1, 2));
    const uint32 Pid = FPlatformMisc::GetCurrentProcessId();
    EXPECT_EQ(ReadFile(FKIVPythonResultLog::GetRunsPathForPid(Pid)).size(), 2 * (ReadFile(FKIVPythonResultLog::GetLastResultPathForPid(Pid)).size() + 1));
    EXPECT_EQ(ListFolder(SignalsDir()).size(), 2u);
}

TEST_F(FSignalFileTest, PythonRunsKeepNoSecretsInTheirFiles)
{
    struct FCase
    {
        const char* Printed;
        const char* Kept;
    };
    const FCase Cases[] = {
        // What scripts print that holds a secret.
        {"{'OPENAI_API_KEY': 'sk-proj-abcdefghijklmnop1234'}", "{'OPENAI_API_KEY': '[redacted]'}"},
        {"Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.cGF5bG9hZA.c2ln", "Authorization: Bearer [redacted]"},
        {"KIV_MCP_TOKEN=0123456789abcdef0123456789abcdef\n", "KIV_MCP_TOKEN=[redacted]\n"},
        {"pushed with ghp_0123456789abcdefghij done", "pushed with [redacted] done"},
        {"db password: hunter2hunter2", "db password: [redacted]"},
        {"aws AKIAIOSFODNN7EXAMPLE", "aws [redacted]"},
        // What looks alike and is not.
        {"max_tokens: 4096", "max_tokens: 4096"},
        {"Spawned 12 actors at (X=1.0,Y=2.0,Z=3.0)", "Spawned 12 actors at (X=1.0,Y=2.0,Z=3.0)"},
        {"Loaded /Game/Maps/Key_Level and tokenizer.json", "Loaded /Game/Maps/Key_Level and tokenizer.json"},
        {"Guid 0123456789ABCDEF0123456789ABCDEF", "Guid 0123456789ABCDEF0123456789ABCDEF"},
    };
    for (const FCase& Case : Cases)
    {
        KIV::FPythonExecutionResult Result;
        Result.Output = Case.Printed;
        Result.Error = Case.Printed;
        Result.Result = Case.Printed;
        const TSharedPtr<FJsonObject> Record =
            Json::ParseObject(FKIVPythonResultLog::BuildRecordLine(Result, 1, FDateTime(2026, 1, 2), FDateTime(2026, 1, 2), "x"));
        ASSERT_TRUE(Record) << Case.Printed;
        for (const char* Field : {"output", "error", "result"})
        {
            EXPECT_EQ(Record->GetStringField(Field), Case.Kept) << Field << ": " << Case.Printed;
        }
    }

    // Masked before the cut: cutting first would leave the secret's first characters, too few to
    // look like a secret, in the file.
    KIV::FPythonExecutionResult Long;
    Long.Output = FString(FKIVPythonResultLog::MaxTextLength - 16, 'x') + " api_key=ABCDEFGHIJKLMNOP";
    const FString Kept = FString(FKIVPythonResultLog::MaxTextLength - 16, 'x') + " api_key=[redact...[truncated 3 chars]";
    EXPECT_EQ(Json::ParseObject(FKIVPythonResultLog::BuildRecordLine(Long, 1, FDateTime(2026, 1, 2), FDateTime(2026, 1, 2), "x"))
                  ->GetStringField("output"),
              Kept);

    // Both files on disk.
    KIV::FPythonExecutionResult Leaky;
    Leaky.Output = "token=0123456789abcdef0123";
    FKIVPythonResultLog::Record(Leaky, FDateTime(2026, 1, 2), FDateTime(2026, 1, 2));
    const uint32 Pid = FPlatformMisc::GetCurrentProcessId();
    for (const FString& Path : {FKIVPythonResultLog::GetLastResultPathForPid(Pid), FKIVPythonResultLog::GetRunsPathForPid(Pid)})
    {
        const FString Text = ReadFile(Path);
        EXPECT_NE(Text.find("token=[redacted]"), FString::npos) << Path;
        EXPECT_EQ(Text.find("0123456789abcdef"), FString::npos) << Path;
    }
}

TEST_F(FSignalFileTest, WithoutAProjectNothingIsWrittenBesideTheEditor)
{
    // The editor may have been started from any folder: with no project its files have no home.
    const std::filesystem::path Started = std::filesystem::current_path();
    std::filesystem::current_path(Root);
    FPaths::SetProjectFilePath(FString());
    KIV::FPythonExecutionResult Result;
    Result.bSuccess = true;
    FKIVPythonResultLog::Record(Result, FDateTime(2026, 1, 2), FDateTime(2026, 1, 2));
    EXPECT_EQ(FKIVPythonResultLog::GetLastResultPathForPid(FPlatformMisc::GetCurrentProcessId()), "");
    std::filesystem::current_path(Started);
    EXPECT_EQ(ListFolder(Root), TArray<FString>{"Project"});
}

TEST_F(FSignalFileTest, EachProjectKeepsItsOwnRunHistory)
{
    const uint32 Pid = FPlatformMisc::GetCurrentProcessId();
    KIV::FPythonExecutionResult Result;
    Result.bSuccess = true;
    const auto HistoryLines = [Pid] {
        return Str::ParseIntoArray(ReadFile(FKIVPythonResultLog::GetRunsPathForPid(Pid)), "\n").size();
    };
    FKIVPythonResultLog::Record(Result, FDateTime(2026, 1, 2), FDateTime(2026, 1, 2));
    const FString First = FKIVPythonResultLog::GetRunsPathForPid(Pid);

    const FString Other = Root + "/Other";
    std::filesystem::create_directories(Other);
    WriteFile(Other + "/Other.uproject", "{}");
    FPaths::SetProjectFilePath(Other + "/Other.uproject");
    FKIVPythonResultLog::Record(Result, FDateTime(2026, 1, 2), FDateTime(2026, 1, 2));
    EXPECT_NE(FKIVPythonResultLog::GetRunsPathForPid(Pid), First);
    EXPECT_EQ(HistoryLines(), 1u) << "the other project's runs stay out";

    FPaths::SetProjectFilePath(ProjectDir + "/TestGame.uproject");
    FKIVPythonResultLog::Record(Result, FDateTime(2026, 1, 2), FDateTime(2026, 1, 2));
    EXPECT_EQ(HistoryLines(), 2u) << "the first project's history goes on from its file";
}
