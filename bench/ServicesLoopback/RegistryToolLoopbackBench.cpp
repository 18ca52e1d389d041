// A registry tool called through the engine MCP server over loopback HTTP, as an agent calls it, beside
// a bare echo route on the same listener that answers the same bytes at once, and a tool of the MCP
// module that only echoes. The echo route is the floor; the gap is the server's JSON-RPC handling, the
// hand-over to the game thread (which runs the frame loop, as in the editor) and the services' bridge.
// Goal: the registry tool call within 1.2x the echo route.
#include "BenchMcpModule.h"
#include "Core/Async/TaskGraph.h"
#include "Core/Ticker/EngineLoop.h"
#include "Net/HttpServer/HttpServerModule.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

namespace
{
    const FString RegistryCall =
        R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"deep_research","arguments":{"action":"search","query":"x"}}})";
    const FString EchoToolCall =
        R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"bench_echo","arguments":{"action":"search","query":"x"}}})";

    // The engine MCP server with the registry's tools bridged onto it, served while a game thread runs
    // the frame loop, for the program's life; the echo route sits on the server's own listener.
    class FBenchServer
    {
    public:
        static FBenchServer& Get()
        {
            static FBenchServer Server;
            return Server;
        }

        int32 Port = 0;

    private:
        FBenchServer()
        {
            std::promise<void> Started;
            GameThread = std::thread([this, &Started] {
                SetGameThread();
                StartServer();
                Started.set_value();
                FEngineLoop::Get().RunUntilQuit();
                IModelContextProtocolModule::Get()->StopServer();
            });
            Started.get_future().wait();
            EchoAnswer = AnswerOf("/mcp", RegistryCall);
            EchoRouter = FHttpServerModule::Get().GetHttpRouter(static_cast<uint32>(Port));
            EchoRouter->BindRoute("/echo", EHttpServerRequestVerbs::VERB_POST,
                                  [this](const FHttpServerRequest&, const FHttpResultCallback& Respond) {
                                      Respond(FHttpServerResponse::Create(EchoAnswer, "application/json"));
                                      return true;
                                  });
        }

        ~FBenchServer()
        {
            FEngineLoop::Get().RequestQuit();
            GameThread.join();
            FHttpServerModule::Get().StopAllListeners();
        }

        void StartServer()
        {
            IModelContextProtocolModule& Module = KIVBench::LoadMcpModule();
            for (int32 Candidate = 38300; Candidate < 38400 && Port == 0; ++Candidate)
            {
                Port = Module.StartServer(Candidate, "/mcp") ? Candidate : 0;
            }
        }

        FString AnswerOf(const FString& Path, const FString& Body) const
        {
            httplib::Client Client("127.0.0.1", Port);
            const httplib::Result Result = Client.Post(Path, Body, "application/json");
            return Result ? Result->body : FString();
        }

        std::thread GameThread;
        TSharedPtr<IHttpRouter> EchoRouter;
        FString EchoAnswer;
    };

    void RoundTrips(benchmark::State& State, const FString& Path, const FString& Body)
    {
        httplib::Client Client("127.0.0.1", FBenchServer::Get().Port);
        Client.set_keep_alive(true);
        Client.set_tcp_nodelay(true);
        for (auto _ : State)
        {
            const httplib::Result Result = Client.Post(Path, Body, "application/json");
            if (!Result || Result->status != 200)
            {
                State.SkipWithError("request failed");
                break;
            }
            benchmark::DoNotOptimize(Result->body.data());
        }
    }

    // On a shared machine a thread hand-over now and then waits for a free core; the quickest of the
    // repetitions is the figure least touched by that, reported beside the median.
    double Quickest(const std::vector<double>& Values) { return *std::min_element(Values.begin(), Values.end()); }

    void Repeated(benchmark::internal::Benchmark* Bench)
    {
        Bench->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
        Bench->ComputeStatistics("min", Quickest);
    }

    void BM_LoopbackEchoRoute(benchmark::State& State) { RoundTrips(State, "/echo", RegistryCall); }
    void BM_LoopbackEchoToolCall(benchmark::State& State) { RoundTrips(State, "/mcp", EchoToolCall); }
    void BM_LoopbackRegistryToolCall(benchmark::State& State) { RoundTrips(State, "/mcp", RegistryCall); }
}

BENCHMARK(BM_LoopbackEchoRoute)->Apply(Repeated);
BENCHMARK(BM_LoopbackEchoToolCall)->Apply(Repeated);
BENCHMARK(BM_LoopbackRegistryToolCall)->Apply(Repeated);

BENCHMARK_MAIN();
