#pragma once
// The agent's door to the editor's Python: run code, and look up what the `unreal` module offers. The
// static functions are reflected (so the editor's Python reaches them) and back the registry tools
// execute_python_code, discover_python_module, discover_python_class, discover_python_function and
// list_python_subsystems. The class owns the process-wide Python services, made on first use and
// released by Shutdown. Answers are JSON objects as text. Game thread.
#include "Objects/UObject/Object.h"

class FServiceContext;

namespace KIV
{
    class FPythonDiscoveryService;
    class FPythonExecutionService;
    class FPythonSchemaService;
    struct FPythonClassInfo;
    struct FPythonExecutionResult;
    struct FPythonFunctionInfo;
    struct FPythonModuleInfo;
}

class UPythonTools : public UObject
{
    DECLARE_UCLASS(UPythonTools, UObject)
public:
    static FString ExecutePythonCode(const FString& Code);
    // Only the `unreal` module can be discovered.
    static FString DiscoverPythonModule(const FString& ModuleName);
    static FString DiscoverPythonClass(const FString& ClassName);
    static FString DiscoverPythonFunction(const FString& FunctionName);
    static FString ListPythonSubsystems();

    static FString ConvertExecutionResultToJson(const KIV::FPythonExecutionResult& Result);
    static FString ConvertClassInfoToJson(const KIV::FPythonClassInfo& ClassInfo);
    static FString ConvertFunctionInfoToJson(const KIV::FPythonFunctionInfo& FunctionInfo);
    static FString ConvertModuleInfoToJson(const KIV::FPythonModuleInfo& ModuleInfo);

    static TSharedPtr<KIV::FPythonDiscoveryService> GetDiscoveryService();
    // Releases the services and their context; a later call makes fresh ones.
    static void Shutdown();

private:
    static TSharedPtr<KIV::FPythonExecutionService> GetExecutionService();
    static TSharedPtr<KIV::FPythonSchemaService> GetSchemaService();
};
