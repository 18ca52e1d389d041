#pragma once
// What the editor's Python API offers, learnt by running small introspection scripts through the
// execution service and reading the one JSON document each prints: the `unreal` module's members, a
// class, a function or method, the editor subsystems and name searches. Also lists, reads and
// searches the source of the engine's Python plug-in. Module and class answers are cached by their
// exact arguments (letter case included) for the life of the service. Game thread.
#include "Core/PythonRecords.h"
#include "Core/Result.h"
#include "Tools/ServiceBase.h"

#include <map>

namespace KIV
{
    class FPythonExecutionService;

    class FPythonDiscoveryService : public FServiceBase
    {
    public:
        FPythonDiscoveryService(TSharedPtr<FServiceContext> InContext, TSharedPtr<FPythonExecutionService> InExecutionService);

        FString GetServiceName() const override { return "PythonDiscoveryService"; }

        // Version only enters the cache key. MaxItems of 0 or less: no limit.
        TResult<FPythonModuleInfo> DiscoverUnrealModule(int32 Version, const FString& NameFilter, int32 MaxItems,
                                                        bool bIncludeClasses, bool bIncludeFunctions, bool bCaseSensitive);
        // MethodFilter: keywords joined by '|' or ','; a member matches any of them (ignoring case).
        TResult<FPythonClassInfo> DiscoverClass(const FString& ClassName, const FString& MethodFilter, int32 MaxMethods,
                                                bool bIncludeInherited, bool bIncludePrivate);
        // "<function>" or "<Class>.<method>", with or without "unreal.".
        TResult<FPythonFunctionInfo> DiscoverFunction(const FString& FunctionName);
        TResult<TArray<FString>> ListEditorSubsystems();
        // "class: <name>" and "function: <name>" lines for Type "all", "class" or "function".
        TResult<TArray<FString>> SearchAPI(const FString& Query, const FString& Type);

        // Paths relative to the plug-in's root; Pattern is a file-name wildcard.
        TResult<TArray<FString>> ListSourceFiles(const FString& Directory, const FString& Pattern);
        // LineCount lines from StartLine (from 0), each "%5d: <line>".
        TResult<FString> ReadSourceFile(const FString& RelativePath, int32 StartLine, int32 LineCount);
        // FilePatterns: file-name wildcards joined by ','.
        TResult<TArray<FSourceSearchResult>> SearchSourceFiles(const FString& SearchText, const FString& FilePatterns,
                                                               int32 ContextLines);

        // The engine's Python plug-in folder.
        static FString GetPluginSourceRoot();
        // Relative, inside the plug-in: no "..", no "~", no drive or root.
        static bool IsValidSourcePath(const FString& Path);
        // A file-name wildcard: a valid source path without any folder separator.
        static bool IsValidFilePattern(const FString& Pattern);

    private:
        TResult<FString> ExecuteIntrospectionScript(const FString& Script, const FString& Caller);
        static FString GetFullSourcePath(const FString& RelativePath);

        // Exact text: two keys that differ only in letter case are two entries.
        std::map<FString, FPythonClassInfo> ClassCache;
        std::map<FString, FPythonModuleInfo> ModuleCache;
        TSharedPtr<FPythonExecutionService> ExecutionService;
    };

    // The readers of the documents the scripts print; false for text that is not the expected object.
    bool ParseModuleInfo(const FString& Json, FPythonModuleInfo& Out);
    bool ParseClassInfo(const FString& Json, FPythonClassInfo& Out);
    bool ParseFunctionInfo(const FString& Json, FPythonFunctionInfo& Out);
}
