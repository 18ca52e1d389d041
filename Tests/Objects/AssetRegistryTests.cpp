// The asset registry: scan of Content, the fixed answer order, queries by path, class, package and
// tag, and the added/removed/renamed events.
#include "Objects/ObjectTestTypes.h"

#include "Core/Files/FileManager.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/ObjectTools.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/Packages/PackageTools.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

namespace
{
    class AssetRegistryTest : public testing::Test
    {
    protected:
        UKivTestObject* SaveAsset(const FString& PackageName, UClass* Class = UKivTestObject::StaticClass())
        {
            UPackage* Package = CreatePackage(PackageName);
            auto* Asset = NewObject<UKivTestObject>(Package, Class, FName(FPackageName::GetLongPackageAssetName(PackageName)),
                                                     RF_Public | RF_Standalone);
            FSavePackageArgs Args;
            EXPECT_TRUE(UPackage::SavePackage(Package, Asset, nullptr, Args));
            return Asset;
        }

        static TArray<FString> Paths(const TArray<FAssetData>& Assets)
        {
            TArray<FString> Result;
            for (const FAssetData& Data : Assets)
            {
                Result.push_back(Data.GetObjectPathString());
            }
            return Result;
        }

        FTempProject Project;
        IAssetRegistry& Registry = IAssetRegistry::Get();
    };
}

TEST_F(AssetRegistryTest, AnswersComeInAscendingFoldedPathOrder)
{
    for (const char* Name : {"/Game/Reg/b", "/Game/Reg/A", "/Game/Reg/Sub/C", "/Game/Other/D"})
    {
        SaveAsset(Name);
    }
    TArray<FAssetData> Flat;
    Registry.GetAssetsByPath("/Game/Reg", Flat);
    EXPECT_EQ(Paths(Flat), (TArray<FString>{"/Game/Reg/A.A", "/Game/Reg/b.b"}));
    TArray<FAssetData> Deep;
    Registry.GetAssetsByPath("/Game/Reg", Deep, true);
    EXPECT_EQ(Paths(Deep), (TArray<FString>{"/Game/Reg/A.A", "/Game/Reg/b.b", "/Game/Reg/Sub/C.C"}));
    const FAssetData One = Registry.GetAssetByObjectPath(FSoftObjectPath("/Game/Reg/Sub/C.C"));
    EXPECT_TRUE(One.IsValid());
    EXPECT_EQ(One.PackagePath.ToString(), "/Game/Reg/Sub");
    EXPECT_EQ(One.AssetClassPath.ToString(), "/Script/KivTests.KivTestObject");
}

TEST_F(AssetRegistryTest, ScanFindsFilesWrittenBehindItsBackAndForgetsRemovedOnes)
{
    UKivTestObject* Asset = SaveAsset("/Game/Scan/Kept");
    SaveAsset("/Game/Scan/Gone");
    FString GoneFile;
    ASSERT_TRUE(FPackageName::DoesPackageExist("/Game/Scan/Gone", &GoneFile));
    FString Error;
    UPackageTools::UnloadPackages({FindPackage(nullptr, "/Game/Scan/Gone")}, Error);

    TArray<FString> Added;
    TArray<FString> Removed;
    const FDelegateHandle AddedHandle = Registry.OnAssetAdded().AddLambda([&](const FAssetData& D) { Added.push_back(D.GetObjectPathString()); });
    const FDelegateHandle RemovedHandle = Registry.OnAssetRemoved().AddLambda([&](const FAssetData& D) { Removed.push_back(D.GetObjectPathString()); });

    IFileManager::Get().Copy(Project.ContentFile("Scan/Copy.uasset"), Asset->GetOutermost()->GetLoadedPath());
    IFileManager::Get().Delete(GoneFile);
    Registry.ScanPathsSynchronous({"/Game/Scan"}, true);

    Registry.OnAssetAdded().Remove(AddedHandle);
    Registry.OnAssetRemoved().Remove(RemovedHandle);
    EXPECT_EQ(Added, (TArray<FString>{"/Game/Scan/Copy.Kept"})) << "the object name inside the file is kept";
    EXPECT_EQ(Removed, (TArray<FString>{"/Game/Scan/Gone.Gone"}));
}

