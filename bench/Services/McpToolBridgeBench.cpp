// The engine MCP server's JSON-RPC layer with the services' bridge tools on it: tools/list, and one
// tools/call of a registry tool beside a bare echo tool of the same module. The echo is the floor; the
// gap is the bridge's own cost (argument map, registry checks, result conversion).
// Goals: tools/list under 5 ms; the registry tool call within 1.2x the echo.
#include "BenchMcpModule.h"
#include "Editor/MCP/McpJsonRpc.h"

#include <benchmark/benchmark.h>

namespace
{
    // The modules up, the registry's tools bridged and the echo beside them, for the program's life.
    IModelContextProtocolModule& Server()
    {
        static IModelContextProtocolModule& Module = KIVBench::LoadMcpModule();
        return Module;
    }

    void Handle(benchmark::State& State, const FString& Message)
    {
        IModelContextProtocolModule& Module = Server();
        for (auto _ : State)
        {
            FString Answer;
            McpJsonRpc::HandleMessage(Module, Message, [&](FString Text) { Answer = std::move(Text); });
            benchmark::DoNotOptimize(Answer);
        }
    }

    void BM_ToolsList(benchmark::State& State) { Handle(State, R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"); }

    void BM_RegistryToolCall(benchmark::State& State)
    {
        Handle(State, R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"deep_research","arguments":{"action":"search","query":"x"}}})");
    }

    void BM_EchoToolCall(benchmark::State& State)
    {
        Handle(State, R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"bench_echo","arguments":{"action":"search","query":"x"}}})");
    }
}

BENCHMARK(BM_ToolsList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegistryToolCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EchoToolCall)->Unit(benchmark::kMicrosecond);
