#pragma once
// The execute functions of the five Python registry tools (the registry hands each the call's
// parameters and sends back its answer text).
#include "Core/ToolMetadata.h"

namespace KIV
{
    FString ExecutePythonCodeTool(const FToolParameterMap& Params);
    FString DiscoverPythonModuleTool(const FToolParameterMap& Params);
    FString DiscoverPythonClassTool(const FToolParameterMap& Params);
    FString DiscoverPythonFunctionTool(const FToolParameterMap& Params);
    FString ListPythonSubsystemsTool(const FToolParameterMap& Params);

    // Code that edits the level (spawns, destroys, changes landscapes): it waits until the level is ready.
    bool IsWorldMutatingPython(const FString& Code);
}
