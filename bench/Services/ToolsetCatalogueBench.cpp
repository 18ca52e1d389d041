// The engine MCP server with a full editor's worth of toolsets: 35 toolset classes of 29 AI-callable
// functions each (1,015 functions, three signatures with defaults, documented like the services').
// The server lists its tools with tools/list; the toolsets' functions are reached through its
// list_toolsets and describe_toolset tools, so a client that wants every function's schema asks
// tools/list, list_toolsets and describe_toolset once per toolset. Both are measured.
// Goal: tools/list with 35 toolsets (~1,000 functions) under 5 ms.
#include "BenchMcpModule.h"
#include "Core/Text/Str.h"
#include "Editor/MCP/ToolsetDefinition.h"
#include "Objects/Reflection/ScriptName.h"
#include "Objects/Reflection/StaticFunctionRegistry.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr int32 ToolsPerToolset = 29;

    FString FindAssets(const FString& Path, int32 Limit) { return Path + Str::Printf(":%d", Limit); }
    bool SetValue(const FString& Path, float Value, bool bMarkDirty) { return !Path.empty() && Value >= 0 && bMarkDirty; }
    FString Describe(const FString& Name) { return Name; }

    template <class T>
    void AddTools(TClassBuilder<T>& B)
    {
        B.Meta("ToolTip", "A toolset of the benchmark: finds, describes and changes things of its own kind.\n"
                          "- find_assets(path, limit): lists matching assets\n"
                          "- set_value(path, value, mark_dirty): changes one value");
        for (int32 Index = 0; Index < ToolsPerToolset; ++Index)
        {
            const FString Name = Str::Printf("Tool%02d", Index);
            const FString ToolTip = Str::Printf(
                "Tool %d of this toolset. Reads or changes one thing in the open project and answers a JSON "
                "object with success, the values it read and a message. Paths are /Game paths.",
                Index);
            FFunctionMetaBuilder Function = Index % 3 == 0   ? StaticFunction(B, Name.c_str(), &FindAssets, "Path", "Limit=50")
                                            : Index % 3 == 1 ? StaticFunction(B, Name.c_str(), &SetValue, "Path", "Value", "bMarkDirty=true")
                                                             : StaticFunction(B, Name.c_str(), &Describe, "Name");
            Function.Meta("Category", "Bench").Meta("ToolTip", ToolTip).Meta("AICallable");
        }
    }
}

