#include "Tools/KIVPythonTools.h"

#include "Bridge/KIVToolArgs.h"
#include "Core/Json/JsonObject.h"
#include "Core/Async/TaskGraph.h"
#include "Core/Text/Str.h"
#include "KIVSessionHealth.h"
#include "KIVCoding.h"
#include "Python/IPythonScriptPlugin.h"
#include "Python/PythonScriptTypes.h"
#include "Tools/KIVPythonTimeLimit.h"

#include <optional>

namespace
{
    constexpr int32 MaxCodeLength = 65536;
    constexpr int32 MaxRequiredApis = 64;
    // A chatty script keeps its head and tail: the first lines say what ran, the last how it ended.
    constexpr int32 MaxOutputLength = 60000;
    constexpr int32 KeptOutputEnd = 30000;
    const char* const TruncationMarker = "\n...[truncated]...\n";

    const char* const CodeTooLong = "Python code exceeds limit";
    const char* const BadApiList = "requiredApis must be an array of at most 64 names";
    const char* const BadApiEntry = "requiredApis entries must be strings";
    const char* const TimeLimitMessage =
        "The script ran longer than %d seconds and was stopped: the editor waits while Python runs. Split the "
        "work into shorter scripts.";
    const char* const RecordingWarning =
        "Failure history could not be updated. Inspect the actual outcome before retrying.";

    FKIVToolResult Answer(const TSharedPtr<FJsonObject>& Verdict, bool bSucceeded)
    {
        return KIVEditor::BuildToolResult(KIVEditor::JsonToPrettyString(Verdict), !bSucceeded);
    }

    // The required API names, or the refusal text when the member is malformed.
    std::optional<FString> ReadRequiredApis(const TSharedPtr<FJsonObject>& Arguments, TArray<FString>& OutNames)
    {
        const TSharedPtr<FJsonValue> Member = Arguments ? Arguments->TryGetField("requiredApis") : nullptr;
        if (!Member)
        {
            return std::nullopt;
        }
        if (Member->Type != EJson::Array || Member->AsArray().size() > MaxRequiredApis)
        {
            return FString(BadApiList);
        }
        for (const TSharedPtr<FJsonValue>& Entry : Member->AsArray())
        {
            if (!Entry || Entry->Type != EJson::String)
            {
                return FString(BadApiEntry);
            }
            OutNames.push_back(Entry->AsString());
        }
        return std::nullopt;
    }

    FPythonCommandEx MakeCommand(const FString& Code)
    {
        FPythonCommandEx Command;
        Command.Command = Code;
        Command.Flags = EPythonCommandFlags::Unattended;
        Command.ExecutionMode = EPythonCommandExecutionMode::ExecuteFile;
        Command.FileExecutionScope = EPythonFileExecutionScope::Private;
        return Command;
    }

    // The result text and every log line; an error line makes the run a failure. A failed run's result
    // text is its traceback, which the log already holds line by line: it is given once.
    FString CollectOutput(const FPythonCommandEx& Command, bool& bInOutSucceeded)
    {
        FString Log;
        for (const FPythonLogOutputEntry& Entry : Command.LogOutput)
        {
            Log += "\n" + Entry.Output;
            bInOutSucceeded = bInOutSucceeded && Entry.Type != EPythonLogOutputType::Error;
        }
        const bool bRepeated = !Command.CommandResult.empty() && Str::Contains(Log, Command.CommandResult);
        return bRepeated ? Log : Command.CommandResult + Log;
    }

    FString CapOutput(const FString& Output)
    {
        if (Str::Len(Output) <= MaxOutputLength)
        {
            return Output;
        }
        return Str::Left(Output, KeptOutputEnd) + TruncationMarker + Str::Right(Output, KeptOutputEnd);
    }

    // Python never started (no interpreter, wrong thread, a fault latched meanwhile): nothing ran, so
    // there is no outcome to keep in the failure history, which would only block the script later.
    FKIVToolResult NotRun(const FString& Message)
    {
        TSharedPtr<FJsonObject> Verdict = MakeShared<FJsonObject>();
        Verdict->SetBoolField("success", false);
        Verdict->SetBoolField("executed", false);
        Verdict->SetStringField("stage", "execution");
        if (KIVSessionHealth::RequiresRestart())
        {
            Verdict->SetStringField("error_code", "EDITOR_RESTART_REQUIRED");
        }
        Verdict->SetStringField("error_message", Message);
        return Answer(Verdict, false);
    }

