// The bridge to the editor-Python package kiv_coding: one Python command per request, the answer read
// back from its result line.
#include "KIVCoding.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVToolResult.h"
#include "Core/Async/TaskGraph.h"
#include "Core/Crypto/Base64.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "KIVSessionHealth.h"
#include "Python/IPythonScriptPlugin.h"
#include "Python/PythonScriptTypes.h"

namespace
{
    // RecordOutcome passes Output through Str::Right with this length, which bounds the error text
    // sent in a record request at 16000 characters.
    constexpr int32 KeptErrorLength = 16000;
    // Must equal the prefix that CommandFormat prints. FindVerdict chops exactly this many
    // characters before parsing, so if the two differ no verdict is found and every request ends
    // in Fallback.
    constexpr const char* ResultMarker = "KIVCODING_RESULT:";
    // The %s is filled with base64 text, whose characters cannot close the single-quoted Python
    // literal. json.dumps without indent prints the verdict on one line, which matters because
    // FindVerdict parses each line on its own.
    const char* const CommandFormat = "import base64, json, kiv_coding\n"
                                      "print('KIVCODING_RESULT:' + json.dumps(kiv_coding.dispatch(json.loads(base64.b64decode('%s')))))";
    const char* const UnavailableMessage = "KIVCoding could not validate this request. Check Python and the installed "
                                           "kiv_coding module; submitted code was not executed by this check.";

    // Builds the not-executed answer that every failing Dispatch path returns, shaped like a
    // kiv_coding verdict so callers read the same fields. The restart check comes first, so
    // EDITOR_RESTART_REQUIRED wins over the generic preflight code.
    TSharedPtr<FJsonObject> Fallback()
    {
        TSharedPtr<FJsonObject> Verdict = MakeShared<FJsonObject>();
        Verdict->SetBoolField("success", false);
        Verdict->SetBoolField("executed", false);
        Verdict->SetStringField("stage", "preflight");
        if (KIVSessionHealth::RequiresRestart())
        {
            Verdict->SetStringField("error_code", "EDITOR_RESTART_REQUIRED");
            Verdict->SetStringField("error_message", KIVSessionHealth::RestartMessage());
        }
        else
        {
            Verdict->SetStringField("error_code", "PYTHON_PREFLIGHT_UNAVAILABLE");
            Verdict->SetStringField("error_message", UnavailableMessage);
        }
        return Verdict;
    }

    bool IsPythonReady()
    {
        // The Python plugin is only asked on the game thread. From any other thread this reports
        // not ready, and Dispatch falls back without running Python.
        const IPythonScriptPlugin* Plugin = IsInGameThread() ? IPythonScriptPlugin::Get() : nullptr;
        return Plugin && Plugin->IsPythonAvailable();
    }

    // The first result line that holds a JSON object, in log order.
    TSharedPtr<FJsonObject> FindVerdict(const FPythonCommandEx& Command)
    {
        // Lines without the marker, and marker lines whose remainder is not a JSON object, are
        // skipped, so other output printed by kiv_coding does not hide the verdict.
        for (const FPythonLogOutputEntry& Entry : Command.LogOutput)
        {
            for (const FString& Line : Str::ParseIntoArrayLines(Entry.Output))
            {
                if (Str::StartsWith(Line, ResultMarker))
                {
                    if (TSharedPtr<FJsonObject> Verdict = KIVEditor::ParseJsonObject(Str::RightChop(Line, Str::Len(ResultMarker))))
                    {
                        return Verdict;
                    }
                }
            }
        }
        return nullptr;
    }

    TSharedPtr<FJsonObject> Dispatch(const TSharedPtr<FJsonObject>& Request)
    {
        if (KIVSessionHealth::RequiresRestart() || !IsPythonReady())
        {
            return Fallback();
        }
        // Base64 of the UTF-8 text carries any code (quotes, backslashes, line breaks) into Python unchanged.
        const FString RequestText = KIVEditor::JsonToPrettyString(Request);
        FPythonCommandEx Command;
        Command.Command = Str::Printf(CommandFormat, FBase64::Encode(RequestText).c_str());
        Command.Flags = EPythonCommandFlags::Unattended;
        // ExecuteFile runs the two-statement command as a whole script. The private scope gives it
        // its own globals, so its imports stay out of the editor's shared Python namespace.
        Command.ExecutionMode = EPythonCommandExecutionMode::ExecuteFile;
        Command.FileExecutionScope = EPythonFileExecutionScope::Private;
        bool bNativeFault = false;
        FString Message;
        // A failed execution and a run that printed no parsable verdict both end in Fallback, so
        // Dispatch never returns null.
        if (!KIVSessionHealth::ExecutePython(Command, bNativeFault, Message))
        {
            return Fallback();
        }
        const TSharedPtr<FJsonObject> Verdict = FindVerdict(Command);
        return Verdict ? Verdict : Fallback();
    }
}

namespace KIVCoding
{

    // Sends code, forExecution and requiredApis with no operation field, unlike RecordOutcome, and
    // returns kiv_coding's verdict or Fallback.
    TSharedPtr<FJsonObject> Preflight(const FString& Code, const TArray<FString>& RequiredApis, bool bForExecution)
    {
        TSharedPtr<FJsonObject> Request = MakeShared<FJsonObject>();
        Request->SetStringField("code", Code);
        Request->SetBoolField("forExecution", bForExecution);
        FJsonArray Apis;
        for (const FString& Api : RequiredApis)
        {
            Apis.push_back(MakeShared<FJsonValueString>(Api));
        }
        Request->SetArrayField("requiredApis", std::move(Apis));
        return Dispatch(Request);
    }

    TSharedPtr<FJsonObject> RecordOutcome(const FString& Code, bool bSucceeded, const FString& Output)
    {
        TSharedPtr<FJsonObject> Request = MakeShared<FJsonObject>();
        Request->SetStringField("operation", "record");
        Request->SetStringField("code", Code);
        Request->SetBoolField("success", bSucceeded);
        Request->SetStringField("error", Str::Right(Output, KeptErrorLength));
        return Dispatch(Request);
    }
}
