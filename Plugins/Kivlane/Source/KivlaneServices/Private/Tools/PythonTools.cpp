/*
 * Answers the editor-Python tools with JSON text, reached either through the reflected
 * UPythonTools static functions or through the KIV::*Tool functions the registry calls with a
 * parameter map. Both paths share one lazily created service context plus lazily created
 * execution, discovery and schema services held in file-level pointers. The discovery service is
 * built with the execution service, and Shutdown releases everything so the next call rebuilds it.
 * Before code runs with a fixed timeout, it must pass, in order: restart needed, protected mode,
 * engine loading, world readiness for level-editing code, and a preflight verdict.
 */
#include "Tools/PythonTools.h"

#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Misc/GlobalFlags.h"
#include "Core/PythonRecords.h"
#include "Core/ServiceContext.h"
#include "Core/Text/Str.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/World/World.h"
#include "KIVCoding.h"
#include "KIVProtectedMode.h"
#include "KIVSessionHealth.h"
#include "Objects/Reflection/StaticFunctionRegistry.h"
#include "Python/PythonScriptTypes.h"
#include "PythonAPI/PythonDiscoveryService.h"
#include "PythonAPI/PythonExecutionService.h"
#include "PythonAPI/PythonSchemaService.h"
#include "Tools/PythonToolFunctions.h"
#include "Tools/PythonToolParams.h"

DEFINE_LOG_CATEGORY_STATIC(LogPythonTools, Log, All);

// Registers five single-argument functions with the reflection system under KIV|Python. Their
// ToolName values match the registry rows in BuiltInTools.cpp, but these entries carry shorter
// descriptions, and the extra options exist only on the registry path.
IMPLEMENT_UCLASS(UPythonTools, "/Script/KivlaneServices", CLASS_None, [](TClassBuilder<UPythonTools>& B) {
    // The trailing string names the reflected parameter and matches the ParamDescription_ key
    // below.
    StaticFunction(B, "ExecutePythonCode", &UPythonTools::ExecutePythonCode, "Code")
        .Meta("Category", "KIV|Python")
        .Meta("ToolName", "execute_python_code")
        .Meta("ToolDescription", "Execute Python code in Unreal Engine. Returns stdout, stderr, and execution status.")
        .Meta("ParamDescription_Code", "Python code to execute");
    StaticFunction(B, "DiscoverPythonModule", &UPythonTools::DiscoverPythonModule, "ModuleName")
        .Meta("Category", "KIV|Python")
        .Meta("ToolName", "discover_python_module")
        .Meta("ToolDescription", "Discover contents of a Python module. Returns classes, functions, and attributes.")
        .Meta("ParamDescription_ModuleName", "Name of the Python module (e.g. 'unreal', 'unreal.BlueprintEditorLibrary')");
    StaticFunction(B, "DiscoverPythonClass", &UPythonTools::DiscoverPythonClass, "ClassName")
        .Meta("Category", "KIV|Python")
        .Meta("ToolName", "discover_python_class")
        .Meta("ToolDescription", "Discover methods and attributes of a Python class.")
        .Meta("ParamDescription_ClassName", "Fully qualified class name (e.g. 'unreal.BlueprintFactory')");
    StaticFunction(B, "DiscoverPythonFunction", &UPythonTools::DiscoverPythonFunction, "FunctionName")
        .Meta("Category", "KIV|Python")
        .Meta("ToolName", "discover_python_function")
        .Meta("ToolDescription", "Get signature and documentation for a Python function.")
        .Meta("ParamDescription_FunctionName", "Fully qualified function name (e.g. 'unreal.load_asset')");
    StaticFunction(B, "ListPythonSubsystems", &UPythonTools::ListPythonSubsystems)
        .Meta("Category", "KIV|Python")
        .Meta("ToolName", "list_python_subsystems")
        .Meta("ToolDescription", "List all Unreal Engine subsystems accessible from Python.");
})

