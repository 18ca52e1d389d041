#include "Objects/AssetRegistry/AssetRegistry.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"
#include "Objects/Packages/PackageFile.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/ObjectIterator.h"
#include "Objects/UObject/Package.h"

#include <algorithm>

IMPLEMENT_MODULE(FAssetRegistryModule, AssetRegistry);

namespace
{
    struct FEntry
    {
        FAssetData Data;
        // The package file; empty for an asset that exists only in memory.
        FString Filename;
    };

    struct FDependencies
    {
        TArray<FString> Hard;
        TArray<FString> Soft;
    };

    bool IsUnder(const FString& PackagePath, const FString& Folder, bool bRecursive)
    {
        if (Str::EqualsIgnoreCase(PackagePath, Folder))
        {
            return true;
        }
        const FString Prefix = Folder.ends_with('/') ? Folder : Folder + "/";
        return bRecursive && Str::StartsWith(PackagePath, Prefix);
    }

    class FAssetRegistryImpl final : public IAssetRegistry
    {
    public:
        FAssetRegistryImpl()
        {
            SavedHandle = UPackage::PackageSavedWithContextEvent.AddLambda(
                [this](const FString& Filename, UPackage*, FObjectPostSaveContext) { ScanFilesSynchronous({Filename}, true); });
        }
        ~FAssetRegistryImpl() override { UPackage::PackageSavedWithContextEvent.Remove(SavedHandle); }

        // ---- Queries ----
        bool GetAssetsByPath(FName PackagePath, TArray<FAssetData>& Out, bool bRecursive, bool bOnlyOnDisk) const override
        {
            FARFilter Filter;
            Filter.PackagePaths = {PackagePath};
            Filter.bRecursivePaths = bRecursive;
            Filter.bIncludeOnlyOnDiskAssets = bOnlyOnDisk;
            return GetAssets(Filter, Out);
        }

        bool GetAssetsByClass(FTopLevelAssetPath ClassPath, TArray<FAssetData>& Out, bool bSearchSubClasses) const override
        {
            FARFilter Filter;
            Filter.ClassPaths = {ClassPath};
            Filter.bRecursiveClasses = bSearchSubClasses;
            return GetAssets(Filter, Out);
        }

        bool GetAssetsByPackageName(FName PackageName, TArray<FAssetData>& Out, bool bOnlyOnDisk) const override
        {
            FARFilter Filter;
            Filter.PackageNames = {PackageName};
            Filter.bIncludeOnlyOnDiskAssets = bOnlyOnDisk;
            return GetAssets(Filter, Out);
        }

        bool GetAllAssets(TArray<FAssetData>& Out, bool bOnlyOnDisk) const override
        {
            FARFilter Filter;
            Filter.bIncludeOnlyOnDiskAssets = bOnlyOnDisk;
            return GetAssets(Filter, Out);
        }

        bool GetAssets(const FARFilter& Filter, TArray<FAssetData>& Out) const override
        {
            EnsureCurrent();
            std::unordered_set<FTopLevelAssetPath> Classes(Filter.ClassPaths.begin(), Filter.ClassPaths.end());
            if (Filter.bRecursiveClasses && !Filter.ClassPaths.empty())
            {
                GetDerivedClassNames(Filter.ClassPaths, Filter.RecursiveClassPathsExclusionSet, Classes);
            }
            auto Consider = [&](const FEntry& Entry)
            {
                if (Filter.bIncludeOnlyOnDiskAssets && Entry.Filename.empty())
                {
                    return;
                }
                const FAssetData Data = Resolve(Entry, Filter.bIncludeOnlyOnDiskAssets);
                if (Matches(Filter, Classes, Data))
                {
                    Out.push_back(Data);
                }
            };
            if (Filter.PackageNames.empty())
            {
                for (const auto& [Key, Entry] : Entries)
                {
                    Consider(Entry);
                }
                return true;
            }
            // Only the named packages' entries can match; each package's keys ("<package>.<asset>") sort
            // together, and the ranges taken in the order of their prefixes keep the answer in path order.
            TArray<FString> Prefixes;
            for (const FName& Name : Filter.PackageNames)
            {
                Prefixes.push_back(Name.ToString() + ".");
            }
            std::sort(Prefixes.begin(), Prefixes.end(), FCaseInsensitiveLess());
            Prefixes.erase(std::unique(Prefixes.begin(), Prefixes.end(), FCaseInsensitiveEqual()), Prefixes.end());
            for (const FString& Prefix : Prefixes)
            {
                for (auto It = Entries.lower_bound(Prefix); It != Entries.end() && Str::StartsWith(It->first, Prefix); ++It)
                {
                    Consider(It->second);
                }
            }
            return true;
        }