#define KIV_BENCH_TOOLSET(N)                                                                                    \
    class UBenchToolset##N : public UToolsetDefinition                                                          \
    {                                                                                                           \
        DECLARE_UCLASS(UBenchToolset##N, UToolsetDefinition)                                                    \
    };                                                                                                          \
    IMPLEMENT_UCLASS(UBenchToolset##N, "/Script/KivBench", CLASS_None,                                          \
                     [](TClassBuilder<UBenchToolset##N>& B) { AddTools(B); })

KIV_BENCH_TOOLSET(01) KIV_BENCH_TOOLSET(02) KIV_BENCH_TOOLSET(03) KIV_BENCH_TOOLSET(04) KIV_BENCH_TOOLSET(05)
KIV_BENCH_TOOLSET(06) KIV_BENCH_TOOLSET(07) KIV_BENCH_TOOLSET(08) KIV_BENCH_TOOLSET(09) KIV_BENCH_TOOLSET(10)
KIV_BENCH_TOOLSET(11) KIV_BENCH_TOOLSET(12) KIV_BENCH_TOOLSET(13) KIV_BENCH_TOOLSET(14) KIV_BENCH_TOOLSET(15)
KIV_BENCH_TOOLSET(16) KIV_BENCH_TOOLSET(17) KIV_BENCH_TOOLSET(18) KIV_BENCH_TOOLSET(19) KIV_BENCH_TOOLSET(20)
KIV_BENCH_TOOLSET(21) KIV_BENCH_TOOLSET(22) KIV_BENCH_TOOLSET(23) KIV_BENCH_TOOLSET(24) KIV_BENCH_TOOLSET(25)
KIV_BENCH_TOOLSET(26) KIV_BENCH_TOOLSET(27) KIV_BENCH_TOOLSET(28) KIV_BENCH_TOOLSET(29) KIV_BENCH_TOOLSET(30)
KIV_BENCH_TOOLSET(31) KIV_BENCH_TOOLSET(32) KIV_BENCH_TOOLSET(33) KIV_BENCH_TOOLSET(34) KIV_BENCH_TOOLSET(35)

namespace
{
    const TArray<UClass*>& BenchToolsets()
    {
        static const TArray<UClass*> Classes = {
            UBenchToolset01::StaticClass(), UBenchToolset02::StaticClass(), UBenchToolset03::StaticClass(),
            UBenchToolset04::StaticClass(), UBenchToolset05::StaticClass(), UBenchToolset06::StaticClass(),
            UBenchToolset07::StaticClass(), UBenchToolset08::StaticClass(), UBenchToolset09::StaticClass(),
            UBenchToolset10::StaticClass(), UBenchToolset11::StaticClass(), UBenchToolset12::StaticClass(),
            UBenchToolset13::StaticClass(), UBenchToolset14::StaticClass(), UBenchToolset15::StaticClass(),
            UBenchToolset16::StaticClass(), UBenchToolset17::StaticClass(), UBenchToolset18::StaticClass(),
            UBenchToolset19::StaticClass(), UBenchToolset20::StaticClass(), UBenchToolset21::StaticClass(),
            UBenchToolset22::StaticClass(), UBenchToolset23::StaticClass(), UBenchToolset24::StaticClass(),
            UBenchToolset25::StaticClass(), UBenchToolset26::StaticClass(), UBenchToolset27::StaticClass(),
            UBenchToolset28::StaticClass(), UBenchToolset29::StaticClass(), UBenchToolset30::StaticClass(),
            UBenchToolset31::StaticClass(), UBenchToolset32::StaticClass(), UBenchToolset33::StaticClass(),
            UBenchToolset34::StaticClass(), UBenchToolset35::StaticClass()};
        return Classes;
    }

    // Registers the toolsets with the server's registry once; answers how many functions they offer.
    size_t RegisterToolsets()
    {
        static const size_t Functions = [] {
            KIVBench::Server();
            size_t Count = 0;
            for (UClass* Toolset : BenchToolsets())
            {
                UToolsetRegistry::RegisterToolsetClass(Toolset);
                Count += UToolsetRegistry::GetToolsetFunctions(Toolset).size();
            }
            return Count;
        }();
        return Functions;
    }

    FString CallMessage(int32 Id, const FString& Tool, const FString& Arguments)
    {
        return Str::Printf(R"({"jsonrpc":"2.0","id":%d,"method":"tools/call","params":{"name":"%s","arguments":%s}})", Id,
                           Tool.c_str(), Arguments.c_str());
    }

    // Skips the benchmark unless the full catalogue is in place (a toolset refused or a function left out).
    bool Ready(benchmark::State& State)
    {
        const size_t Functions = RegisterToolsets();
        if (Functions != BenchToolsets().size() * ToolsPerToolset)
        {
            State.SkipWithError(Str::Printf("only %zu toolset functions registered", Functions).c_str());
            return false;
        }
        State.counters["toolsets"] = static_cast<double>(UToolsetRegistry::GetToolsetClasses().size());
        State.counters["functions"] = static_cast<double>(Functions);
        return true;
    }

    void BM_ToolsListWith35Toolsets(benchmark::State& State)
    {
        if (!Ready(State))
        {
            return;
        }
        const FString Message = R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})";
        for (auto _ : State)
        {
            FString Answer = KIVBench::Ask(Message);
            benchmark::DoNotOptimize(Answer);
        }
    }

    // tools/list, list_toolsets, then describe_toolset of every toolset: every function's name,
    // description and input schema.
    void BM_FullToolsetCatalogue(benchmark::State& State)
    {
        if (!Ready(State))
        {
            return;
        }
        TArray<FString> Messages = {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", CallMessage(2, "list_toolsets", "{}")};
        for (UClass* Toolset : BenchToolsets())
        {
            Messages.push_back(CallMessage(3, "describe_toolset", Str::Printf(R"({"toolset":"%s"})", ScriptName::OfType(Toolset).c_str())));
        }
        if (KIVBench::Ask(Messages.back()).find("Tool28") == FString::npos)
        {
            State.SkipWithError("describe_toolset does not describe the benchmark's toolsets");
            return;
        }
        size_t Bytes = 0;
        for (auto _ : State)
        {
            Bytes = 0;
            for (const FString& Message : Messages)
            {
                FString Answer = KIVBench::Ask(Message);
                Bytes += Answer.size();
                benchmark::DoNotOptimize(Answer);
            }
        }
        State.counters["answer_bytes"] = static_cast<double>(Bytes);
    }
}

BENCHMARK(BM_ToolsListWith35Toolsets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullToolsetCatalogue)->Unit(benchmark::kMillisecond);