namespace
{
    // Passed to ExecuteCode for every run: 30000 ms is thirty seconds.
    constexpr int32 ExecutionTimeoutMs = 30000;
    // Compared exactly, so 'Unreal' or 'unreal.Foo' is refused by both module-discovery entry
    // points.
    const char* const DiscoverableModule = "unreal";
    const char* const ProtectedModeRefusal =
        "Protected mode blocks unrestricted Python execution. Use the dedicated KIV tools, or ask the user to turn "
        "protected mode off in the Kivlane panel > Settings > Project.";
    const char* const WorldNotReadyFormat =
        "Blocked world-mutating Python execution: %s Retry in a few seconds after the level finishes loading.";
    // Text fragments: any one appearing anywhere in the code, including inside a comment or string
    // literal, marks the code as level-editing and subjects it to the world-readiness check. All
    // but editoractorsubsystem end with '(' so that a call is matched rather than a longer name.
    const char* const WorldMutatingCalls[] = {
        "destroy_actor(",    "delete_landscape(",     "create_landscape(",          "import_heightmap(",
        "spawn_actor(",      "editoractorsubsystem",  "get_all_level_actors(",      "apply_splines_to_landscape(",
    };

    // Shared by every service below; created by the first GetContext and shut down and cleared by
    // Shutdown.
    TSharedPtr<FServiceContext> Context;
    TSharedPtr<KIV::FPythonExecutionService> ExecutionService;
    TSharedPtr<KIV::FPythonDiscoveryService> DiscoveryService;
    TSharedPtr<KIV::FPythonSchemaService> SchemaService;
    // Latch for IsEngineReady. Once true it stays true, and Shutdown does not reset it.
    bool bEngineReady = false;

    TSharedPtr<FServiceContext> GetContext()
    {
        if (!Context)
        {
            Context = MakeShared<FServiceContext>();
        }
        return Context;
    }

    // Every answer built in this file is pretty-printed, so the batched answer in
    // DiscoverPythonClassTool embeds multi-line entries.
    FString Write(const TSharedPtr<FJsonObject>& Answer) { return Json::WritePretty(Answer); }

    // Standard failure shape: success false plus error_code and error_message.
    FString ErrorJson(const FString& Code, const FString& Message)
    {
        auto Answer = MakeShared<FJsonObject>();
        Answer->SetBoolField("success", false);
        Answer->SetStringField("error_code", Code);
        Answer->SetStringField("error_message", Message);
        return Write(Answer);
    }

    // Copies the code and message out of a TResult. Every caller here uses it only after the
    // result has tested as failed.
    template <class T>
    FString ErrorJson(const TResult<T>& Result)
    {
        return ErrorJson(Result.GetErrorCode(), Result.GetErrorMessage());
    }

    // Same shape with an optional class_name, set only for a non-empty name so a batched answer
    // can show which requested class failed.
    FString MakeClassErrorJson(const FString& Code, const FString& Message, const FString& ClassName)
    {
        auto Answer = MakeShared<FJsonObject>();
        Answer->SetBoolField("success", false);
        if (!ClassName.empty())
        {
            Answer->SetStringField("class_name", ClassName);
        }
        Answer->SetStringField("error_code", Code);
        Answer->SetStringField("error_message", Message);
        return Write(Answer);
    }

    // Used by the four discovery paths when GetDiscoveryService gives no service.
    FString DiscoveryUnavailable() { return ErrorJson("PYTHON_SERVICE_UNAVAILABLE", "Python discovery service is not available"); }

    FString ModuleNotDiscoverable(const FString& ModuleName)
    {
        return ErrorJson("PYTHON_MODULE_NOT_FOUND",
                         Str::Printf("Module '%s' cannot be discovered: only the 'unreal' module is described. Use "
                                     "discover_python_class for its classes.",
                                     ModuleName.c_str()));
    }

    // Wraps each string as a JSON string value, in order. An empty input gives an empty array
    // rather than a missing field.
    TArray<TSharedPtr<FJsonValue>> StringValues(const TArray<FString>& Values)
    {
        TArray<TSharedPtr<FJsonValue>> Out;
        for (const FString& Value : Values)
        {
            Out.push_back(MakeShared<FJsonValueString>(Value));
        }
        return Out;
    }

    // Set once the engine, the editor and the initial load are done; never checked again after.
    bool IsEngineReady()
    {
        // Short-circuits once set, so GEngine, GEditor and GIsInitialLoad are read only until all
        // three conditions first hold together.
        bEngineReady = bEngineReady || (GEngine && GEditor && !GIsInitialLoad);
        return bEngineReady;
    }