        FAssetData GetAssetByObjectPath(const FSoftObjectPath& ObjectPath, bool bOnlyOnDisk) const override
        {
            EnsureCurrent();
            const auto Found = Entries.find(ObjectPath.GetAssetPathString());
            if (Found == Entries.end() || (bOnlyOnDisk && Found->second.Filename.empty()))
            {
                return FAssetData();
            }
            return Resolve(Found->second, bOnlyOnDisk);
        }

        bool GetReferencers(const FAssetIdentifier& Identifier, TArray<FAssetIdentifier>& Out,
                            UE::AssetRegistry::EDependencyCategory, UE::AssetRegistry::EDependencyQuery Query) const override
        {
            EnsureCurrent();
            for (const auto& [Package, Dependencies] : PackageDependencies)
            {
                if (Refers(Dependencies, Identifier.PackageName.ToString(), Query))
                {
                    Out.emplace_back(FName(Package));
                }
            }
            return true;
        }

        bool GetDependencies(const FAssetIdentifier& Identifier, TArray<FAssetIdentifier>& Out,
                             UE::AssetRegistry::EDependencyCategory, UE::AssetRegistry::EDependencyQuery Query) const override
        {
            EnsureCurrent();
            const auto Found = PackageDependencies.find(Identifier.PackageName.ToString());
            if (Found == PackageDependencies.end())
            {
                return false;
            }
            const bool bHard = Query != UE::AssetRegistry::EDependencyQuery::Soft;
            const bool bSoft = Query != UE::AssetRegistry::EDependencyQuery::Hard;
            for (const FString& Package : bHard ? Found->second.Hard : TArray<FString>{})
            {
                Out.emplace_back(FName(Package));
            }
            for (const FString& Package : bSoft ? Found->second.Soft : TArray<FString>{})
            {
                Out.emplace_back(FName(Package));
            }
            return true;
        }

        void GetDerivedClassNames(const TArray<FTopLevelAssetPath>& ClassNames, const TArray<FTopLevelAssetPath>& Excluded,
                                  std::unordered_set<FTopLevelAssetPath>& Out) const override
        {
            TArray<const UClass*> Bases;
            TArray<const UClass*> Exclusions;
            for (const FTopLevelAssetPath& Path : ClassNames)
            {
                Out.insert(Path);
                if (const UClass* Class = FindObject<UClass>(nullptr, Path.ToString()))
                {
                    Bases.push_back(Class);
                }
            }
            for (const FTopLevelAssetPath& Path : Excluded)
            {
                if (const UClass* Class = FindObject<UClass>(nullptr, Path.ToString()))
                {
                    Exclusions.push_back(Class);
                }
            }
            for (TObjectIterator<UClass> It; It; ++It)
            {
                const UClass* Class = *It;
                auto ChildOfAny = [&](const TArray<const UClass*>& List) {
                    return std::any_of(List.begin(), List.end(), [&](const UClass* Base) { return Class->IsChildOf(Base); });
                };
                if (ChildOfAny(Bases) && !ChildOfAny(Exclusions))
                {
                    Out.insert(FTopLevelAssetPath(Class));
                }
            }
        }

        // ---- Scanning ----
        bool IsLoadingAssets() const override { return StandIn::Hooks::Get<FAssetRegistryHooks>().bStillLoading; }

        void SearchAllAssets(bool) override
        {
            ScannedRoots = CurrentRoots();
            for (const auto& [Root, Folder] : ScannedRoots)
            {
                ScanFolder(Root, Folder, Root.substr(0, Root.size() - 1));
            }
            FilesLoaded.Broadcast();
        }

