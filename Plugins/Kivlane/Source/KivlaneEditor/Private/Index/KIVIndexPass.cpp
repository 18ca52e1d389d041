/*
 * Keeps the asset index and its semantic vectors in step with /Game in the background. A core
 * ticker runs a pass in slices of about 6 ms; registry add, remove and rename events and package
 * saves mark the index dirty and bring the next scan to at most 3 s away. A pass has two phases:
 * "scanning" walks the registry's /Game assets and updates records, then drops unseen records and
 * saves if anything changed. "meaning" runs only when the semantic model is available: it
 * refreshes each key's vector, then drops vectors of keys that are gone. All state sits in one
 * static FPassState; StartAssetIndex must run before any tick happens, and play in editor, a pause
 * or a loading registry hold the pass where it is.
 */
#include "Index/KIVIndexPass.h"

#include "Core/Files/FileManager.h"
#include "Core/Json/JsonObject.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Text/Str.h"
#include "Core/Ticker/Ticker.h"
#include "Core/Time/PlatformTime.h"
#include "Editor/Engine/EditorEngine.h"
#include "Index/KIVAssetChangeFeed.h"
#include "Index/KIVAssetIndex.h"
#include "Index/KIVSearchDocument.h"
#include "Index/KIVSemanticIndex.h"
#include "Index/KIVSemanticModel.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/UObject/Package.h"

#include <algorithm>

namespace
{
    // Seconds between ticks of the core ticker.
    constexpr float TickInterval = 0.25f;
    // Work budget of one tick, in seconds.
    constexpr double SliceSeconds = 0.006;
    // The first scan waits this long after StartAssetIndex.
    constexpr double StartDelay = 5.0;
    // An asset event brings the next scan to at most this many seconds away.
    constexpr double EventDelay = 3.0;
    // After a pass, the next scan is held at least this long unless an event brings it earlier.
    // Example: a pass ends at t=100, giving 130; an event at t=105 gives min(130, 108) = 108.
    constexpr double AfterFinishDelay = 30.0;

    // Cursor is shared by both phases: it indexes ScanList while scanning and KeyList while
    // meaning. Changed counts written and removed records and decides whether the index is saved;
    // Seen holds the object paths met in the current scan.
    struct FPassState
    {
        FKIVAssetIndexStatus Status;
        TArray<FAssetData> ScanList;
        TArray<FString> KeyList;
        TCaseInsensitiveSet Seen;
        int32 Cursor = 0;
        int32 Changed = 0;
        bool bVectorsChanged = false;
        // Starts dirty, so the first eligible tick starts a scan.
        bool bDirty = true;
        bool bPaused = false;
        double NextScanTime = 0.0;
        FTSTicker::FDelegateHandle Ticker;
        FDelegateHandle Added;
        FDelegateHandle Removed;
        FDelegateHandle Renamed;
        FDelegateHandle Saved;
    };

    // One state for the whole process, created on first use.
    FPassState& Pass()
    {
        static FPassState State;
        return State;
    }

    double Now()
    {
        return FPlatformTime::Seconds();
    }

    // Marks the index dirty and only ever moves the next scan earlier, never later.
    void NoteAssetEvent()
    {
        FPassState& State = Pass();
        State.bDirty = true;
        State.NextScanTime = std::min(State.NextScanTime, Now() + EventDelay);
    }

    // Recounts records, Blueprints and indexed graphs over the whole index, not only the changed
    // part. A record counts as a Blueprint when its class ends with "Blueprint".
    void FinishAssetIndexPass()
    {
        FPassState& State = Pass();
        FKIVAssetIndexStatus& Status = State.Status;
        // Every caller runs after LoadAssetIndex, so an index is held here.
        const TSharedPtr<FJsonObject>& Index = KIVEditor::CurrentAssetIndex();
        Status.Records = static_cast<int32>(Index->Values.size());
        Status.Blueprints = 0;
        Status.GraphsIndexed = 0;
        for (const FJsonMember& Member : Index->Values)
        {
            const TSharedPtr<FJsonObject> Record = Member.Value->AsObject();
            if (!Record || !Str::EndsWith(Record->GetStringField("class"), "Blueprint"))
            {
                continue;
            }
            ++Status.Blueprints;
            bool bIndexed = false;
            Status.GraphsIndexed += Record->TryGetBoolField("graphsIndexed", bIndexed) && bIndexed ? 1 : 0;
        }
        Status.Vectors = KIVEditor::SemanticVectorCount();
        Status.State = "ready";
        Status.Done = Status.Total;
        Status.LastReady = FDateTime::Now();
        State.ScanList.clear();
        State.KeyList.clear();
        State.Seen.clear();
        // Clearing ScanList is what lets an unpause show "ready" rather than "scanning".
        State.NextScanTime = Now() + AfterFinishDelay;
    }

