// One tools/call of a cheap core tool (kiv_project_info) and one tools/list through the bridge on
// loopback, beside a route of the same HTTP server that answers at once: the echo is the floor, the gap
// is the bridge's own cost (queueing, waking the frame loop, the one-request-per-frame pump, JSON-RPC).
// Goals: the tool call within 1.2x the echo; tools/list under 2 ms.
#include "Bridge/KIVBridgeServer.h"
#include "Core/Async/TaskGraph.h"
#include "Core/Files/Paths.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Ticker/EngineLoop.h"
#include "Net/HttpServer/HttpServerModule.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
    const FString Token = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    const FString ToolCall =
        R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"kiv_project_info","arguments":{}}})";
    const FString ToolsList = R"({"jsonrpc":"2.0","id":8,"method":"tools/list"})";
    const FString Ping = R"({"jsonrpc":"2.0","id":9,"method":"ping"})";

    int32 FreePort()
    {
        const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Size = sizeof(Address);
        int32 Port = 0;
        if (::bind(Socket, reinterpret_cast<sockaddr*>(&Address), Size) == 0 &&
            ::getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Size) == 0)
        {
            Port = ntohs(Address.sin_port);
        }
        ::close(Socket);
        return Port;
    }

    // A throw-away project served by a bridge whose game thread runs the editor's frame loop (60 frames
    // a second, woken at once by a queued request), plus the echo route on a port of its own.
    class FBenchEditor
    {
    public:
        static FBenchEditor& Get()
        {
            static FBenchEditor Editor;
            return Editor;
        }

        int32 BridgePort = 0;
        int32 EchoPort = 0;
        FString EchoAnswer;

    private:
        FBenchEditor()
        {
            Root = std::filesystem::temp_directory_path() / ("kiv-bridge-bench-" + std::to_string(::getpid()));
            std::filesystem::create_directories(Root / "Project/.kivlane");
            std::ofstream(Root / "Project/Bench.uproject") << "{\"FileVersion\": 3}";
            std::ofstream(Root / "Project/.kivlane/bridge.json")
                << "{\"version\": 2, \"port\": " << FreePort() << ", \"token\": \"" << Token
                << "\", \"epicPort\": " << FreePort() << "}";
            FPlatformMisc::SetEnvironmentVar("KIVLANE_DATA", (Root / "UserData").c_str());
            FPaths::SetProjectFilePath((Root / "Project/Bench.uproject").string());

            std::promise<void> Started;
            GameThread = std::thread([this, &Started] {
                SetGameThread();
                Bridge.Start();
                BridgePort = Bridge.GetRecord().Port;
                Started.set_value();
                FEngineLoop::Get().RunUntilQuit();
                Bridge.Stop();
            });
            Started.get_future().wait();

            EchoPort = FreePort();
            EchoRouter = FHttpServerModule::Get().GetHttpRouter(static_cast<uint32>(EchoPort));
            EchoAnswer = AnswerOf(BridgePort, ToolCall);
            EchoRouter->BindRoute("/echo", EHttpServerRequestVerbs::VERB_POST,
                                  [this](const FHttpServerRequest&, const FHttpResultCallback& Respond) {
                                      Respond(FHttpServerResponse::Create(EchoAnswer, "application/json"));
                                      return true;
                                  });
            FHttpServerModule::Get().StartAllListeners();
        }

        ~FBenchEditor()
        {
            FEngineLoop::Get().RequestQuit();
            GameThread.join();
            FHttpServerModule::Get().StopAllListeners();
            std::error_code Ignored;
            std::filesystem::remove_all(Root, Ignored);
        }

        static FString AnswerOf(int32 Port, const FString& Body)
        {
            httplib::Client Client("127.0.0.1", Port);
            const httplib::Result Result =
                Client.Post("/mcp", {{"Authorization", "Bearer " + Token}}, Body, "application/json");
            return Result ? Result->body : FString();
        }

        std::filesystem::path Root;
        FKIVBridgeServer Bridge;
        std::thread GameThread;
        TSharedPtr<IHttpRouter> EchoRouter;
    };

    void RoundTrips(benchmark::State& State, int32 Port, const FString& Path, const FString& Body)
    {
        httplib::Client Client("127.0.0.1", Port);
        Client.set_keep_alive(true);
        Client.set_tcp_nodelay(true);
        const httplib::Headers Headers = {{"Authorization", "Bearer " + Token}};
        for (auto _ : State)
        {
            const httplib::Result Result = Client.Post(Path, Headers, Body, "application/json");
            if (!Result || Result->status != 200)
            {
                State.SkipWithError("request failed");
                break;
            }
            benchmark::DoNotOptimize(Result->body.data());
        }
    }

    void BM_HttpEcho(benchmark::State& State)
    {
        RoundTrips(State, FBenchEditor::Get().EchoPort, "/echo", ToolCall);
    }

    void BM_BridgeToolCall(benchmark::State& State)
    {
        RoundTrips(State, FBenchEditor::Get().BridgePort, "/mcp", ToolCall);
    }

    // The bridge's transport alone: queue, wake, pump, reply.
    void BM_BridgePing(benchmark::State& State)
    {
        RoundTrips(State, FBenchEditor::Get().BridgePort, "/mcp", Ping);
    }

    void BM_BridgeToolsList(benchmark::State& State)
    {
        RoundTrips(State, FBenchEditor::Get().BridgePort, "/mcp", ToolsList);
    }

    // 200 pings sent at once, each on a connection of its own, as agents send tool calls in parallel:
    // still one request per frame, but frames follow at once while requests wait.
    void BM_BridgePingBurst(benchmark::State& State)
    {
        constexpr int32 Burst = 200;
        const int32 Port = FBenchEditor::Get().BridgePort;
        for (auto _ : State)
        {
            std::atomic<int32> Answered{0};
            TArray<std::thread> Clients;
            for (int32 I = 0; I < Burst; ++I)
            {
                Clients.emplace_back([Port, &Answered] {
                    httplib::Client Client("127.0.0.1", Port);
                    const httplib::Result Result =
                        Client.Post("/mcp", {{"Authorization", "Bearer " + Token}}, Ping, "application/json");
                    Answered += Result && Result->status == 200;
                });
            }
            for (std::thread& Client : Clients)
            {
                Client.join();
            }
            if (Answered.load() != Burst)
            {
                State.SkipWithError("a ping of the burst was lost");
                break;
            }
        }
    }
}

BENCHMARK(BM_HttpEcho)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgePing)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgeToolCall)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgeToolsList)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgePingBurst)->UseRealTime()->Unit(benchmark::kMillisecond);
