#pragma once
// Every editor-Python run the services module executes leaves a record in the signals folder, so an
// agent or a person can see what ran and whether it failed even when the call's answer was lost:
// python-<pid>-last.json (the latest run) and python-<pid>-runs.jsonl (the recent runs, bounded).
// Token-like text in what the run printed or answered is masked before it is written.
#include "Core/CoreTypes.h"

struct FDateTime;
namespace KIV
{
    struct FPythonExecutionResult;
}

class FKIVPythonResultLog
{
public:
    static constexpr int32 MaxTextLength = 200000;
    static constexpr int32 MaxHistoryRecords = 200;
    static constexpr int64 MaxHistoryCharacters = 2097152;

    // The next run id of this process; the first is 1. Any thread.
    static int64 NextRunId();
    // Writes both files. Caller names who ran the code (the tool or service), for the record's label.
    // Game thread.
    static void Record(const KIV::FPythonExecutionResult& Result, const FDateTime& StartedUtc, const FDateTime& FinishedUtc,
                       const FString& Caller = "execute_python_code");
    static FString GetLastResultPathForPid(uint32 Pid);
    static FString GetRunsPathForPid(uint32 Pid);

    // The run record on one line, its texts masked and limited.
    static FString BuildRecordLine(const KIV::FPythonExecutionResult& Result, uint32 Pid, const FDateTime& StartedUtc,
                                   const FDateTime& FinishedUtc, const FString& Caller);
    // The history after adding NewLine: the newest records within the count and size limits, oldest first.
    static FString AppendToHistory(const FString& History, const FString& NewLine);
    // Text cut to MaxTextLength characters with a note of how many were cut.
    static FString LimitText(const FString& Text);
};
