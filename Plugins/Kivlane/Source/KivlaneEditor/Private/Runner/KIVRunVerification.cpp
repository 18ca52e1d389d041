#include "Runner/KIVRunVerification.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVTokens.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonValue.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Objects/UObject/Casts.h"
#include "Objects/UObject/CoreUObjectDelegates.h"
#include "Objects/UObject/Object.h"
#include "Objects/UObject/Package.h"
#include "Runner/KIVJsonFields.h"
#include "Runner/KIVRunChangeTracker.h"

#include <map>
#include <mutex>

namespace
{
    struct FWrittenReport
    {
        FString Sha256;
        FDateTime WrittenAt;
    };

    // The reports the editor's scenario runner wrote in this editor session, by path.
    class FScenarioReportLedger
    {
    public:
        static FScenarioReportLedger& Get()
        {
            static FScenarioReportLedger Ledger;
            return Ledger;
        }

        void Note(const FString& Path)
        {
            const FString Digest = KIVEditor::Sha256FileHex(Path);
            std::lock_guard<std::mutex> Lock(Mutex);
            Reports[FPaths::ConvertRelativePathToFull(Path)] = {Digest, FDateTime::UtcNow()};
        }

        // Written by the scenario runner at or after Since, and unchanged since.
        bool Vouches(const FString& Path, const FDateTime& Since) const
        {
            FWrittenReport Report;
            {
                std::lock_guard<std::mutex> Lock(Mutex);
                const auto Found = Reports.find(FPaths::ConvertRelativePathToFull(Path));
                if (Found == Reports.end())
                {
                    return false;
                }
                Report = Found->second;
            }
            return Report.WrittenAt >= Since && !Report.Sha256.empty() && KIVEditor::Sha256FileHex(Path) == Report.Sha256;
        }

    private:
        mutable std::mutex Mutex;
        std::map<FString, FWrittenReport> Reports;
    };

    struct FEvidence
    {
        int32 Changed = 0;
        int32 WithErrors = 0;
        int32 NotCompiled = 0;
        int32 Unsaved = 0;
        TArray<FString> Broken;
        int32 Passed = 0;
        int32 PassedMultiplayer = 0;
        int32 Failed = 0;
        int32 BeforeLastChange = 0;
        int32 Players = 0;

        TSharedPtr<FJsonObject> ToJson() const
        {
            FJsonArray BrokenValues;
            for (const FString& Path : Broken)
            {
                BrokenValues.push_back(MakeShared<FJsonValueString>(Path));
            }
            auto Object = MakeShared<FJsonObject>();
            Object->SetNumberField("blueprintsChanged", Changed);
            Object->SetNumberField("blueprintsWithErrors", WithErrors);
            Object->SetNumberField("blueprintsNotCompiled", NotCompiled);
            Object->SetNumberField("blueprintsUnsaved", Unsaved);
            Object->SetArrayField("brokenBlueprints", std::move(BrokenValues));
            Object->SetNumberField("scenariosPassed", Passed);
            Object->SetNumberField("scenariosPassedMultiplayer", PassedMultiplayer);
            Object->SetNumberField("scenariosFailed", Failed);
            Object->SetNumberField("scenariosBeforeLastChange", BeforeLastChange);
            Object->SetNumberField("players", Players);
            return Object;
        }

        FString Level() const
        {
            if (WithErrors > 0)
            {
                return "failed_checks";
            }
            if (PassedMultiplayer > 0)
            {
                return "multiplayer_verified";
            }
            if (Passed > 0)
            {
                return "tested";
            }
            if (Changed > 0 || NotCompiled > 0)
            {
                return NotCompiled > 0 ? "not_compiled" : "compiled";
            }
            return "not_verified";
        }
    };