        void ScanPathsSynchronous(const TArray<FString>& InPaths, bool) override
        {
            EnsureCurrent();
            for (const FString& Path : InPaths)
            {
                FString PackagePath = Path;
                if (FPackageName::GetPackageMountPoint(Path).empty())
                {
                    FPackageName::TryConvertFilenameToLongPackageName(FPaths::Combine(Path, "x"), PackagePath);
                    PackagePath = FPackageName::GetLongPackagePath(PackagePath);
                }
                while (PackagePath.ends_with('/'))
                {
                    PackagePath.pop_back();
                }
                const FString Root = FPackageName::GetPackageMountPoint(PackagePath + "/");
                const FString Folder = FPackageName::GetContentPathForRoot(Root);
                if (!Root.empty() && !Folder.empty())
                {
                    ScanFolder(Root, FPaths::Combine(Folder, PackagePath.substr(std::min(PackagePath.size(), Root.size()))),
                               PackagePath);
                }
            }
        }

        void ScanFilesSynchronous(const TArray<FString>& InFilePaths, bool) override
        {
            EnsureCurrent();
            TArray<FAssetData> Added;
            TArray<FAssetData> Removed;
            for (const FString& Path : InFilePaths)
            {
                FString PackageName;
                FString Filename = Path;
                if (!FPackageName::GetPackageMountPoint(Path).empty() && !FPackageName::IsPackageExtension(FPaths::GetExtension(Path, true)))
                {
                    PackageName = Path;
                    FPackageName::DoesPackageExist(PackageName, &Filename);
                }
                else if (!FPackageName::TryConvertFilenameToLongPackageName(Path, PackageName))
                {
                    continue;
                }
                ReadPackageFile(PackageName, Filename, Added, Removed);
            }
            Broadcast(Added, Removed);
        }

        void ScanModifiedAssetFiles(const TArray<FString>& InFilePaths) override { ScanFilesSynchronous(InFilePaths, true); }

        // ---- Notifications ----
        void AssetCreated(UObject* NewAsset) override
        {
            EnsureCurrent();
            if (!NewAsset)
            {
                return;
            }
            FAssetData Data(NewAsset);
            FString Filename;
            FPackageName::DoesPackageExist(Data.PackageName.ToString(), &Filename);
            const bool bNew = Entries.find(Data.GetObjectPathString()) == Entries.end();
            Entries[Data.GetObjectPathString()] = FEntry{Data, Filename};
            if (bNew)
            {
                Added.Broadcast(Data);
            }
        }

        void AssetDeleted(UObject* DeletedAsset) override
        {
            EnsureCurrent();
            const auto Found = DeletedAsset ? Entries.find(DeletedAsset->GetPathName()) : Entries.end();
            if (Found == Entries.end())
            {
                return;
            }
            const FAssetData Data = Found->second.Data;
            PackageDependencies.erase(Data.PackageName.ToString());
            Entries.erase(Found);
            Removed.Broadcast(Data);
        }

        void AssetRenamed(const UObject* RenamedAsset, const FString& OldObjectPath) override
        {
            EnsureCurrent();
            if (!RenamedAsset)
            {
                return;
            }
            Entries.erase(FPackageName::ExportTextPathToObjectPath(OldObjectPath));
            FAssetData Data(RenamedAsset);
            FString Filename;
            FPackageName::DoesPackageExist(Data.PackageName.ToString(), &Filename);
            Entries[Data.GetObjectPathString()] = FEntry{Data, Filename};
            Renamed.Broadcast(Data, OldObjectPath);
        }

        FAssetAddedEvent& OnAssetAdded() override { return Added; }
        FAssetRemovedEvent& OnAssetRemoved() override { return Removed; }
        FAssetRenamedEvent& OnAssetRenamed() override { return Renamed; }
        FAssetUpdatedEvent& OnAssetUpdated() override { return Updated; }
        FFilesLoadedEvent& OnFilesLoaded() override { return FilesLoaded; }

    private:
        using FRoots = TArray<std::pair<FString, FString>>;