    // Loading first means the records from the saved file are compared with the registry rather
    // than rebuilt. bDirty is cleared before the scan, so events during the pass set it again and
    // schedule another pass.
    void StartScan()
    {
        FPassState& State = Pass();
        KIVEditor::LoadAssetIndex();
        State.bDirty = false;
        State.ScanList.clear();
        IAssetRegistry::Get().GetAssetsByPath(FName("/Game"), State.ScanList, true, false);
        State.Seen.clear();
        State.Cursor = 0;
        State.Changed = 0;
        State.Status.State = "scanning";
        State.Status.Total = static_cast<int32>(State.ScanList.size());
        State.Status.Done = 0;
        State.Status.bSemanticAvailable = KIVEditor::IsSemanticModelAvailable();
    }

    // Seen now covers the whole scan, so any record not in it belongs to an asset that is gone.
    // The search cache is cleared and the file saved only when something changed.
    void EndScan()
    {
        FPassState& State = Pass();
        State.Changed += KIVEditor::RemoveAssetRecordsNotIn(State.Seen);
        if (State.Changed > 0)
        {
            KIVEditor::ClearSearchDocumentCache();
            if (!KIVEditor::SaveAssetIndex())
            {
                UE_LOG(LogTemp, Warning, "Ostrelle: failed writing asset index");
            }
        }
        if (!State.Status.bSemanticAvailable)
        {
            FinishAssetIndexPass();
            return;
        }
        KIVEditor::LoadSemanticIndex();
        // KeyList is a snapshot taken after the removals; the meaning phase walks this list, not
        // the live index.
        State.KeyList.clear();
        for (const FJsonMember& Member : KIVEditor::CurrentAssetIndex()->Values)
        {
            State.KeyList.push_back(Member.Key);
        }
        State.Cursor = 0;
        State.bVectorsChanged = false;
        State.Status.State = "meaning";
        State.Status.Total = static_cast<int32>(State.KeyList.size());
        State.Status.Done = 0;
    }

    // Vectors whose keys are not in the snapshot are dropped, and the file is saved only when any
    // vector changed.
    void EndMeaning()
    {
        FPassState& State = Pass();
        const TCaseInsensitiveSet Keys(State.KeyList.begin(), State.KeyList.end());
        State.bVectorsChanged |= KIVEditor::RemoveSemanticVectorsNotIn(Keys);
        if (State.bVectorsChanged && !KIVEditor::SaveSemanticIndex())
        {
            UE_LOG(LogTemp, Warning, "Ostrelle: failed writing semantic index");
        }
        FinishAssetIndexPass();
    }

    // Runs Step on items while the budget lasts; the first item of a slice always runs.
    template <class FStep>
    void RunSlice(int32 Count, double BudgetEnd, FStep Step)
    {
        FPassState& State = Pass();
        bool bFirst = true;
        // Cursor lives in the shared state, so a phase resumes where the last tick stopped. At
        // least one item runs per tick even when the budget is already spent.
        while (State.Cursor < Count && (bFirst || Now() < BudgetEnd))
        {
            bFirst = false;
            Step(State.Cursor++);
        }
        // Done mirrors Cursor, so the status shows progress as "Done of Total".
        State.Status.Done = State.Cursor;
    }

    // Every asset is added to Seen, even one whose record was already current, so that EndScan
    // keeps it.
    void ScanSlice(double BudgetEnd)
    {
        FPassState& State = Pass();
        RunSlice(static_cast<int32>(State.ScanList.size()), BudgetEnd, [&State](int32 Item)
        {
            const FAssetData& Asset = State.ScanList[Item];
            State.Seen.insert(Asset.GetObjectPathString());
            State.Changed += KIVEditor::UpdateAssetRecord(Asset) ? 1 : 0;
        });
        // The next phase starts in the same tick as the last item.
        if (State.Cursor >= static_cast<int32>(State.ScanList.size()))
        {
            EndScan();
        }
    }

    // A key whose record has gone since the snapshot is skipped; its vector is dropped in
    // EndMeaning.
    void MeaningSlice(double BudgetEnd)
    {
        FPassState& State = Pass();
        RunSlice(static_cast<int32>(State.KeyList.size()), BudgetEnd, [&State](int32 Item)
        {
            const FString& Key = State.KeyList[Item];
            if (const TSharedPtr<FJsonObject> Record = KIVEditor::FindAssetRecord(Key))
            {
                State.bVectorsChanged |= KIVEditor::RefreshSemanticVector(Key, Record);
            }
        });
        if (State.Cursor >= static_cast<int32>(State.KeyList.size()))
        {
            EndMeaning();
        }
    }
}

