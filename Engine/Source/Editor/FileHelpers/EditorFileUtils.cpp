#include "Editor/FileHelpers/EditorFileUtils.h"

#include "Core/Logging/LogMacros.h"
#include "Editor/Engine/EditorDelegates.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/World/World.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/UObject/ObjectIterator.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

DEFINE_LOG_CATEGORY_STATIC(LogFileHelpers, Log, All);

namespace
{
    bool IsEditorPackage(const UPackage* Package)
    {
        return !Package->IsScriptPackage() && !Package->IsTransientPackage() &&
               !Package->HasAnyInternalFlags(EInternalObjectFlags::Garbage);
    }

    void CollectDirty(TArray<UPackage*>& Out, bool bMaps)
    {
        for (TObjectIterator<UPackage> It; It; ++It)
        {
            UPackage* Package = *It;
            if (Package->IsDirty() && IsEditorPackage(Package) && Package->ContainsMap() == bMaps &&
                (bMaps || !FPackageName::GetPackageMountPoint(Package->GetName()).starts_with("/Temp/")))
            {
                Out.push_back(Package);
            }
        }
    }

    bool SaveOne(UPackage* Package)
    {
        FSavePackageArgs Args;
        return UPackage::SavePackage(Package, Package->FindAssetInPackage(), nullptr, Args);
    }
}

void FEditorFileUtils::GetDirtyContentPackages(TArray<UPackage*>& OutDirtyPackages) { CollectDirty(OutDirtyPackages, false); }

void FEditorFileUtils::GetDirtyWorldPackages(TArray<UPackage*>& OutDirtyPackages) { CollectDirty(OutDirtyPackages, true); }

bool FEditorFileUtils::SaveDirtyPackages(bool, bool bSaveMapPackages, bool bSaveContentPackages)
{
    TArray<UPackage*> Packages;
    if (bSaveMapPackages)
    {
        GetDirtyWorldPackages(Packages);
    }
    if (bSaveContentPackages)
    {
        GetDirtyContentPackages(Packages);
    }
    bool bAll = true;
    for (UPackage* Package : Packages)
    {
        // Maps still in /Temp/ have no file until someone names one.
        if (!FPackageName::LongPackageNameToFilename(Package->GetName()).empty())
        {
            bAll &= SaveOne(Package);
        }
    }
    return bAll;
}

bool UEditorLoadingAndSavingUtils::SavePackages(const TArray<UPackage*>& PackagesToSave, bool bOnlyDirty)
{
    bool bAll = true;
    for (UPackage* Package : PackagesToSave)
    {
        if (Package && (!bOnlyDirty || Package->IsDirty()))
        {
            bAll &= SaveOne(Package);
        }
    }
    return bAll;
}

UWorld* UEditorLoadingAndSavingUtils::LoadMap(const FString& Filename)
{
    UPackage* Package = LoadPackage(nullptr, Filename, LOAD_None);
    UWorld* World = UWorld::FindWorldInPackage(Package);
    if (!World)
    {
        UE_LOG(LogFileHelpers, Warning, "No map in %s", Filename.c_str());
        return nullptr;
    }
    if (GEditor)
    {
        GEditor->SetEditorWorld(World);
    }
    FEditorDelegates::OnMapOpened.Broadcast(Filename, false);
    return World;
}

UWorld* UEditorLoadingAndSavingUtils::NewBlankMap(bool bSaveExistingMap)
{
    UWorld* Previous = GEditor ? GEditor->GetEditorWorldContext().World() : nullptr;
    if (bSaveExistingMap && Previous && Previous->GetOutermost()->IsDirty() &&
        !FPackageName::LongPackageNameToFilename(Previous->GetOutermost()->GetName()).empty())
    {
        SaveOne(Previous->GetOutermost());
    }
    UWorld* World = UWorld::CreateWorld(EWorldType::Editor, false);
    if (GEditor)
    {
        GEditor->SetEditorWorld(World);
    }
    return World;
}

bool UEditorLoadingAndSavingUtils::SaveMap(UWorld* World, const FString& AssetPath)
{
    if (!World)
    {
        return false;
    }
    UPackage* Package = World->GetOutermost();
    const FString Target = AssetPath.empty() ? Package->GetName() : FPackageName::ObjectPathToPackageName(AssetPath);
    if (Target != Package->GetName())
    {
        if (!FPackageName::IsValidLongPackageName(Target) || FindPackage(nullptr, Target))
        {
            return false;
        }
        // The package takes the new name; the world takes the package's last element.
        if (!Package->Rename(Target.c_str(), nullptr, REN_DontCreateRedirectors) ||
            !World->Rename(FPackageName::GetLongPackageAssetName(Target).c_str(), nullptr, REN_DontCreateRedirectors))
        {
            return false;
        }
    }
    return SaveOne(Package);
}