    // Why the level cannot take level-editing code yet; empty when it can.
    FString WorldNotReadyReason()
    {
        if (!GEditor)
        {
            return "Editor is not available yet.";
        }
        const UWorld* World = GEditor->GetEditorWorldContext().World();
        if (!World)
        {
            return "Editor world is not available yet.";
        }
        const UWorldPartition* Partition = World->GetWorldPartition();
        // A world without World Partition passes; only a partitioned world that has not finished
        // initializing blocks.
        if (Partition && !Partition->IsInitialized())
        {
            return "World Partition is not initialized yet.";
        }
        return FString();
    }

    // Common body for both module-discovery paths once the module name has been accepted. A
    // failure comes back with the service's own error code and message.
    FString DiscoverModule(const FString& NameFilter, int32 MaxItems, bool bIncludeClasses, bool bIncludeFunctions,
                           bool bCaseSensitive)
    {
        const TSharedPtr<KIV::FPythonDiscoveryService> Service = UPythonTools::GetDiscoveryService();
        if (!Service)
        {
            return DiscoveryUnavailable();
        }
        const TResult<KIV::FPythonModuleInfo> Module =
            Service->DiscoverUnrealModule(1, NameFilter, MaxItems, bIncludeClasses, bIncludeFunctions, bCaseSensitive);
        return Module.IsSuccess() ? UPythonTools::ConvertModuleInfoToJson(Module.GetValue()) : ErrorJson(Module);
    }
}

FString UPythonTools::ExecutePythonCode(const FString& Code)
{
    // Checked before every other gate, so a session needing a restart refuses even in protected
    // mode. Only this answer adds executed: false.
    if (KIVSessionHealth::RequiresRestart())
    {
        auto Answer = MakeShared<FJsonObject>();
        Answer->SetBoolField("success", false);
        Answer->SetBoolField("executed", false);
        Answer->SetStringField("error_code", "EDITOR_RESTART_REQUIRED");
        Answer->SetStringField("error_message", KIVSessionHealth::RestartMessage());
        return Write(Answer);
    }
    // The engine's MCP server takes calls from any local process; protected mode keeps it from running
    // arbitrary code through this tool, as it does for kiv_python.
    if (KIVEditor::IsProtectedMode())
    {
        return ErrorJson("PROTECTED_MODE", ProtectedModeRefusal);
    }
    // During editor startup every run is refused with EDITOR_LOADING until GEngine and GEditor
    // exist and the initial load has ended. After that the latch skips the check.
    if (!IsEngineReady())
    {
        return ErrorJson("EDITOR_LOADING", "Unreal Engine Loading");
    }
    // Only code matching a WorldMutatingCalls fragment waits on the level; other code runs while
    // the world is still loading.
    if (KIV::IsWorldMutatingPython(Code))
    {
        if (const FString Reason = WorldNotReadyReason(); !Reason.empty())
        {
            // For example, code containing spawn_actor( before the editor world exists gives
            // WORLD_NOT_READY with "Blocked world-mutating Python execution: Editor world is not
            // available yet. Retry in a few seconds after the level finishes loading."
            return ErrorJson("WORLD_NOT_READY", Str::Printf(WorldNotReadyFormat, Reason.c_str()));
        }
    }
    // Runs before GetExecutionService, so code the preflight rejects never reaches the execution
    // service.
    const TSharedPtr<FJsonObject> Verdict = KIVCoding::Preflight(Code, {}, true);
    bool bPassed = false;
    // A missing verdict, one without a boolean success field, or success false all stop the run.
    // An existing verdict is returned unchanged, so the client sees the preflight's own fields.
    if (!Verdict || !Verdict->TryGetBoolField("success", bPassed) || !bPassed)
    {
        return Verdict ? Write(Verdict) : ErrorJson("PYTHON_PREFLIGHT_UNAVAILABLE", "KIVCoding gave no verdict");
    }
    const TSharedPtr<KIV::FPythonExecutionService> Service = GetExecutionService();
    if (!Service)
    {
        return ErrorJson("PYTHON_SERVICE_UNAVAILABLE", "Python execution service is not available");
    }
    if (!Context)
    {
        return ErrorJson("SERVICE_CONTEXT_INVALID", "Service context is not properly initialized");
    }
    // Runs in the private file scope with the thirty-second limit. A failed TResult becomes the
    // standard error shape; any returned result becomes the execution-result shape, whatever its
    // bSuccess.
    const TResult<KIV::FPythonExecutionResult> Run =
        Service->ExecuteCode(Code, EPythonFileExecutionScope::Private, ExecutionTimeoutMs);
    return Run.IsSuccess() ? ConvertExecutionResultToJson(Run.GetValue()) : ErrorJson(Run);
}

