/*
 * Collects the names of packages that changed since the asset index was last synced, so that a
 * refresh can revisit only those. Registry and package-save callbacks add names to one
 * process-wide state, or clear bInSync when they cannot name a package. TakeChangedAssetPackages
 * hands the names over together with keys written to the index, and says whether they can be
 * trusted against the snapshot that NoteAssetIndexInSync last took.
 */
#include "Index/KIVAssetChangeFeed.h"

#include "Core/Json/JsonObject.h"
#include "Index/KIVAssetIndex.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/UObject/Package.h"

#include <utility>

namespace
{
    struct FFeedState
    {
        bool bWatching = false;
        // A full walk ran while watching, and nothing since asked for another.
        bool bInSync = false;
        // Generation and Members snapshot the index at the last sync. A different held index, or a
        // changed member count, later means the name set may be incomplete.
        uint64 Generation = 0;
        size_t Members = 0;
        TCaseInsensitiveSet Packages;
        FDelegateHandle Added;
        FDelegateHandle Removed;
        FDelegateHandle Renamed;
        FDelegateHandle Updated;
        FDelegateHandle FilesLoaded;
        FDelegateHandle Saved;
    };

    FFeedState& Feed()
    {
        static FFeedState State;
        return State;
    }

    void NotePackage(const FString& PackageName)
    {
        Feed().Packages.insert(PackageName);
    }

    void NoteAsset(const FAssetData& Asset)
    {
        NotePackage(Asset.PackageName.ToString());
    }

    void NoteSaved(const FString& Filename, const UPackage* Package)
    {
        FString PackageName;
        if (Package)
        {
            NotePackage(Package->GetName());
        }
        else if (FPackageName::TryConvertFilenameToLongPackageName(Filename, PackageName))
        {
            NotePackage(PackageName);
        }
        else
        {
            // A save whose file maps to no package name cannot be recorded, so the next refresh
            // has to walk everything.
            Feed().bInSync = false;
        }
    }

    size_t HeldMembers()
    {
        const TSharedPtr<FJsonObject>& Index = KIVEditor::CurrentAssetIndex();
        return Index ? Index->Values.size() : 0;
    }
}

namespace KIVEditor
{
    void WatchAssetChanges()
    {
        FFeedState& State = Feed();
        // Subscribing twice would run every callback twice and lose the first set of handles.
        if (State.bWatching)
        {
            return;
        }
        IAssetRegistry& Registry = IAssetRegistry::Get();
        State.Added = Registry.OnAssetAdded().AddLambda([](const FAssetData& Asset) { NoteAsset(Asset); });
        State.Removed = Registry.OnAssetRemoved().AddLambda([](const FAssetData& Asset) { NoteAsset(Asset); });
        State.Updated = Registry.OnAssetUpdated().AddLambda([](const FAssetData& Asset) { NoteAsset(Asset); });
        State.Renamed = Registry.OnAssetRenamed().AddLambda([](const FAssetData& Asset, const FString& OldObjectPath)
        {
            NoteAsset(Asset);
            // The old path is turned into its package as well, so the package the asset left is
            // also revisited.
            NotePackage(FPackageName::ObjectPathToPackageName(FPackageName::ExportTextPathToObjectPath(OldObjectPath)));
        });
        // A rescan of the content folders may have replaced every entry.
        State.FilesLoaded = Registry.OnFilesLoaded().AddLambda([] { Feed().bInSync = false; });
        State.Saved = UPackage::PackageSavedWithContextEvent.AddLambda(
            [](const FString& Filename, UPackage* Package, FObjectPostSaveContext) { NoteSaved(Filename, Package); });
        State.bWatching = true;
        // Changes made before now were not heard, so trust waits for a full walk.
        State.bInSync = false;
    }

    void StopWatchingAssetChanges()
    {
        FFeedState& State = Feed();
        if (!State.bWatching)
        {
            return;
        }
        // The registry lives as long as the process, so its subscriptions can always be removed.
        IAssetRegistry& Registry = IAssetRegistry::Get();
        Registry.OnAssetAdded().Remove(State.Added);
        Registry.OnAssetRemoved().Remove(State.Removed);
        Registry.OnAssetUpdated().Remove(State.Updated);
        Registry.OnAssetRenamed().Remove(State.Renamed);
        Registry.OnFilesLoaded().Remove(State.FilesLoaded);
        UPackage::PackageSavedWithContextEvent.Remove(State.Saved);
        State.bWatching = false;
        State.bInSync = false;
        // The names gathered so far are dropped, since bInSync is false and the next refresh walks
        // everything anyway.
        State.Packages.clear();
    }

    bool TakeChangedAssetPackages(TCaseInsensitiveSet& OutPackages)
    {
        FFeedState& State = Feed();
        // The set is emptied whatever the result. Keys written to the index since the last take
        // are added as their packages; for example "/Game/A/B.B" adds "/Game/A/B".
        OutPackages = std::exchange(State.Packages, TCaseInsensitiveSet());
        for (const FString& Key : TakeWrittenAssetKeys())
        {
            OutPackages.insert(FPackageName::ObjectPathToPackageName(Key));
        }
        // Members added or removed on the index object itself leave no trace but its size.
        return State.bWatching && State.bInSync && State.Generation == AssetIndexGeneration() && State.Members == HeldMembers();
    }

    void NoteAssetIndexInSync(bool bFullWalk)
    {
        FFeedState& State = Feed();
        if (bFullWalk)
        {
            // A full walk while not watching never sets trust, because changes made during it were
            // not heard.
            State.bInSync = State.bWatching;
        }
        // Even a partial refresh moves the snapshot, so only changes after this point are compared
        // later.
        State.Generation = AssetIndexGeneration();
        State.Members = HeldMembers();
        // The refresh's own writes.
        TakeWrittenAssetKeys();
    }
}
