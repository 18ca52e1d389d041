#pragma once
// The plain records the Python services hand back inside a TResult: what discovery learns about the
// editor's `unreal` module, the outcome of one Python run, the built-in example scripts and the hits
// of a source search. Values only; nothing is shared.
#include "Core/CoreTypes.h"

namespace KIV
{
    struct FPythonFunctionInfo
    {
        // For a method found through function discovery: "<Class>.<method>".
        FString Name;
        // "(<parameters>)" with " -> <return type>" when known; "(...)" when nothing is known.
        FString Signature;
        FString Docstring;
        TArray<FString> Parameters;
        // One annotation per parameter ("Any" when none); empty when the signature came from the docstring.
        TArray<FString> ParamTypes;
        FString ReturnType;
        bool bIsMethod = false;
        bool bIsStatic = false;
        bool bIsClassMethod = false;
    };

    struct FPythonClassInfo
    {
        // As looked up, without the "unreal." prefix.
        FString Name;
        FString FullPath;
        FString Docstring;
        // The method resolution order after the class itself, nearest first.
        TArray<FString> BaseClasses;
        TArray<FPythonFunctionInfo> Methods;
        TArray<FString> Properties;
        bool bIsAbstract = false;
    };

    struct FPythonModuleInfo
    {
        FString ModuleName;
        TArray<FString> Classes;
        TArray<FString> Functions;
        TArray<FString> Constants;
        // Members that passed the filter, underscore-named ones in no list included.
        int32 TotalMembers = 0;
    };

    struct FPythonExecutionResult
    {
        bool bSuccess = false;
        int64 RunId = 0;
        // Information lines, and warning lines prefixed "[warning] ", one per line.
        FString Output;
        // The text the command returned.
        FString Result;
        // The error lines, or the exception's traceback.
        FString Error;
        // Every non-empty log line, trimmed, in order.
        TArray<FString> OutputLines;
        float ExecutionTimeMs = 0.f;
    };

    struct FPythonExampleScript
    {
        FString Title;
        FString Description;
        FString Category;
        FString Code;
        TArray<FString> Tags;
    };

    struct FSourceSearchResult
    {
        // Relative to the Python plug-in's root folder.
        FString FilePath;
        int32 LineNumber = 0;
        FString LineContent;
        TArray<FString> ContextBefore;
        TArray<FString> ContextAfter;
    };
}
