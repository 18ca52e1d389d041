#pragma once
// The outcome of one editor-Python run, as the Python execution service builds it.
#include "Core/CoreTypes.h"

struct FPythonExecutionResult
{
    bool bSuccess = false;
    int64 RunId = 0;
    FString Output;
    FString Result;
    // Set when the run failed or the editor must restart.
    FString Error;
    float ExecutionTimeMs = 0.f;
};
