// The engine MCP server's JSON-RPC layer with the services' bridge tools on it: tools/list, and one
// tools/call of a registry tool beside a bare echo tool of the same module. The echo is the floor; the
// gap is the bridge's own cost (argument map, registry checks, result conversion).
// Goal: the registry tool call within 1.2x the echo (tools/list with a full set of toolsets:
// ToolsetCatalogueBench.cpp).
#include "BenchMcpModule.h"

#include <benchmark/benchmark.h>

namespace
{
    void Handle(benchmark::State& State, const FString& Message)
    {
        for (auto _ : State)
        {
            FString Answer = KIVBench::Ask(Message);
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
