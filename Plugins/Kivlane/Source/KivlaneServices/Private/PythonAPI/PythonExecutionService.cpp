/*
 * Runs Python text in the editor through the engine's Python plug-in, with checks before each run
 * and a record after it. ExecuteCode first checks session health and the plug-in, then rejects
 * empty code. It asks the coding package's preflight for a verdict and screens for blocked
 * patterns. It then runs the text as a file through the session-health guard, turns the log
 * entries into a result record, logs that record under a new run id and reports the outcome back
 * to the coding package. EvaluateExpression and GetPythonInfo share the availability check and the
 * guarded call but skip preflight, screening and logging. A native fault during any guarded run
 * comes back as EDITOR_RESTART_REQUIRED, not as a converted result.
 */
#include "PythonAPI/PythonExecutionService.h"

#include "Core/Json/JsonObject.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/Text/Str.h"
#include "Core/Time/DateTime.h"
#include "Core/Time/PlatformTime.h"
#include "KIVCoding.h"
#include "KIVSessionHealth.h"
#include "Python/IPythonScriptPlugin.h"
#include "Python/PythonScriptTypes.h"
#include "PythonAPI/PythonBlockedPatterns.h"
#include "Utils/KIVPythonResultLog.h"

namespace
{
    const char* const NotLoadedMessage =
        "PythonScriptPlugin is not loaded. Enable it in Project Settings -> Plugins -> Scripting -> Python.";
    const char* const NotReadyMessage = "Python is not initialized. Check that Python is enabled in project settings.";
    const char* const PluginGoneMessage = "Python plugin is not initialized";
    // Takes the elapsed time as a double and the timeout as an int, in that order, matching the
    // SlowRunNote call.
    const char* const SlowRunFormat =
        "Python execution took %.2fms, longer than the %dms timeout; the script ran to its end and its outcome "
        "stands.";
    // Appended only to error messages; the run id is cast to long long to match %lld.
    const char* const RunIdFormat = "run_id=%lld; inspect this saved result and partial changes before retrying.";
    // Substrings that ValidateCode only warns about; ExecuteCode's blocking comes from
    // FindBlockedPattern instead.
    const char* const RiskyPatterns[] = {"import subprocess", "import os", "os.system", "open(", "__import__", "eval(", "exec("};

    // Asked on every call, so the second check just before a run sees the module manager as it is
    // at that moment.
    bool IsPluginLoaded() { return FModuleManager::Get().IsModuleLoaded(IPythonScriptPlugin::ModuleName); }

    // Fills only mode, scope and text; the run itself fills the command's log output and result
    // text.
    FPythonCommandEx MakeCommand(const FString& Text, EPythonCommandExecutionMode Mode, EPythonFileExecutionScope Scope)
    {
        FPythonCommandEx Command;
        Command.ExecutionMode = Mode;
        Command.FileExecutionScope = Scope;
        Command.Command = Text;
        return Command;
    }

    // Puts a line feed only between lines: "" plus "a" gives "a", then adding "b" gives "a\nb".
    void AppendLine(FString& Text, const FString& Line)
    {
        Text += (Text.empty() ? "" : "\n") + Line;
    }

    // The coding package's verdict or answer read as the bridge reads it: success, and the optional
    // recovery hint after a line feed.
    bool VerdictPassed(const TSharedPtr<FJsonObject>& Verdict)
    {
        // False when the verdict is null, when "success" is missing or not a bool, or when it is
        // false.
        bool bPassed = false;
        return Verdict && Verdict->TryGetBoolField("success", bPassed) && bPassed;
    }

    // A null answer, or a missing or empty "recovery", leaves the message unchanged.
    FString WithRecovery(FString Message, const TSharedPtr<FJsonObject>& Answer)
    {
        FString Recovery;
        if (Answer && Answer->TryGetStringField("recovery", Recovery) && !Recovery.empty())
        {
            Message += "\n" + Recovery;
        }
        return Message;
    }

    // A start of 10.0 s read back at 10.25 s gives 250.0 ms.
    double ElapsedMs(double StartSeconds) { return (FPlatformTime::Seconds() - StartSeconds) * 1000.0; }
}

namespace KIV
{
    FPythonExecutionService::FPythonExecutionService(TSharedPtr<FServiceContext> InContext)
        : FServiceBase(std::move(InContext))
    {
    }

