// Adding Blueprint Interfaces through the Blueprint service: the ways an interface is named, a repeat,
// the refusals, and Blueprints outside the project's content.
#include "BlueprintServiceFixture.h"
#include "Core/Logging/LogCapture.h"

namespace
{
    class FBlueprintInterfaceTest : public FBlueprintServiceTest
    {
    protected:
        void SetUp() override
        {
            FBlueprintServiceTest::SetUp();
            InterfaceName = Unique("BPI_Usable");
            InterfacePath = "/Game/Interfaces/" + InterfaceName;
            Interface = MakeInterface(InterfacePath);
            ASSERT_NE(Interface, nullptr);
        }

        static int32 ImplementedCount(const UBlueprint* Target) { return static_cast<int32>(Target->ImplementedInterfaces.size()); }

        FString InterfaceName;
        FString InterfacePath;
        UBlueprint* Interface = nullptr;
    };
}

TEST_F(FBlueprintInterfaceTest, AnInterfaceNamedAnyWayIsAddedCompiledAndARepeatChangesNothing)
{
    const TArray<FString> References = {InterfacePath, Interface->GeneratedClass->GetPathName(), InterfaceName};
    for (size_t Index = 0; Index < References.size(); ++Index)
    {
        const FString& Reference = References[Index];
        SCOPED_TRACE(Reference);
        const FString Path = "/Game/Interfaces/" + Unique("BP_Implementer") + "_" + std::to_string(Index);
        UBlueprint* Blueprint = MakeBlueprint(Path);
        FLogCapture Log;

        ASSERT_TRUE(UBlueprintService::AddInterface(Path, Reference));
        ASSERT_EQ(ImplementedCount(Blueprint), 1);
        EXPECT_EQ(Blueprint->ImplementedInterfaces[0].Interface, Interface->GeneratedClass);
        EXPECT_TRUE(Blueprint->GeneratedClass->ImplementsInterface(Interface->GeneratedClass)) << "the Blueprint was compiled";
        EXPECT_EQ(Log.Count("AddInterface: Added interface '" + InterfaceName + "_C' to '" + Blueprint->GetName() + "'", "LogTemp"), 1);

        EXPECT_TRUE(UBlueprintService::AddInterface(Path, Reference));
        EXPECT_EQ(ImplementedCount(Blueprint), 1);
        EXPECT_EQ(Log.Count("AddInterface: Interface '" + InterfaceName + "_C' is already implemented on '" + Blueprint->GetName() + "'",
                            "LogTemp"),
                  1);
        // Only the short name needs the search among loaded Blueprints (once per call).
        EXPECT_EQ(Log.Count("AddInterface: Resolved interface '" + Reference + "' via object search to '" + Interface->GetPathName() + "'",
                            "LogTemp"),
                  Reference == InterfaceName ? 2 : 0);
    }
}

TEST_F(FBlueprintInterfaceTest, WhatNamesNoInterfaceIsRefusedWithItsReasonAndChangesNothing)
{
    const FString Path = "/Game/Interfaces/" + Unique("BP_Target");
    UBlueprint* Blueprint = MakeBlueprint(Path);
    const FString PlainPath = "/Game/Interfaces/" + Unique("BP_Plain");
    MakeBlueprint(PlainPath);
    const struct
    {
        FString Blueprint;
        FString Interface;
        FString Line;
    } Cases[] = {
        {Path + "_Missing", InterfacePath, "AddInterface: Failed to load blueprint: " + Path + "_Missing"},
        {Path, "", "AddInterface: Interface path is empty"},
        {Path, "/Game/Interfaces/BPI_Nowhere",
         "AddInterface: Interface '/Game/Interfaces/BPI_Nowhere' not found. Provide the full asset path (e.g., "
         "/Game/interface/BPI_TestInterface)"},
        {Path, PlainPath,
         "AddInterface: '" + PlainPath + "' resolves to '" + Unique("BP_Plain") +
             "_C', which is not a Blueprint Interface. Provide a Blueprint Interface asset."},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Line);
        FLogCapture Log;
        EXPECT_FALSE(UBlueprintService::AddInterface(Case.Blueprint, Case.Interface));
        EXPECT_EQ(Log.Count(Case.Line, "LogTemp"), 1);
        EXPECT_EQ(ImplementedCount(Blueprint), 0);
    }
}

TEST_F(FBlueprintInterfaceTest, ABlueprintOutsideTheProjectsContentIsNotChanged)
{
    UBlueprint* EngineBlueprint = MakeBlueprint("/Engine/Interfaces/" + Unique("BP_Engine"));
    const FString EnginePath = EngineBlueprint->GetOutermost()->GetName();
    FLogCapture Log;

    EXPECT_FALSE(UBlueprintService::AddInterface(EnginePath, InterfacePath));
    EXPECT_EQ(ImplementedCount(EngineBlueprint), 0);
    EXPECT_EQ(Log.Count("AddInterface: " + KIV::NotEditableMessage(EnginePath), "LogTemp"), 1);
}