TEST_F(AssetRegistryTest, CreatedRenamedAndDeletedAssetsRaiseEvents)
{
    TArray<FString> Events;
    const FDelegateHandle A = Registry.OnAssetAdded().AddLambda([&](const FAssetData& D) { Events.push_back("+" + D.GetObjectPathString()); });
    const FDelegateHandle R = Registry.OnAssetRemoved().AddLambda([&](const FAssetData& D) { Events.push_back("-" + D.GetObjectPathString()); });
    const FDelegateHandle N = Registry.OnAssetRenamed().AddLambda(
        [&](const FAssetData& D, const FString& Old) { Events.push_back(Old + ">" + D.GetObjectPathString()); });

    UPackage* Package = CreatePackage("/Game/Events/New");
    auto* Asset = NewObject<UKivTestObject>(Package, FName("New"), RF_Public | RF_Standalone);
    Registry.AssetCreated(Asset);
    TArray<FAssetData> InMemory;
    Registry.GetAssetsByPath("/Game/Events", InMemory);
    EXPECT_EQ(InMemory.size(), 1u) << "in-memory assets answer by default";
    TArray<FAssetData> OnDisk;
    Registry.GetAssetsByPath("/Game/Events", OnDisk, false, true);
    EXPECT_TRUE(OnDisk.empty());

    const FString OldPath = Asset->GetPathName();
    Asset->Rename("Renamed");
    Registry.AssetRenamed(Asset, OldPath);
    Registry.AssetDeleted(Asset);

    Registry.OnAssetAdded().Remove(A);
    Registry.OnAssetRemoved().Remove(R);
    Registry.OnAssetRenamed().Remove(N);
    EXPECT_EQ(Events, (TArray<FString>{"+/Game/Events/New.New", "/Game/Events/New.New>/Game/Events/New.Renamed",
                                       "-/Game/Events/New.Renamed"}));
}

// A query naming packages reads those packages only, and still answers in path order, each asset once.
TEST_F(AssetRegistryTest, PackageQueriesAnswerInPathOrder)
{
    for (const char* Name : {"/Game/Pk/b", "/Game/Pk/A", "/Game/Pk/A_B", "/Game/Pk/C"})
    {
        SaveAsset(Name);
    }
    FARFilter Filter;
    Filter.PackageNames = {"/Game/Pk/b", "/Game/Pk/A_B", "/Game/Pk/A", "/Game/Pk/b", "/Game/Pk/Missing"};
    TArray<FAssetData> Found;
    Registry.GetAssets(Filter, Found);
    EXPECT_EQ(Paths(Found), (TArray<FString>{"/Game/Pk/A.A", "/Game/Pk/A_B.A_B", "/Game/Pk/b.b"}));
}

TEST_F(AssetRegistryTest, ClassPackageTagAndDependencyQueries)
{
    UKivTestObject* Base = SaveAsset("/Game/Q/Base");
    UKivTestObject* Child = SaveAsset("/Game/Q/Child", UKivTestChild::StaticClass());
    Child->Ref = Base;
    Child->Soft = FSoftObjectPath("/Game/Q/Elsewhere.Elsewhere");
    FSavePackageArgs Args;
    ASSERT_TRUE(UPackage::SavePackage(Child->GetOutermost(), Child, nullptr, Args));

    TArray<FAssetData> Exact;
    Registry.GetAssetsByClass(FTopLevelAssetPath(UKivTestObject::StaticClass()), Exact);
    EXPECT_EQ(Paths(Exact), (TArray<FString>{"/Game/Q/Base.Base"}));
    TArray<FAssetData> WithChildren;
    Registry.GetAssetsByClass(FTopLevelAssetPath(UKivTestObject::StaticClass()), WithChildren, true);
    EXPECT_EQ(Paths(WithChildren), (TArray<FString>{"/Game/Q/Base.Base", "/Game/Q/Child.Child"}));
    TArray<FAssetData> ByPackage;
    Registry.GetAssetsByPackageName("/Game/Q/Child", ByPackage);
    ASSERT_EQ(ByPackage.size(), 1u);
    EXPECT_TRUE(ByPackage[0].IsInstanceOf(UKivTestObject::StaticClass()));
    EXPECT_EQ(ByPackage[0].GetAsset(), Child);

    TArray<FAssetIdentifier> Dependencies;
    Registry.GetDependencies(FName("/Game/Q/Child"), Dependencies);
    ASSERT_EQ(Dependencies.size(), 2u);
    EXPECT_EQ(Dependencies[0].PackageName.ToString(), "/Game/Q/Base");
    EXPECT_EQ(Dependencies[1].PackageName.ToString(), "/Game/Q/Elsewhere");
    TArray<FAssetIdentifier> Referencers;
    Registry.GetReferencers(FName("/Game/Q/Base"), Referencers);
    ASSERT_EQ(Referencers.size(), 1u);
    EXPECT_EQ(Referencers[0].PackageName.ToString(), "/Game/Q/Child");
}