    TResult<bool> FPythonExecutionService::IsPythonAvailable() const
    {
        // Order matters: a pending restart outranks everything, then the module must be loaded,
        // then the plug-in must report Python ready; the last two share one code but differ in
        // message.
        if (KIVSessionHealth::RequiresRestart())
        {
            return TResult<bool>::Error("EDITOR_RESTART_REQUIRED", KIVSessionHealth::RestartMessage());
        }
        if (!IsPluginLoaded())
        {
            return TResult<bool>::Error("PYTHON_NOT_AVAILABLE", NotLoadedMessage);
        }
        const IPythonScriptPlugin* Plugin = IPythonScriptPlugin::Get();
        if (!Plugin || !Plugin->IsPythonAvailable())
        {
            return TResult<bool>::Error("PYTHON_NOT_AVAILABLE", NotReadyMessage);
        }
        return TResult<bool>::Success(true);
    }

    TResult<FPythonExecutionResult> FPythonExecutionService::ExecuteCode(const FString& Code, EPythonFileExecutionScope Scope,
                                                                          int32 TimeoutMs, const FString& Caller)
    {
        using FRunResult = TResult<FPythonExecutionResult>;
        const TResult<bool> Available = IsPythonAvailable();
        if (Available.IsError())
        {
            return FRunResult::Error(Available.GetErrorCode(), Available.GetErrorMessage());
        }
        if (Code.empty())
        {
            return FRunResult::Error("PARAM_EMPTY", "Python code cannot be empty");
        }
        const TSharedPtr<FJsonObject> Verdict = KIVCoding::Preflight(Code, {}, true);
        if (!VerdictPassed(Verdict))
        {
            // A null verdict yields an error whose code and message are both empty.
            FString VerdictCode;
            FString VerdictMessage;
            if (Verdict)
            {
                Verdict->TryGetStringField("error_code", VerdictCode);
                Verdict->TryGetStringField("error_message", VerdictMessage);
            }
            return FRunResult::Error(VerdictCode, WithRecovery(VerdictMessage, Verdict));
        }
        FString PatternName;
        FString Advice;
        if (FindBlockedPattern(Code, PatternName, Advice))
        {
            return FRunResult::Error("PYTHON_UNSAFE_CODE",
                                     Str::Printf("Blocked unsafe Python code: %s. %s", PatternName.c_str(), Advice.c_str()));
        }

        // Only runs that pass every check take a run id and reach the result log; the early
        // returns above consume none.
        const int64 RunId = FKIVPythonResultLog::NextRunId();
        const FDateTime StartedUtc = FDateTime::UtcNow();
        FPythonCommandEx Command = MakeCommand(Code, EPythonCommandExecutionMode::ExecuteFile, Scope);
        // Timing covers only the guarded call, not preflight or screening.
        const double StartSeconds = FPlatformTime::Seconds();
        if (!IsPluginLoaded())
        {
            return FRunResult::Error("PYTHON_NOT_AVAILABLE", PluginGoneMessage);
        }
        bool bNativeFault = false;
        FString GuardMessage;
        // Returns whether the command ran; a native fault is reported through bNativeFault with
        // the guard's text, separately from this return value.
        const bool bRan = KIVSessionHealth::ExecutePython(Command, bNativeFault, GuardMessage);
        const double Elapsed = ElapsedMs(StartSeconds);
        const FDateTime FinishedUtc = FDateTime::UtcNow();

        FPythonExecutionResult Record;
        FString ErrorCode;
        FString ErrorMessage;
        if (bNativeFault)
        {
            // A native fault skips log conversion: the record holds only the guard text and time,
            // gets no slow note, and its outcome is not sent to the coding package.
            Record.Error = GuardMessage;
            Record.ExecutionTimeMs = static_cast<float>(Elapsed);
            ErrorCode = "EDITOR_RESTART_REQUIRED";
            ErrorMessage = GuardMessage;
        }
        else
        {
            Record = ConvertExecutionResult(Command, bRan, static_cast<float>(Elapsed));
            if (!Record.bSuccess)
            {
                ErrorCode = "PYTHON_RUNTIME_ERROR";
                // The message comes from the record's error text, then the guard text, then a
                // fixed fallback, in that order.
                ErrorMessage = !Record.Error.empty() ? Record.Error
                               : !GuardMessage.empty() ? GuardMessage
                                                       : FString("Python execution failed");
            }
            // A slow run still did all it did: calling it a failure would have the agent apply its
            // edits again. The note says it was slow and the outcome stands.
            const FString SlowNote = SlowRunNote(Elapsed, TimeoutMs);
            if (!SlowNote.empty())
            {
                // The note goes into Output with a "[warning]" prefix and into OutputLines without
                // one; it joins the error message only when the run already failed.
                AppendLine(Record.Output, "[warning] " + SlowNote);
                Record.OutputLines.push_back(SlowNote);
                if (!ErrorCode.empty())
                {
                    ErrorMessage += "\n" + SlowNote;
                }
            }
        }
        // Every run that got this far is logged, failures and native faults included, before any
        // recovery hint is added.
        Record.RunId = RunId;
        FKIVPythonResultLog::Record(Record, StartedUtc, FinishedUtc, Caller);

        if (!bNativeFault)
        {
            // Record.bSuccess already implies bRan, because conversion starts from failure when
            // the command did not run.
            const TSharedPtr<FJsonObject> Outcome = KIVCoding::RecordOutcome(Code, bRan && Record.bSuccess, Record.Error);
            if (!ErrorCode.empty())
            {
                ErrorMessage = WithRecovery(ErrorMessage, Outcome);
            }
        }
        if (ErrorCode.empty())
        {
            return FRunResult::Success(std::move(Record));
        }
        // For example, run id 42 adds the line "run_id=42; inspect this saved result…" after the
        // message and any recovery hint.
        ErrorMessage += "\n" + Str::Printf(RunIdFormat, static_cast<long long>(RunId));
        return FRunResult::Error(ErrorCode, ErrorMessage);
    }