FString UPythonTools::DiscoverPythonModule(const FString& ModuleName)
{
    if (ModuleName != DiscoverableModule)
    {
        return ModuleNotDiscoverable(ModuleName);
    }
    // No filter, 100 items, classes and functions included, case-insensitive: the same values the
    // registry tool uses when its options are left out.
    return DiscoverModule(FString(), 100, true, true, false);
}

FString UPythonTools::DiscoverPythonClass(const FString& ClassName)
{
    const TSharedPtr<KIV::FPythonDiscoveryService> Service = GetDiscoveryService();
    if (!Service)
    {
        return DiscoveryUnavailable();
    }
    // No method filter, no method limit, inherited methods included, private ones excluded. The
    // registry tool defaults include_inherited to false, so the two paths can list different
    // methods for the same class.
    const TResult<KIV::FPythonClassInfo> Class = Service->DiscoverClass(ClassName, FString(), 0, true, false);
    return Class.IsSuccess() ? ConvertClassInfoToJson(Class.GetValue()) : ErrorJson(Class);
}

FString UPythonTools::DiscoverPythonFunction(const FString& FunctionName)
{
    const TSharedPtr<KIV::FPythonDiscoveryService> Service = GetDiscoveryService();
    if (!Service)
    {
        return DiscoveryUnavailable();
    }
    // The name goes straight to the service; an empty name is not rejected here.
    const TResult<KIV::FPythonFunctionInfo> Function = Service->DiscoverFunction(FunctionName);
    return Function.IsSuccess() ? ConvertFunctionInfoToJson(Function.GetValue()) : ErrorJson(Function);
}

FString UPythonTools::ListPythonSubsystems()
{
    const TSharedPtr<KIV::FPythonDiscoveryService> Service = GetDiscoveryService();
    if (!Service)
    {
        return DiscoveryUnavailable();
    }
    const TResult<TArray<FString>> Subsystems = Service->ListEditorSubsystems();
    // This path tests IsError where the others test IsSuccess; either way a failure becomes the
    // standard error shape.
    if (Subsystems.IsError())
    {
        return ErrorJson(Subsystems);
    }
    auto Answer = MakeShared<FJsonObject>();
    Answer->SetBoolField("success", true);
    Answer->SetArrayField("subsystems", StringValues(Subsystems.GetValue()));
    return Write(Answer);
}

FString UPythonTools::ConvertExecutionResultToJson(const KIV::FPythonExecutionResult& Result)
{
    auto Answer = MakeShared<FJsonObject>();
    Answer->SetBoolField("success", Result.bSuccess);
    // JSON numbers are doubles, so the int64 run id is converted.
    Answer->SetNumberField("run_id", static_cast<double>(Result.RunId));
    Answer->SetStringField("output", Result.Output);
    Answer->SetStringField("result", Result.Result);
    // The error field appears only when the run set one.
    if (!Result.Error.empty())
    {
        Answer->SetStringField("error", Result.Error);
    }
    Answer->SetNumberField("execution_time_ms", Result.ExecutionTimeMs);
    return Write(Answer);
}

FString UPythonTools::ConvertClassInfoToJson(const KIV::FPythonClassInfo& ClassInfo)
{
    auto Answer = MakeShared<FJsonObject>();
    Answer->SetBoolField("success", true);
    Answer->SetStringField("class_name", ClassInfo.Name);
    Answer->SetStringField("full_path", ClassInfo.FullPath);
    // The top-level key is doc_string, while each method entry below uses docstring.
    Answer->SetStringField("doc_string", ClassInfo.Docstring);
    Answer->SetArrayField("base_classes", StringValues(ClassInfo.BaseClasses));
    TArray<TSharedPtr<FJsonValue>> Methods;
    // Each method keeps only its name, signature and docstring, in the service's order.
    for (const KIV::FPythonFunctionInfo& Method : ClassInfo.Methods)
    {
        auto Entry = MakeShared<FJsonObject>();
        Entry->SetStringField("name", Method.Name);
        Entry->SetStringField("signature", Method.Signature);
        Entry->SetStringField("docstring", Method.Docstring);
        Methods.push_back(MakeShared<FJsonValueObject>(Entry));
    }
    Answer->SetArrayField("methods", Methods);
    Answer->SetArrayField("properties", StringValues(ClassInfo.Properties));
    return Write(Answer);
}

