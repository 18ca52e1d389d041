#pragma once
// The one door through which the services module runs Python: a restart and availability check, the
// coding package's preflight, the block on code that freezes the editor, a numbered run through the
// editor module's native-fault guard, a record in the Python result log and an outcome report back to
// the coding package. Whether a run failed is decided by the interpreter's own answer and its error
// lines, never by words in the output. Stateless between calls; game thread.
#include "Core/PythonRecords.h"
#include "Core/Result.h"
#include "Tools/ServiceBase.h"

struct FPythonCommandEx;
enum class EPythonFileExecutionScope : uint8;

namespace KIV
{
    class FPythonExecutionService : public FServiceBase
    {
    public:
        static constexpr int32 DefaultTimeoutMs = 30000;
        static constexpr int32 MaxTracebackLines = 40;

        explicit FPythonExecutionService(TSharedPtr<FServiceContext> InContext);

        FString GetServiceName() const override { return "PythonExecutionService"; }

        // The full guarded run. TimeoutMs is a report, not a limit: a run longer than it (when above 0)
        // keeps its outcome and gains a note. Caller names who ran the code in the result log.
        TResult<FPythonExecutionResult> ExecuteCode(const FString& Code, EPythonFileExecutionScope Scope, int32 TimeoutMs,
                                                    const FString& Caller = "execute_python_code");
        // Logs risky patterns when asked (they never block), then ExecuteCode in a private scope.
        TResult<FPythonExecutionResult> ExecuteCodeSafe(const FString& Code, bool bValidate);
        // One expression; its value arrives in Result. No preflight, pattern block, run id or record.
        TResult<FPythonExecutionResult> EvaluateExpression(const FString& Expression);
        TResult<bool> IsPythonAvailable() const;
        TResult<FString> GetPythonInfo();

        // The record of a finished command; bRan is the interpreter's answer (false: an uncaught
        // exception or no run at all).
        static FPythonExecutionResult ConvertExecutionResult(const FPythonCommandEx& Command, bool bRan, float ExecutionTimeMs);
        // The traceback without blank edges, its last MaxTracebackLines lines after a marker when longer.
        static FString ParsePythonException(const FString& Exception);
        // The note a run longer than its timeout carries; empty when it was not.
        static FString SlowRunNote(double ElapsedMs, int32 TimeoutMs);

    private:
        TResult<void> ValidateCode(const FString& Code) const;
    };
}
