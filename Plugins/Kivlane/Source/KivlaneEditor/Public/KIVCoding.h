#pragma once
// Project knowledge: the coding instructions, and the bridge to the editor-Python package kiv_coding,
// which checks a script before any Python entry point runs it (syntax, required APIs, failure history)
// and keeps the outcome of every run. When the package cannot be reached the answer is a refusal that
// says so; a latched native fault is refused without entering Python.
#include "Core/CoreTypes.h"

class FJsonObject;

namespace KIVCoding
{
    // The fixed English coding instructions appended to agent instructions; begins with a space.
    FString Instructions();
    // The package's verdict: {success, executed, stage} and, on refusal, error_code, error_message and
    // an optional recovery. Never null.
    TSharedPtr<FJsonObject> Preflight(const FString& Code, const TArray<FString>& RequiredApis, bool bForExecution);
    // The recording's answer; an error_code member means the outcome was not recorded. Never null.
    TSharedPtr<FJsonObject> RecordOutcome(const FString& Code, bool bSucceeded, const FString& Output);
}