FString UPythonTools::ConvertFunctionInfoToJson(const KIV::FPythonFunctionInfo& FunctionInfo)
{
    auto Answer = MakeShared<FJsonObject>();
    Answer->SetBoolField("success", true);
    Answer->SetStringField("function_name", FunctionInfo.Name);
    Answer->SetStringField("signature", FunctionInfo.Signature);
    Answer->SetStringField("doc_string", FunctionInfo.Docstring);
    // Parameters are plain strings, one per parameter, as the service gives them.
    Answer->SetArrayField("parameters", StringValues(FunctionInfo.Parameters));
    return Write(Answer);
}

FString UPythonTools::ConvertModuleInfoToJson(const KIV::FPythonModuleInfo& ModuleInfo)
{
    auto Answer = MakeShared<FJsonObject>();
    Answer->SetBoolField("success", true);
    Answer->SetStringField("module_name", ModuleInfo.ModuleName);
    Answer->SetArrayField("classes", StringValues(ModuleInfo.Classes));
    Answer->SetArrayField("functions", StringValues(ModuleInfo.Functions));
    Answer->SetArrayField("constants", StringValues(ModuleInfo.Constants));
    return Write(Answer);
}

// Created on first use with the shared context and initialized once. Later calls return the same
// instance until Shutdown clears it.
TSharedPtr<KIV::FPythonExecutionService> UPythonTools::GetExecutionService()
{
    if (!ExecutionService)
    {
        ExecutionService = MakeShared<KIV::FPythonExecutionService>(GetContext());
        ExecutionService->Initialize();
    }
    return ExecutionService;
}

TSharedPtr<KIV::FPythonDiscoveryService> UPythonTools::GetDiscoveryService()
{
    if (!DiscoveryService)
    {
        // Building the discovery service also builds and initializes the execution service if it
        // does not exist yet, so a discovery call can be the first to start it.
        DiscoveryService = MakeShared<KIV::FPythonDiscoveryService>(GetContext(), GetExecutionService());
        DiscoveryService->Initialize();
    }
    return DiscoveryService;
}

TSharedPtr<KIV::FPythonSchemaService> UPythonTools::GetSchemaService()
{
    if (!SchemaService)
    {
        // Same lazy pattern; the schema service is built from the context alone.
        SchemaService = MakeShared<KIV::FPythonSchemaService>(GetContext());
        SchemaService->Initialize();
    }
    return SchemaService;
}

void UPythonTools::Shutdown()
{
    UE_LOG(LogPythonTools, Log, "UPythonTools::Shutdown - Releasing Python service instances");
    // Released in reverse of construction: the schema and discovery services go before the
    // execution service the discovery service was built with. The context is shut down only after
    // all three pointers are cleared.
    SchemaService.reset();
    DiscoveryService.reset();
    ExecutionService.reset();
    if (Context)
    {
        Context->Shutdown();
    }
    // Afterwards every pointer is empty, so the next tool call recreates the context and services
    // from scratch.
    Context.reset();
    UE_LOG(LogPythonTools, Log, "UPythonTools::Shutdown - All service instances released");
}

namespace KIV
{
    // True as soon as any fragment occurs in the text. For example, "spawn_actor_from_class(" does
    // not contain "spawn_actor(" and so does not match, while "destroy_actor(a)" does.
    bool IsWorldMutatingPython(const FString& Code)
    {
        return std::any_of(std::begin(WorldMutatingCalls), std::end(WorldMutatingCalls),
                           [&](const char* Call) { return Str::Contains(Code, Call); });
    }

    FString ExecutePythonCodeTool(const FToolParameterMap& Params)
    {
        // A missing code key reaches ExecutePythonCode as empty text and passes through the same
        // gates.
        return UPythonTools::ExecutePythonCode(GetToolParam(Params, "code"));
    }

