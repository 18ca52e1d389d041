// The sample project's content loads as a whole: the registry finds every asset, the Blueprints
// compile cleanly, and the map holds its actors with their references resolved.
#include "Core/Files/Paths.h"
#include "Editor/FileHelpers/EditorFileUtils.h"
#include "Editor/World/ActorComponent.h"
#include "Editor/World/World.h"
#include "Graph/Kismet/CompilerResultsLog.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Reflection/Property.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Support/TestSourceTree.h"

#include <gtest/gtest.h>


namespace
{
    FString PropertyText(UObject* Object, const char* Name)
    {
        const FProperty* Property = Object->GetClass()->FindPropertyByName(Name);
        FString Text;
        if (Property)
        {
            Property->ExportTextItem_Direct(Text, Property->ContainerPtrToValuePtr(Object), nullptr, Object, PPF_None);
        }
        return Text;
    }
}

TEST(SampleContent, EveryAssetLoadsAndTheMapHoldsItsActors)
{
    FPaths::SetProjectFilePath((KivTest::SourceRoot() / "Samples/KivSample/KivSample.uproject").string());

    TArray<FAssetData> Assets;
    IAssetRegistry::Get().GetAssetsByPath("/Game", Assets, true, true);
    TArray<FString> Paths;
    for (const FAssetData& Asset : Assets)
    {
        Paths.push_back(Asset.GetObjectPathString());
        EXPECT_NE(Asset.GetAsset(), nullptr) << Asset.GetObjectPathString();
    }
    EXPECT_EQ(Paths, (TArray<FString>{"/Game/Characters/BP_Hero.BP_Hero", "/Game/Data/DA_HeroStats.DA_HeroStats",
                                      "/Game/Data/PDA_HeroStats.PDA_HeroStats", "/Game/Maps/Main.Main",
                                      "/Game/Materials/M_Ground.M_Ground", "/Game/Materials/M_Hero.M_Hero",
                                      "/Game/Meshes/SM_Floor.SM_Floor", "/Game/Textures/T_Hero.T_Hero"}));

    auto* Hero = LoadObject<UBlueprint>(nullptr, "/Game/Characters/BP_Hero.BP_Hero");
    ASSERT_NE(Hero, nullptr);
    FCompilerResultsLog Log;
    FKismetEditorUtilities::CompileBlueprint(Hero, EBlueprintCompileOptions::None, &Log);
    EXPECT_EQ(Log.NumErrors, 0);
    EXPECT_EQ(Hero->Status, BS_UpToDate);
    EXPECT_EQ(Hero->NewVariables.size(), 4u);
    EXPECT_FALSE(Hero->GetOutermost()->IsDirty()) << "compiling does not touch the package";

    UWorld* World = UWorld::FindWorldInPackage(LoadPackage(nullptr, "/Game/Maps/Main"));
    ASSERT_NE(World, nullptr);
    AActor* Placed = nullptr;
    for (TActorIterator<AActor> It(World); It; ++It)
    {
        Placed = It->GetActorLabel() == "Hero" ? *It : Placed;
    }
    ASSERT_NE(Placed, nullptr);
    EXPECT_EQ(Placed->GetClass(), Hero->GeneratedClass);
    EXPECT_EQ(PropertyText(Placed, "Stats"), "/Game/Data/PDA_HeroStats.PDA_HeroStats_C'/Game/Data/DA_HeroStats.DA_HeroStats'");
    EXPECT_EQ(PropertyText(Placed->GetRootComponent(), "RelativeLocation"), "(X=200.000000,Y=0.000000,Z=100.000000)");
    auto* Stats = LoadObject<UObject>(nullptr, "/Game/Data/DA_HeroStats.DA_HeroStats");
    EXPECT_EQ(PropertyText(Stats, "BaseHealth"), "150.000000");
    EXPECT_EQ(PropertyText(Stats, "WalkSpeed"), "600.000000") << "unsaved values come from the class defaults";
}
