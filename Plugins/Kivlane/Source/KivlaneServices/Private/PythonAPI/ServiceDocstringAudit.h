#pragma once
// The audit of the service classes' docstrings against the editor's Python binding: every method a
// docstring bullet names, and every `unreal.<Name>Service.<method>(` example, must exist. Agents read
// these docstrings to find what to call. Game thread.
#include "Core/CoreTypes.h"

namespace KIV
{
    // The service classes to audit: concrete classes of this module's package whose names end with
    // "Service", sorted ignoring case.
    TArray<FString> ServiceDocstringClassNames();
    // The audit script for these names.
    FString BuildDocstringAuditScript(const TArray<FString>& Names);
    // Runs the audit in the editor's Python; false with the drift (or Python's error) in OutError.
    bool RunServiceDocstringAudit(const TArray<FString>& Names, FString& OutError);
}