namespace KIVEditor
{
    // A valid ticker handle means the pass is already running, so a second call changes nothing.
    void StartAssetIndex()
    {
        FPassState& State = Pass();
        if (State.Ticker.IsValid())
        {
            return;
        }
        IAssetRegistry& Registry = IAssetRegistry::Get();
        State.Added = Registry.OnAssetAdded().AddLambda([](const FAssetData&) { NoteAssetEvent(); });
        State.Removed = Registry.OnAssetRemoved().AddLambda([](const FAssetData&) { NoteAssetEvent(); });
        State.Renamed = Registry.OnAssetRenamed().AddLambda([](const FAssetData&, const FString&) { NoteAssetEvent(); });
        State.Saved = UPackage::PackageSavedWithContextEvent.AddLambda(
            [](const FString&, UPackage*, FObjectPostSaveContext) { NoteAssetEvent(); });
        State.bDirty = true;
        State.NextScanTime = Now() + StartDelay;
        State.Ticker = FTSTicker::GetCoreTicker().AddTicker("KivlaneAssetIndex", TickInterval,
                                                            [](float) { return TickAssetIndex(); });
    }

    // The ticker handle is reset so that a later StartAssetIndex subscribes again.
    void StopAssetIndex()
    {
        FPassState& State = Pass();
        FTSTicker::RemoveTicker(State.Ticker);
        State.Ticker = FTSTicker::FDelegateHandle();
        // The registry lives as long as the process, so its subscriptions can always be removed.
        IAssetRegistry& Registry = IAssetRegistry::Get();
        Registry.OnAssetAdded().Remove(State.Added);
        Registry.OnAssetRemoved().Remove(State.Removed);
        Registry.OnAssetRenamed().Remove(State.Renamed);
        UPackage::PackageSavedWithContextEvent.Remove(State.Saved);
        StopWatchingAssetChanges();
    }

    // Returns a copy, so callers never see the state change under them.
    FKIVAssetIndexStatus GetAssetIndexStatus()
    {
        return Pass().Status;
    }

    bool IsAssetIndexPaused()
    {
        return Pass().bPaused;
    }

    // Unpausing counts as an asset event, so a scan follows within 3 s.
    void SetAssetIndexPaused(bool bPaused)
    {
        FPassState& State = Pass();
        State.bPaused = bPaused;
        if (!bPaused)
        {
            NoteAssetEvent();
        }
    }

    // Drops both indexes in memory and on disk and resets the status to "ready". With bDirty set
    // and NextScanTime at 0, the next tick that is not held starts a full scan.
    void RebuildAssetIndex()
    {
        FPassState& State = Pass();
        ResetAssetIndex();
        ClearSearchDocumentCache();
        ResetSemanticIndex(true);
        IFileManager::Get().Delete(AssetIndexPath(), false, true, true);
        IFileManager::Get().Delete(SemanticIndexPath(), false, true, true);
        State.ScanList.clear();
        State.KeyList.clear();
        State.Status = FKIVAssetIndexStatus();
        State.Status.State = "ready";
        State.bDirty = true;
        State.bPaused = false;
        State.NextScanTime = 0.0;
    }

    // Always returns true so the ticker keeps calling it.
    bool TickAssetIndex()
    {
        FPassState& State = Pass();
        FKIVAssetIndexStatus& Status = State.Status;
        const bool bScanning = Status.State == "scanning";
        const bool bMeaning = Status.State == "meaning";
        Status.bPlayInEditor = GEditor && GEditor->PlayWorld;
        // While paused, a running phase keeps its state name but does no work; an idle pass shows
        // "paused".
        if (State.bPaused)
        {
            if (!bScanning && !bMeaning)
            {
                Status.State = "paused";
            }
            return true;
        }
        if (Status.State == "paused")
        {
            Status.State = State.ScanList.empty() ? "ready" : "scanning";
        }
        if (Status.bPlayInEditor)
        {
            return true;
        }
        // Any running phase is replaced by "waiting". Once loading ends, a due dirty index starts
        // a fresh scan; otherwise the waiting branch reloads both indexes and reports ready.
        if (IAssetRegistry::Get().IsLoadingAssets())
        {
            Status.State = "waiting";
            return true;
        }
        // One budget per tick, shared by whichever branch runs.
        const double BudgetEnd = Now() + SliceSeconds;
        if (Status.State == "scanning")
        {
            ScanSlice(BudgetEnd);
        }
        else if (Status.State == "meaning")
        {
            MeaningSlice(BudgetEnd);
        }
        else if (State.bDirty && Now() >= State.NextScanTime)
        {
            StartScan();
        }
        else if (Status.State == "waiting")
        {
            LoadAssetIndex();
            LoadSemanticIndex();
            FinishAssetIndexPass();
        }
        return true;
    }

    // True only during the two working phases, compared ignoring case.
    bool IsIndexBuilding(const FKIVAssetIndexStatus& Status)
    {
        return Str::EqualsIgnoreCase(Status.State, "scanning") || Str::EqualsIgnoreCase(Status.State, "meaning");
    }
}