    TResult<FPythonExecutionResult> FPythonExecutionService::ExecuteCodeSafe(const FString& Code, bool bValidate)
    {
        // ValidateCode's result is dropped; it can only log warnings, and the run goes ahead with
        // private scope and the default timeout either way.
        if (bValidate)
        {
            ValidateCode(Code);
        }
        return ExecuteCode(Code, EPythonFileExecutionScope::Private, DefaultTimeoutMs);
    }

    TResult<void> FPythonExecutionService::ValidateCode(const FString& Code) const
    {
        // Logs one warning per pattern found and always returns success, so it never stops a run.
        for (const char* Pattern : RiskyPatterns)
        {
            if (Str::Contains(Code, Pattern))
            {
                LogWarning(Str::Printf("Potentially dangerous pattern detected in Python code: %s", Pattern));
            }
        }
        return TResult<void>::Success();
    }

    // Runs in statement-evaluation mode with private scope; there is no preflight, pattern
    // screening, run id, result log or slow note here.
    TResult<FPythonExecutionResult> FPythonExecutionService::EvaluateExpression(const FString& Expression)
    {
        using FRunResult = TResult<FPythonExecutionResult>;
        const TResult<bool> Available = IsPythonAvailable();
        if (Available.IsError())
        {
            return FRunResult::Error(Available.GetErrorCode(), Available.GetErrorMessage());
        }
        if (Expression.empty())
        {
            return FRunResult::Error("PYTHON_INVALID_EXPRESSION", "Python expression cannot be empty");
        }
        const double StartSeconds = FPlatformTime::Seconds();
        if (!IsPluginLoaded())
        {
            return FRunResult::Error("PYTHON_NOT_AVAILABLE", PluginGoneMessage);
        }
        FPythonCommandEx Command =
            MakeCommand(Expression, EPythonCommandExecutionMode::EvaluateStatement, EPythonFileExecutionScope::Private);
        bool bNativeFault = false;
        FString GuardMessage;
        const bool bRan = KIVSessionHealth::ExecutePython(Command, bNativeFault, GuardMessage);
        if (bNativeFault)
        {
            return FRunResult::Error("EDITOR_RESTART_REQUIRED", GuardMessage);
        }
        FPythonExecutionResult Record = ConvertExecutionResult(Command, bRan, static_cast<float>(ElapsedMs(StartSeconds)));
        if (Record.bSuccess)
        {
            return FRunResult::Success(std::move(Record));
        }
        return FRunResult::Error("PYTHON_RUNTIME_ERROR",
                                 Record.Error.empty() ? FString("Python expression evaluation failed") : Record.Error);
    }