    void CountBlueprints(const FKIVRunChangeTracker& Tracker, FEvidence& Evidence)
    {
        for (const FWeakObjectPtr& Weak : Tracker.ChangedBlueprints)
        {
            const UBlueprint* Blueprint = Cast<UBlueprint>(Weak.Get());
            if (!Blueprint)
            {
                continue;
            }
            ++Evidence.Changed;
            if (Blueprint->Status == BS_Error)
            {
                ++Evidence.WithErrors;
                Evidence.Broken.push_back(Blueprint->GetPathName());
            }
            else if (!Blueprint->IsUpToDate())
            {
                ++Evidence.NotCompiled;
            }
            const UPackage* Package = Blueprint->GetOutermost();
            if (Package && Package->IsDirty())
            {
                ++Evidence.Unsaved;
            }
        }
    }

    void CountScenario(const TSharedPtr<FJsonObject>& Report, const FKIVRunChangeTracker* Tracker,
                       const FDateTime& Finished, FEvidence& Evidence)
    {
        const FString Status = KIVEditor::JsonStringField(Report, "status");
        if (Str::EqualsIgnoreCase(Status, "failed"))
        {
            ++Evidence.Failed;
            return;
        }
        if (!Str::EqualsIgnoreCase(Status, "passed"))
        {
            return;
        }
        if (Tracker && Tracker->LastChangeTime && Finished < *Tracker->LastChangeTime)
        {
            ++Evidence.BeforeLastChange;
            return;
        }
        ++Evidence.Passed;
        if (KIVEditor::JsonBoolField(Report, "multiplayerVerified"))
        {
            ++Evidence.PassedMultiplayer;
            double Players = 0.0;
            if (KIVEditor::JsonNumberField(KIVEditor::GetObjectField(Report, "network"), "players", Players))
            {
                Evidence.Players = std::max(Evidence.Players, static_cast<int32>(Players));
            }
        }
    }

    void CountScenarios(const FKIVRunChangeTracker* Tracker, const FDateTime& RunStart, FEvidence& Evidence)
    {
        const FString Folder = KIVEditor::ScenarioReportsDir();
        TArray<FString> Files;
        IFileManager::Get().FindFiles(Files, FPaths::Combine(Folder, "*.json"), true, false);
        for (const FString& File : Files)
        {
            const FString Path = FPaths::Combine(Folder, File);
            FDateTime Finished;
            if (IFileManager::Get().GetTimeStamp(Path) < RunStart || !FScenarioReportLedger::Get().Vouches(Path, RunStart))
            {
                continue;
            }
            const TSharedPtr<FJsonObject> Report = KIVEditor::LoadJsonFile(Path);
            if (!Report || !FDateTime::ParseIso8601(KIVEditor::JsonStringField(Report, "finishedAtIso"), Finished) ||
                Finished < RunStart)
            {
                continue;
            }
            CountScenario(Report, Tracker, Finished, Evidence);
        }
    }
}

namespace KIVEditor
{
    void NoteScenarioReportWritten(const FString& Path)
    {
        FScenarioReportLedger::Get().Note(Path);
    }

    FString ScenarioReportsDir()
    {
        return FPaths::Combine(ProjectDirFull(), "Saved/KIV/Scenarios");
    }

    FString EvaluateRunVerification(const FKIVRunChangeTracker* Tracker, const FDateTime& RunStart,
                                    TSharedPtr<FJsonObject>& OutEvidence)
    {
        FEvidence Evidence;
        if (Tracker)
        {
            CountBlueprints(*Tracker, Evidence);
        }
        CountScenarios(Tracker, RunStart, Evidence);
        OutEvidence = Evidence.ToJson();
        return Evidence.Level();
    }

    bool WriteTestNetResult(const FString& Path, const FString& Status)
    {
        const bool bPassed = Status == "passed";
        auto Network = MakeShared<FJsonObject>();
        Network->SetNumberField("players", 3);
        auto Report = MakeShared<FJsonObject>();
        Report->SetStringField("status", Status);
        Report->SetStringField("finishedAtIso", FDateTime::UtcNow().ToIso8601());
        Report->SetBoolField("multiplayerVerified", bPassed);
        Report->SetObjectField("network", Network);
        if (!SaveJsonFile(Path, Report))
        {
            return false;
        }
        NoteScenarioReportWritten(Path);
        return true;
    }

    void ClearObjectsModifiedThisFrame()
    {
        StandIn::Objects::ResetModifiedThisFrame();
    }
}