        static FRoots CurrentRoots()
        {
            FRoots Roots;
            TArray<FString> Names;
            FPackageName::QueryRootContentPaths(Names);
            for (const FString& Root : Names)
            {
                const FString Folder = FPackageName::GetContentPathForRoot(Root);
                if (!Folder.empty())
                {
                    Roots.emplace_back(Root, Folder);
                }
            }
            return Roots;
        }

        // The first use, and a change of the host's roots (another project), start from a fresh scan.
        void EnsureCurrent() const
        {
            auto* Self = const_cast<FAssetRegistryImpl*>(this);
            if (bScanned && ScannedRoots == CurrentRoots())
            {
                return;
            }
            if (bScanned)
            {
                Self->Entries.clear();
                Self->PackageDependencies.clear();
            }
            Self->bScanned = true;
            Self->SearchAllAssets(true);
        }

        FAssetData Resolve(const FEntry& Entry, bool bOnlyOnDisk) const
        {
            if (!bOnlyOnDisk)
            {
                const UObject* Loaded = StaticFindObject(nullptr, nullptr, Entry.Data.GetObjectPathString());
                if (Loaded && Loaded->GetOutermost()->IsDirty())
                {
                    return FAssetData(Loaded);
                }
            }
            return Entry.Data;
        }

        static bool Matches(const FARFilter& Filter, const std::unordered_set<FTopLevelAssetPath>& Classes,
                            const FAssetData& Data)
        {
            auto AnyOf = [](const auto& List, auto&& Test) {
                return List.empty() || std::any_of(List.begin(), List.end(), Test);
            };
            return AnyOf(Filter.PackageNames, [&](const FName& Name) { return Name == Data.PackageName; }) &&
                   AnyOf(Filter.PackagePaths,
                         [&](const FName& Path) { return IsUnder(Data.PackagePath.ToString(), Path.ToString(), Filter.bRecursivePaths); }) &&
                   AnyOf(Filter.SoftObjectPaths,
                         [&](const FSoftObjectPath& Path) { return Str::EqualsIgnoreCase(Path.GetAssetPathString(), Data.GetObjectPathString()); }) &&
                   (Classes.empty() || Classes.count(Data.AssetClassPath) > 0) &&
                   AnyOf(Filter.TagsAndValues, [&](const auto& Tag) {
                       FString Value;
                       return Data.GetTagValue(Tag.first, Value) && (!Tag.second || *Tag.second == Value);
                   });
        }

        static bool Refers(const FDependencies& Dependencies, const FString& Package, UE::AssetRegistry::EDependencyQuery Query)
        {
            auto Has = [&](const TArray<FString>& List) {
                return std::any_of(List.begin(), List.end(), [&](const FString& Name) { return Str::EqualsIgnoreCase(Name, Package); });
            };
            return (Query != UE::AssetRegistry::EDependencyQuery::Soft && Has(Dependencies.Hard)) ||
                   (Query != UE::AssetRegistry::EDependencyQuery::Hard && Has(Dependencies.Soft));
        }

