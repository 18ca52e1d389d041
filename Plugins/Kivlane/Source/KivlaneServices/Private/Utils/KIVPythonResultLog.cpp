/*
 * Turns each Python run result into one condensed JSON line, with its texts masked and
 * length-limited. The line is written two ways under the signals folder: alone as the per-process
 * last-result file, and appended to a bounded JSON-lines history. After the first load the history
 * text is held in memory with its path, so Record reads the file only when the runs path changes.
 * It then trims the history to the newest records within MaxHistoryRecords and
 * MaxHistoryCharacters and rewrites the whole file. NextRunId supplies the ids that the records
 * carry.
 */
#include "Utils/KIVPythonResultLog.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Core/Time/DateTime.h"
#include "Core/PythonRecords.h"
#include "KIVLogRedaction.h"
#include "Utils/KIVPaths.h"
#include "Utils/KIVSignalFile.h"
#include "Utils/KIVUtilsLog.h"

#include <atomic>

namespace
{
    // Atomic so run ids can be drawn from any thread. The pre-increment in NextRunId makes the
    // first id 1.
    std::atomic<int64> RunCounter{0};

    // The history as this process last wrote it, so a run does not read its own file back. Held with its
    // path: the project, and so the file, can change while the process lives.
    struct FHeldHistory
    {
        FString Path;
        FString Text;
    };

    FHeldHistory& HeldHistory()
    {
        // A function-local static, built on first use. Record runs only on the game thread, so the
        // held history has no lock.
        static FHeldHistory Held;
        return Held;
    }

    // Scripts print settings, environments and request headers; the files outlive the run and any
    // process can read them, so secrets are masked before the text is cut to size.
    FString KeptText(const FString& Text) { return FKIVPythonResultLog::LimitText(KIVEditor::RedactSecrets(Text)); }
}

int64 FKIVPythonResultLog::NextRunId() { return ++RunCounter; }

FString FKIVPythonResultLog::GetLastResultPathForPid(uint32 Pid) { return KIVSignalFile::PathForPid("python-%u-last.json", Pid); }

FString FKIVPythonResultLog::GetRunsPathForPid(uint32 Pid) { return KIVSignalFile::PathForPid("python-%u-runs.jsonl", Pid); }

FString FKIVPythonResultLog::LimitText(const FString& Text)
{
    // For example, 200005 characters keep the first 200000 and gain "...[truncated 5 chars]", so
    // the result runs slightly past the limit.
    const int32 Length = Str::Len(Text);
    if (Length <= MaxTextLength)
    {
        return Text;
    }
    return Str::Left(Text, MaxTextLength) + Str::Printf("...[truncated %d chars]", Length - MaxTextLength);
}

FString FKIVPythonResultLog::BuildRecordLine(const KIV::FPythonExecutionResult& Result, uint32 Pid, const FDateTime& StartedUtc,
                                             const FDateTime& FinishedUtc, const FString& Caller)
{
    auto Record = MakeShared<FJsonObject>();
    // The id is stored as a JSON number (a double), which is exact up to 2^53.
    Record->SetNumberField("runId", static_cast<double>(Result.RunId));
    Record->SetNumberField("pid", Pid);
    Record->SetBoolField("success", Result.bSuccess);
    // For example, run 7 from the default caller gives the label "#7 execute_python_code".
    Record->SetStringField("label", Str::Printf("#%lld %s", static_cast<long long>(Result.RunId), Caller.c_str()));
    Record->SetStringField("output", KeptText(Result.Output));
    Record->SetStringField("error", KeptText(Result.Error));
    Record->SetStringField("result", KeptText(Result.Result));
    Record->SetNumberField("execution_time_ms", Result.ExecutionTimeMs);
    Record->SetStringField("startedUtc", StartedUtc.ToIso8601());
    Record->SetStringField("finishedUtc", FinishedUtc.ToIso8601());
    return Json::WriteCondensed(Record);
}

FString FKIVPythonResultLog::AppendToHistory(const FString& History, const FString& NewLine)
{
    // The existing records plus the new one, oldest first.
    TArray<FString> Lines = Str::ParseIntoArray(History, "\n");
    Lines.push_back(NewLine);
    int64 Budget = MaxHistoryCharacters;
    size_t Taken = 0;
    // Walks back from the newest line. Each line costs its length plus one for the newline it gets
    // when joined.
    for (auto Line = Lines.rbegin(); Line != Lines.rend() && Taken < static_cast<size_t>(MaxHistoryRecords); ++Line)
    {
        const int64 Cost = Str::Len(*Line) + 1;
        // The newest line is always kept, even if it alone exceeds the budget. Older lines stop
        // the walk once they no longer fit. For example, with a budget of 100 and lines of 60 and
        // 50 characters, newest first: 61 is taken, then 51 exceeds the remaining 39, so only the
        // newest line remains.
        if (Taken > 0 && Cost > Budget)
        {
            break;
        }
        Budget -= Cost;
        ++Taken;
    }
    FString Joined;
    // Taken is at least 1 because Lines holds the new line, so this copies the newest Taken lines
    // in their original order, each ended by a newline.
    for (size_t Index = Lines.size() - Taken; Index < Lines.size(); ++Index)
    {
        Joined += Lines[Index] + "\n";
    }
    return Joined;
}

void FKIVPythonResultLog::Record(const KIV::FPythonExecutionResult& Result, const FDateTime& StartedUtc,
                                 const FDateTime& FinishedUtc, const FString& Caller)
{
    const FString SignalsPath = FKIVPaths::GetSignalsPath();
    if (SignalsPath.empty())
    {
        return; // no project to keep the log in
    }
    const uint32 Pid = FPlatformMisc::GetCurrentProcessId();
    // A folder that cannot be made shows up as the two write failures below.
    IFileManager::Get().MakeDirectory(SignalsPath, true);
    const FString Line = BuildRecordLine(Result, Pid, StartedUtc, FinishedUtc, Caller);
    const FString LastPath = GetLastResultPathForPid(Pid);
    if (!KIVSignalFile::Write(LastPath, Line))
    {
        UE_LOG(LogKIVPythonResult, Warning, "KIV: failed to write last Python result: %s", LastPath.c_str());
    }
    const FString RunsPath = GetRunsPathForPid(Pid);
    FHeldHistory& Held = HeldHistory();
    // Reloads only when the runs path differs, as on the first run or after the project changes. A
    // missing file leaves the text empty, so the history starts fresh.
    if (Held.Path != RunsPath)
    {
        Held.Path = RunsPath;
        Held.Text.clear();
        FFileHelper::LoadFileToString(Held.Text, RunsPath);
    }
    // The memory copy is updated even if the write below fails, so the next run still writes the
    // full history.
    Held.Text = AppendToHistory(Held.Text, Line);
    if (!KIVSignalFile::Write(RunsPath, Held.Text))
    {
        UE_LOG(LogKIVPythonResult, Warning, "KIV: failed to write Python run history: %s", RunsPath.c_str());
    }
}
