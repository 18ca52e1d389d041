#pragma once
// Project knowledge: the coding package's script check and its failure history, called before and
// after every editor-Python run (kiv_python and the services module's Python bridge). Until the coding
// package is built every script passes the check and no outcome is kept; a latched native fault is
// still refused without entering Python.
#include "Core/CoreTypes.h"

class FJsonObject;

namespace KIVCoding
{
    // The fixed English coding instructions appended to agent instructions; begins with a space.
    FString Instructions();
    // {success, executed, stage} and, on refusal, error_code and error_message.
    TSharedPtr<FJsonObject> Preflight(const FString& Code, const TArray<FString>& RequiredApis, bool bForExecution);
    // The recording's answer; an error_code member means the outcome was not recorded.
    TSharedPtr<FJsonObject> RecordOutcome(const FString& Code, bool bSucceeded, const FString& Output);
}