        // Reads one package file (or notes its absence) into the entries.
        void ReadPackageFile(const FString& PackageName, const FString& Filename, TArray<FAssetData>& OutAdded,
                             TArray<FAssetData>& OutRemoved)
        {
            PackageFile::FSummary Summary;
            FString Text;
            const bool bRead = FPaths::FileExists(Filename) && FFileHelper::LoadFileToString(Text, Filename) &&
                               PackageFile::ReadSummary(Text, Summary);
            TCaseInsensitiveSet Present;
            if (bRead)
            {
                for (const PackageFile::FAssetSummary& Asset : Summary.Assets)
                {
                    FAssetData Data;
                    Data.PackageName = FName(PackageName);
                    Data.PackagePath = FName(FPackageName::GetLongPackagePath(PackageName));
                    Data.AssetName = FName(Asset.Name);
                    Data.AssetClassPath = FTopLevelAssetPath(Asset.ClassPath);
                    Data.PackageFlags = Summary.PackageFlags;
                    for (const auto& [Tag, Value] : Asset.Tags)
                    {
                        Data.TagsAndValues.emplace_back(FName(Tag), Value);
                    }
                    const FString Key = Data.GetObjectPathString();
                    Present.insert(Key);
                    const auto Existing = Entries.find(Key);
                    const bool bNew = Existing == Entries.end();
                    const bool bChanged = !bNew && (!(Existing->second.Data == Data) ||
                                                    Existing->second.Data.TagsAndValues != Data.TagsAndValues);
                    Entries[Key] = FEntry{Data, Filename};
                    if (bNew)
                    {
                        OutAdded.push_back(Data);
                    }
                    else if (bChanged)
                    {
                        Updated.Broadcast(Data);
                    }
                }
                PackageDependencies[PackageName] = FDependencies{Summary.HardDependencies, Summary.SoftDependencies};
            }
            else
            {
                PackageDependencies.erase(PackageName);
            }
            // Disk entries of this package the file no longer holds (keys "<package>.<asset>" sort together).
            const FString Prefix = PackageName + ".";
            for (auto It = Entries.lower_bound(Prefix); It != Entries.end() && Str::StartsWith(It->first, Prefix);)
            {
                if (!It->second.Filename.empty() && Present.count(It->first) == 0)
                {
                    OutRemoved.push_back(It->second.Data);
                    It = Entries.erase(It);
                }
                else
                {
                    ++It;
                }
            }
        }

        // Every package file under Folder (package path PackagePath); entries of vanished files go.
        void ScanFolder(const FString& Root, const FString& Folder, const FString& PackagePath)
        {
            (void)Root;
            TArray<FString> Files;
            IFileManager::Get().FindFilesRecursive(Files, Folder, "*", true, false);
            TArray<FAssetData> NewAssets;
            TArray<FAssetData> Gone;
            TCaseInsensitiveSet Seen;
            for (const FString& File : Files)
            {
                if (!FPackageName::IsPackageExtension(FPaths::GetExtension(File, true)))
                {
                    continue;
                }
                FString PackageName;
                if (FPackageName::TryConvertFilenameToLongPackageName(File, PackageName))
                {
                    Seen.insert(PackageName);
                    ReadPackageFile(PackageName, File, NewAssets, Gone);
                }
            }
            for (auto It = Entries.begin(); It != Entries.end();)
            {
                const FAssetData& Data = It->second.Data;
                const bool bInFolder = !It->second.Filename.empty() &&
                                       IsUnder(Data.PackagePath.ToString(), PackagePath, true);
                if (bInFolder && Seen.count(Data.PackageName.ToString()) == 0)
                {
                    PackageDependencies.erase(Data.PackageName.ToString());
                    Gone.push_back(Data);
                    It = Entries.erase(It);
                }
                else
                {
                    ++It;
                }
            }
            Broadcast(NewAssets, Gone);
        }

        void Broadcast(TArray<FAssetData>& NewAssets, TArray<FAssetData>& Gone)
        {
            auto ByPath = [](const FAssetData& A, const FAssetData& B) {
                return Str::CompareIgnoreCase(A.GetObjectPathString(), B.GetObjectPathString()) < 0;
            };
            std::sort(Gone.begin(), Gone.end(), ByPath);
            std::sort(NewAssets.begin(), NewAssets.end(), ByPath);
            for (const FAssetData& Data : Gone)
            {
                Removed.Broadcast(Data);
            }
            for (const FAssetData& Data : NewAssets)
            {
                Added.Broadcast(Data);
            }
        }

        TCaseInsensitiveSortedMap<FEntry> Entries;
        TCaseInsensitiveMap<FDependencies> PackageDependencies;
        FRoots ScannedRoots;
        bool bScanned = false;
        FDelegateHandle SavedHandle;
        FAssetAddedEvent Added;
        FAssetRemovedEvent Removed;
        FAssetRenamedEvent Renamed;
        FAssetUpdatedEvent Updated;
        FFilesLoadedEvent FilesLoaded;
    };
}

IAssetRegistry& IAssetRegistry::Get()
{
    static FAssetRegistryImpl Registry;
    return Registry;
}