    // Succeeds whenever Python is available and no native fault occurs; a failed run or empty
    // output drops the version line, and a null plug-in pointer leaves the interpreter path empty.
    TResult<FString> FPythonExecutionService::GetPythonInfo()
    {
        const TResult<bool> Available = IsPythonAvailable();
        if (Available.IsError())
        {
            return TResult<FString>::Error(Available.GetErrorCode(), Available.GetErrorMessage());
        }
        FPythonCommandEx Command = MakeCommand("import sys; print(sys.version)", EPythonCommandExecutionMode::ExecuteFile,
                                               EPythonFileExecutionScope::Private);
        bool bNativeFault = false;
        FString GuardMessage;
        const bool bRan = KIVSessionHealth::ExecutePython(Command, bNativeFault, GuardMessage);
        if (bNativeFault)
        {
            return TResult<FString>::Error("EDITOR_RESTART_REQUIRED", GuardMessage);
        }
        const IPythonScriptPlugin* Plugin = IPythonScriptPlugin::Get();
        const FString Interpreter = Plugin ? Plugin->GetInterpreterExecutablePath() : FString();
        if (bRan && !Command.LogOutput.empty())
        {
            // Only the first log entry is read, trimmed, as the version text.
            return TResult<FString>::Success(Str::Printf("Python Version: %s\nInterpreter: %s",
                                                         Str::TrimStartAndEnd(Command.LogOutput[0].Output).c_str(),
                                                         Interpreter.c_str()));
        }
        return TResult<FString>::Success(Str::Printf("Interpreter: %s", Interpreter.c_str()));
    }

    FPythonExecutionResult FPythonExecutionService::ConvertExecutionResult(const FPythonCommandEx& Command, bool bRan,
                                                                           float ExecutionTimeMs)
    {
        FPythonExecutionResult Record;
        Record.ExecutionTimeMs = ExecutionTimeMs;
        // Failure is the starting state when the command did not run, even if no error lines were
        // logged.
        bool bError = !bRan;
        for (const FPythonLogOutputEntry& Entry : Command.LogOutput)
        {
            const FString Line = Str::TrimStartAndEnd(Entry.Output);
            if (Line.empty())
            {
                continue;
            }
            // Every non-blank line, error lines included, goes into OutputLines trimmed and
            // without any prefix.
            Record.OutputLines.push_back(Line);
            switch (Entry.Type)
            {
            case EPythonLogOutputType::Info:
                AppendLine(Record.Output, Line);
                break;
            case EPythonLogOutputType::Warning:
                AppendLine(Record.Output, "[warning] " + Line);
                break;
            case EPythonLogOutputType::Error:
                AppendLine(Record.Error, Line);
                bError = true;
                break;
            }
        }
        if (!Command.CommandResult.empty())
        {
            // A failed run's result text is its traceback, which says more than the error lines.
            if (bRan)
            {
                Record.Result = Command.CommandResult;
            }
            else
            {
                // This replaces, rather than extends, any error lines gathered above.
                Record.Error = ParsePythonException(Command.CommandResult);
            }
        }
        Record.bSuccess = !bError;
        return Record;
    }

    FString FPythonExecutionService::ParsePythonException(const FString& Exception)
    {
        // Leading and trailing blank lines are dropped first; if every line is blank, the input
        // comes back unchanged.
        const TArray<FString> Lines = Str::ParseIntoArrayLines(Exception);
        size_t First = 0;
        size_t Last = Lines.size();
        while (First < Last && Str::TrimStartAndEnd(Lines[First]).empty())
        {
            ++First;
        }
        while (Last > First && Str::TrimStartAndEnd(Lines[Last - 1]).empty())
        {
            --Last;
        }
        if (First == Last)
        {
            return Exception;
        }
        FString Text;
        if (Last - First > MaxTracebackLines)
        {
            Text = "[traceback truncated]";
            First = Last - MaxTracebackLines;
        }
        for (size_t I = First; I < Last; ++I)
        {
            AppendLine(Text, Str::TrimEnd(Lines[I]));
        }
        return Text;
    }

    FString FPythonExecutionService::SlowRunNote(double ElapsedMs, int32 TimeoutMs)
    {
        // A timeout of zero or less disables the note, and an elapsed time equal to the timeout is
        // not slow. For example, 1500.5 ms against 1000 gives "took 1500.50ms, longer than the
        // 1000ms timeout…".
        if (TimeoutMs <= 0 || ElapsedMs <= TimeoutMs)
        {
            return FString();
        }
        return Str::Printf(SlowRunFormat, ElapsedMs, TimeoutMs);
    }
}
