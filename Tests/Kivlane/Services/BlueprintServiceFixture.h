/*
 * Points the project file at a fresh temporary folder with a Content directory for each test and
 * deletes it afterwards. It also provides helpers to create Blueprints and Blueprint Interfaces
 * registered with the asset registry, add nodes with chosen pins and positions, and link pins.
 * SetUp must run before Unique, because it bumps the shared Counter; every name made during one
 * test therefore ends in the same number.
 */
#pragma once
// A throw-away project with Blueprints under /Game/ (each test its own names), and nodes whose titles
// and pins the test chooses.
#include "BlueprintServiceTestTypes.h"
#include "Core/Files/Paths.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/UObject/Interface.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "PythonAPI/BlueprintService/BlueprintResolution.h"
#include "PythonAPI/UBlueprintService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

class FBlueprintServiceTest : public testing::Test
{
protected:
    struct FPinSpec
    {
        EEdGraphPinDirection Direction;
        FName Category;
        const char* Name;
    };

    void SetUp() override
    {
        // The process id and a per-test count keep folders apart across parallel test processes
        // and across tests in one run, e.g. kiv-bpservice-4242-3 for the third test of process
        // 4242.
        Root = (std::filesystem::temp_directory_path() / ("kiv-bpservice-" + std::to_string(getpid()) + "-" + std::to_string(++Counter)))
                   .string();
        std::filesystem::create_directories(Root + "/Content");
        FPaths::SetProjectFilePath(Root + "/KivBlueprints.uproject");
    }

    void TearDown() override
    {
        // Undoes the project path set in SetUp; the error_code overload of remove_all keeps a
        // failed delete from throwing during teardown.
        FPaths::SetProjectFilePath(FString());
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }

    // A fresh name per test run, so lookups by name never meet another test's Blueprint.
    static FString Unique(const FString& Base) { return Base + std::to_string(Counter); }

    // Announced to the asset registry, as the editor's asset creation does.
    UBlueprint* MakeBlueprint(const FString& PackageName, UClass* Parent = nullptr)
    {
        // With no parent given, the Blueprint derives from Actor, looked up by its script path.
        UClass* ParentClass = Parent ? Parent : FindObject<UClass>(nullptr, "/Script/Engine.Actor");
        UBlueprint* Blueprint = FKismetEditorUtilities::CreateBlueprint(
            ParentClass, CreatePackage(PackageName), FName(FPackageName::GetLongPackageAssetName(PackageName)), BPTYPE_Normal);
        IAssetRegistry::Get().AssetCreated(Blueprint);
        return Blueprint;
    }

    // A Blueprint Interface, announced like MakeBlueprint's Blueprints.
    UBlueprint* MakeInterface(const FString& PackageName)
    {
        UBlueprint* Interface = FKismetEditorUtilities::CreateBlueprint(UInterface::StaticClass(), CreatePackage(PackageName),
                                                                        FName(FPackageName::GetLongPackageAssetName(PackageName)),
                                                                        BPTYPE_Interface);
        IAssetRegistry::Get().AssetCreated(Interface);
        return Interface;
    }

    template <class T>
    T* AddNode(UEdGraph* Graph, const FString& Title, const TArray<FPinSpec>& Pins, int32 X = 0, int32 Y = 0)
    {
        // The node joins the graph before it gets a GUID and pins, so it is already in Graph when
        // its pins are made.
        T* Node = NewObject<T>(Graph, NAME_None, RF_Transactional);
        Node->Title = Title;
        Graph->AddNode(Node, false, false);
        // Each node gets its own NodeGuid, which the service's lookups by node id match against.
        Node->CreateNewGuid();
        for (const FPinSpec& Pin : Pins)
        {
            // Pins are created in list order, and tests index pin lists by that order.
            Node->CreatePin(Pin.Direction, Pin.Category, FName(Pin.Name));
        }
        Node->NodePosX = X;
        Node->NodePosY = Y;
        return Node;
    }

    // FindPin returns null for an unknown name; Link dereferences it unchecked, so both pin names
    // must exist.
    static UEdGraphPin* Pin(UEdGraphNode* Node, const char* Name) { return Node->FindPin(FName(Name)); }

    static void Link(UEdGraphNode* From, const char* Output, UEdGraphNode* To, const char* Input)
    {
        Pin(From, Output)->MakeLinkTo(Pin(To, Input));
    }

    static inline const FName Exec = UEdGraphSchema_K2::PC_Exec;
    static inline const FName Float = UEdGraphSchema_K2::PC_Real;
    // Shared by all tests in the process and bumped once per SetUp, so Unique changes from test to
    // test.
    static inline int Counter = 0;
    FString Root;
};