    FKIVToolResult NativeFault(const FString& Message)
    {
        TSharedPtr<FJsonObject> Verdict = MakeShared<FJsonObject>();
        Verdict->SetBoolField("success", false);
        Verdict->SetBoolField("executed", true);
        Verdict->SetStringField("error_code", "EDITOR_RESTART_REQUIRED");
        Verdict->SetStringField("error_message", Message);
        return Answer(Verdict, false);
    }

    bool ExecuteWithinTimeLimit(FPythonCommandEx& Command, bool& bOutNativeFault, FString& OutMessage,
                                bool& bOutTimedOut)
    {
        IPythonScriptPlugin* Plugin = IsInGameThread() ? IPythonScriptPlugin::Get() : nullptr;
        if (!Plugin)
        {
            return KIVSessionHealth::ExecutePython(Command, bOutNativeFault, OutMessage);
        }
        const FKIVPythonTimeLimit Limit(*Plugin);
        const bool bSucceeded = KIVSessionHealth::ExecutePython(Command, bOutNativeFault, OutMessage);
        bOutTimedOut = Limit.Expired();
        if (bOutTimedOut)
        {
            OutMessage = Str::Printf(TimeLimitMessage, Limit.LimitSeconds());
        }
        return bSucceeded && !bOutTimedOut;
    }

    FKIVToolResult Run(const FString& Code)
    {
        FPythonCommandEx Command = MakeCommand(Code);
        bool bNativeFault = false;
        bool bTimedOut = false;
        FString Message;
        bool bSucceeded = ExecuteWithinTimeLimit(Command, bNativeFault, Message, bTimedOut);
        if (bNativeFault)
        {
            return NativeFault(Message);
        }
        if (!bSucceeded && !Message.empty() && !bTimedOut)
        {
            return NotRun(Message);
        }
        FString Output = CollectOutput(Command, bSucceeded);
        if (bTimedOut)
        {
            Output += "\n" + Message;
        }
        TSharedPtr<FJsonObject> Outcome = KIVCoding::RecordOutcome(Code, bSucceeded, Output);
        if (!Outcome)
        {
            Outcome = MakeShared<FJsonObject>();
        }
        if (Outcome->HasField("error_code"))
        {
            Outcome->RemoveField("error_code");
            Outcome->RemoveField("error_message");
            Outcome->SetStringField("recording_warning", RecordingWarning);
        }
        Outcome->SetBoolField("success", bSucceeded);
        Outcome->SetBoolField("executed", true);
        Outcome->SetStringField("stage", "execution");
        Outcome->SetStringField("output", CapOutput(Output));
        if (bTimedOut)
        {
            Outcome->SetStringField("error_code", "PYTHON_TIME_LIMIT");
            Outcome->SetStringField("error_message", Message);
        }
        return Answer(Outcome, bSucceeded);
    }
}

namespace KIVEditor
{
    FKIVToolResult ExecutePythonTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments)
    {
        const FString Code = GetStringArg(Arguments, "code", FString());
        if (Str::Len(Code) > MaxCodeLength)
        {
            return BuildToolErrorResult(CodeTooLong);
        }
        TArray<FString> RequiredApis;
        if (const std::optional<FString> Refusal = ReadRequiredApis(Arguments, RequiredApis))
        {
            return BuildToolErrorResult(*Refusal);
        }
        const bool bRun = IsToolNameIn(Name, {"kiv_python"});
        const TSharedPtr<FJsonObject> Verdict = KIVCoding::Preflight(Code, RequiredApis, bRun);
        bool bPassed = false;
        if (Verdict)
        {
            Verdict->TryGetBoolField("success", bPassed);
        }
        if (!bRun || !bPassed)
        {
            return Answer(Verdict ? Verdict : MakeShared<FJsonObject>(), bPassed);
        }
        return Run(Code);
    }
}
