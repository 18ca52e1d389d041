#include "Runner/KIVInterruptedRuns.h"

#include "Bridge/KIVPaths.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Core/Time/DateTime.h"
#include "Core/Time/Timespan.h"
#include "Panel/KIVComposerLabels.h"
#include "Placeholders/KIVRunnerPlaceholders.h"
#include "Process/ProcessTable.h"
#include "Runner/KIVJsonFields.h"
#include "Runner/KIVRunEvent.h"
#include "Runner/KIVRunRecord.h"

#include <optional>

namespace
{
    const char* const EditorProcessName = "DazadiRazeva";
    const char* const InterruptedNote = "Unreal closed while this task was running.";
    constexpr int64 OfferWindowTicks = 1728000000000;

    struct FNewestRun
    {
        FDateTime Started;
        FString Mode;
        FString Folder;
        FString Provider;
    };

    // Another open editor still works on the run (a reused pid of another program does not count).
    bool IsOwnedByLiveEditor(uint32 Pid)
    {
        return Pid == FProcessTable::GetCurrentProcessId() ||
               (Pid != 0 && FProcessTable::IsApplicationRunning(Pid) &&
                Str::Contains(FProcessTable::GetApplicationName(Pid), EditorProcessName));
    }

    void CloseRecord(const FString& Folder, const TSharedPtr<FJsonObject>& Record)
    {
        Record->SetStringField("status", "interrupted");
        Record->SetStringField("finishedAt", KIVEditor::UtcNowIso8601());
        Record->SetStringField("note", InterruptedNote);
        KIVEditor::SaveJsonFile(FPaths::Combine(Folder, KIVRunFiles::RunRecord), Record);
    }

    FString FirstInitSession(const FString& Folder)
    {
        TArray<FString> Lines;
        FFileHelper::LoadFileToStringArray(Lines, FPaths::Combine(Folder, KIVRunFiles::EventLog));
        for (const FString& Line : Lines)
        {
            const TSharedPtr<FJsonObject> Event = KIVEditor::ParseJsonObject(Line);
            if (KIVEditor::IsRunEventKind(Event, "init"))
            {
                return KIVEditor::JsonStringField(Event, "session");
            }
        }
        return FString();
    }
}

namespace KIVEditor
{
    int32 CloseInterruptedRuns(bool& bOutOffer, FString* OutRunId)
    {
        bOutOffer = false;
        if (OutRunId)
        {
            OutRunId->clear();
        }
        TArray<FString> RunIds;
        IFileManager::Get().FindFiles(RunIds, FPaths::Combine(RunsDir(), "*"), false, true);
        int32 Closed = 0;
        std::optional<FNewestRun> Newest;
        for (const FString& RunId : RunIds)
        {
            const FString Folder = RunFolderPath(RunId);
            const TSharedPtr<FJsonObject> Record = LoadJsonFile(FPaths::Combine(Folder, KIVRunFiles::RunRecord));
            if (!Record)
            {
                continue;
            }
            if (Str::EqualsIgnoreCase(JsonStringField(Record, "status"), "started"))
            {
                double Pid = 0.0;
                JsonNumberField(Record, "editorPid", Pid);
                if (IsOwnedByLiveEditor(static_cast<uint32>(Pid)))
                {
                    continue;
                }
                const FString Mode = JsonStringField(Record, "mode");
                CloseRecord(Folder, Record);
                ++Closed;
                if (IsEditMode(Mode))
                {
                    WriteCheckpointAfterInventory(Folder);
                }
                FDateTime Started;
                if (FDateTime::ParseIso8601(JsonStringField(Record, "startedAt"), Started) &&
                    (!Newest || Started > Newest->Started))
                {
                    Newest = FNewestRun{Started, Mode, RunId, JsonStringField(Record, "provider")};
                }
            }
            DeleteRunMcpFiles(Folder);
        }

        if (Closed == 0 || !Newest || !IsEditMode(Newest->Mode) || !IsIdShaped(Newest->Folder) ||
            (FDateTime::UtcNow() - Newest->Started).GetTicks() >= OfferWindowTicks)
        {
            return Closed;
        }
        bOutOffer = true;
        if (OutRunId)
        {
            *OutRunId = Newest->Folder;
        }
        // Both reach a later command line or file: only id-shaped values are kept.
        const FString Session = IsIdShaped(Newest->Provider) ? FirstInitSession(RunFolderPath(Newest->Folder)) : FString();
        if (IsIdShaped(Session))
        {
            SaveProviderSession(Newest->Provider, Session);
        }
        return Closed;
    }
}
