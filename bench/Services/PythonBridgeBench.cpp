// The Python bridge's own cost: a trivial statement through ExecuteCode (preflight, freeze check, run
// id, guarded run, record, outcome) beside the same statement run the same way through the guarded run
// alone, the run record alone, and a cached discovery of the `unreal` module.
// Goals: ExecuteCode within 1 ms of the bare run; a cached module discovery under 5 ms.
#include "Core/Files/Paths.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/ServiceContext.h"
#include "Core/Time/DateTime.h"
#include "KIVSessionHealth.h"
#include "Python/IPythonScriptPlugin.h"
#include "Python/PythonScriptTypes.h"
#include "PythonAPI/PythonDiscoveryService.h"
#include "PythonAPI/PythonExecutionService.h"
#include "Utils/KIVPythonResultLog.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace
{
    // Python up, and a throw-away project for the run records, for the program's life.
    TSharedPtr<KIV::FPythonExecutionService> Execution()
    {
        static TSharedPtr<KIV::FPythonExecutionService> Service = [] {
            FModuleManager::LoadModulePtr<IPythonScriptPlugin>(IPythonScriptPlugin::ModuleName);
            const std::filesystem::path Project = std::filesystem::temp_directory_path() / "kiv-python-bench";
            std::filesystem::create_directories(Project);
            std::ofstream(Project / "Bench.uproject") << "{\"FileVersion\": 3}";
            FPaths::SetProjectFilePath((Project / "Bench.uproject").string());
            return MakeShared<KIV::FPythonExecutionService>(MakeShared<FServiceContext>());
        }();
        return Service;
    }

    void BM_GuardedRunAlone(benchmark::State& State)
    {
        Execution();
        for (auto _ : State)
        {
            FPythonCommandEx Command;
            Command.Command = "x = 1";
            Command.ExecutionMode = EPythonCommandExecutionMode::ExecuteFile;
            Command.FileExecutionScope = EPythonFileExecutionScope::Private;
            bool bFault = false;
            FString Message;
            benchmark::DoNotOptimize(KIVSessionHealth::ExecutePython(Command, bFault, Message));
        }
    }

    void BM_ExecuteCode(benchmark::State& State)
    {
        const TSharedPtr<KIV::FPythonExecutionService> Service = Execution();
        for (auto _ : State)
        {
            benchmark::DoNotOptimize(Service->ExecuteCode("x = 1", EPythonFileExecutionScope::Private, 30000).IsSuccess());
        }
    }

    void BM_RecordOnly(benchmark::State& State)
    {
        Execution();
        KIV::FPythonExecutionResult Result;
        Result.bSuccess = true;
        for (auto _ : State)
        {
            FKIVPythonResultLog::Record(Result, FDateTime::UtcNow(), FDateTime::UtcNow());
        }
    }

    void BM_CachedModuleDiscovery(benchmark::State& State)
    {
        KIV::FPythonDiscoveryService Discovery(MakeShared<FServiceContext>(), Execution());
        Discovery.DiscoverUnrealModule(1, "", 100, true, true, false);
        for (auto _ : State)
        {
            benchmark::DoNotOptimize(Discovery.DiscoverUnrealModule(1, "", 100, true, true, false).IsSuccess());
        }
    }
}

BENCHMARK(BM_GuardedRunAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExecuteCode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CachedModuleDiscovery)->Unit(benchmark::kMicrosecond);