    FString DiscoverPythonModuleTool(const FToolParameterMap& Params)
    {
        const FString ModuleName = GetToolParam(Params, "module_name");
        // Checked before any option is read, so a wrong name never reaches the discovery service.
        if (ModuleName != DiscoverableModule)
        {
            return ModuleNotDiscoverable(ModuleName);
        }
        // These defaults match the ones the registry row describes: no filter, 100 items, classes
        // and functions included, case-insensitive.
        return DiscoverModule(GetToolParam(Params, "name_filter"), GetToolIntParam(Params, "max_items", 100),
                              GetToolBoolParam(Params, "include_classes", true),
                              GetToolBoolParam(Params, "include_functions", true),
                              GetToolBoolParam(Params, "case_sensitive", false));
    }

    FString DiscoverPythonClassTool(const FToolParameterMap& Params)
    {
        // class_names is read only when class_name yields no entries.
        TArray<FString> Names = GetToolListParam(Params, "class_name");
        if (Names.empty())
        {
            Names = GetToolListParam(Params, "class_names");
        }
        // Options are read before the names are validated and apply equally to every class in a
        // batch.
        const FString MethodFilter = GetToolParam(Params, "method_filter");
        const int32 MaxMethods = GetToolIntParam(Params, "max_methods", 0);
        const bool bIncludeInherited = GetToolBoolParam(Params, "include_inherited", false);
        const bool bIncludePrivate = GetToolBoolParam(Params, "include_private", false);
        if (Names.empty())
        {
            return MakeClassErrorJson("PYTHON_INVALID_PARAMS",
                                      "Parameter 'class_name' is required (string, comma-separated list, or JSON array)",
                                      FString());
        }
        const TSharedPtr<FPythonDiscoveryService> Service = UPythonTools::GetDiscoveryService();
        if (!Service)
        {
            return MakeClassErrorJson("PYTHON_SERVICE_UNAVAILABLE", "Python discovery service is not available", FString());
        }
        // A single name returns the plain class answer, or an error without class_name, so a
        // one-entry list answers in a different shape from two or more.
        if (Names.size() == 1)
        {
            const TResult<FPythonClassInfo> Class =
                Service->DiscoverClass(Names[0], MethodFilter, MaxMethods, bIncludeInherited, bIncludePrivate);
            return Class.IsSuccess() ? UPythonTools::ConvertClassInfoToJson(Class.GetValue())
                                     : MakeClassErrorJson(Class.GetErrorCode(), Class.GetErrorMessage(), FString());
        }
        // Entries hold each class's pretty-printed answer, later joined with commas into a
        // hand-built JSON object whose count is the number of names requested, failures included.
        // For example, "unreal.A, unreal.Nope" gives success true, count 2, and a second entry
        // with success false and class_name unreal.Nope.
        TArray<FString> Entries;
        bool bAnyFound = false;
        // Each name is looked up in order, duplicates included, and a failure for one name does
        // not stop the rest.
        for (const FString& Name : Names)
        {
            const TResult<FPythonClassInfo> Class =
                Service->DiscoverClass(Name, MethodFilter, MaxMethods, bIncludeInherited, bIncludePrivate);
            bAnyFound = bAnyFound || Class.IsSuccess();
            Entries.push_back(Class.IsSuccess() ? UPythonTools::ConvertClassInfoToJson(Class.GetValue())
                                                : MakeClassErrorJson(Class.GetErrorCode(), Class.GetErrorMessage(), Name));
        }
        // Success says that something was found; each entry tells its own class's outcome.
        return Str::Printf("{\"success\":%s,\"count\":%d,\"classes\":[%s]}", bAnyFound ? "true" : "false",
                           static_cast<int32>(Names.size()), Str::Join(Entries, ",").c_str());
    }

    FString DiscoverPythonFunctionTool(const FToolParameterMap& Params)
    {
        // function_path is looked up on every call but used only when function_name is absent or
        // empty.
        return UPythonTools::DiscoverPythonFunction(GetToolParamOr(Params, "function_name", GetToolParam(Params, "function_path")));
    }

    // Takes no options; the parameter map is ignored.
    FString ListPythonSubsystemsTool(const FToolParameterMap&) { return UPythonTools::ListPythonSubsystems(); }
}
