#pragma once
// A throw-away project (from the bridge fixture) with test classes and helpers to make assets, write the
// project's asset profile and call the asset tools. Objects outlive a test in this process, so every
// asset path is new.
#include "Kivlane/Bridge/BridgeTestFixture.h"

#include "Assets/KIVAssetCatalog.h"
#include "Assets/KIVAssetTools.h"
#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/Transactions/TransBuffer.h"
#include "Objects/UObject/Package.h"

// Test classes (declared in AssetToolTestTypes.cpp): a base with an editable mix of properties, a
// derived class and a leaf below it, one with 250 editable properties.
namespace KivAssetTestClasses
{
    constexpr const char* Base = "/Script/KivAssetsTest.TestBase";
    constexpr const char* Derived = "/Script/KivAssetsTest.TestDerived";
    constexpr const char* Leaf = "/Script/KivAssetsTest.TestLeaf";
    constexpr const char* Many = "/Script/KivAssetsTest.TestMany";
    constexpr const char* Inner = "/Script/KivAssetsTest.TestInner";
    // A row structure: Damage (float 1.5), Label, Count (shown "Item Count", 2) and Amount (shown "Damage").
    constexpr const char* Row = "/Script/KivAssetsTest.TestRow";
}

class FAssetToolTest : public FBridgeTest
{
protected:
    // Each test counts and undoes its own steps only (the buffer also holds at most so many).
    void SetUp() override
    {
        FBridgeTest::SetUp();
        GetTransactionBuffer()->Reset(FText::FromString("Asset tool test"));
    }

    void TearDown() override
    {
        KIVEditor::SetAssetCatalogTextOverride({});
        FBridgeTest::TearDown();
    }

    static UClass* Class(const char* Path) { return FindObject<UClass>(nullptr, Path); }

    // A new asset of the class in its own /Game package, transactional as editor assets are.
    static UObject* MakeAsset(const char* ClassPath, const FString& Prefix = "A")
    {
        static int32 Counter = 0;
        const FString Name = Prefix + "_" + std::to_string(Counter++);
        UPackage* Package = CreatePackage("/Game/AssetTests/" + Name);
        return NewObject<UObject>(Package, Class(ClassPath), FName(Name), RF_Public | RF_Standalone | RF_Transactional);
    }

    void WriteProfile(const FString& Text) { WriteFile(KIVEditor::ProjectDataDir("asset-profile.json"), Text); }

    // A catalogue of the test classes: "Base", "Derived" and an entry whose class is never loaded.
    static void UseTestCatalog()
    {
        KIVEditor::SetAssetCatalogTextOverride(FString(R"({"types": [
            {"id": "Base", "classPath": "/Script/KivAssetsTest.TestBase", "notes": "kept"},
            {"id": "Derived", "classPath": "/Script/KivAssetsTest.TestDerived"},
            {"id": "Many", "classPath": "/Script/KivAssetsTest.TestMany"},
            {"id": "Ghost", "classPath": "/Script/NotLoaded.Ghost"},
            {"id": "Blueprint", "classPath": "/Script/Engine.Blueprint"}]})"));
    }

    using FMembers = std::initializer_list<std::pair<const char*, TSharedPtr<FJsonValue>>>;
    static TSharedPtr<FJsonValue> S(const FString& Text) { return MakeShared<FJsonValueString>(Text); }
    static TSharedPtr<FJsonValue> N(double Number) { return MakeShared<FJsonValueNumber>(Number); }

    static FKIVToolResult Call(const FString& Tool, const UObject* Asset, FMembers Members = {})
    {
        auto Arguments = MakeShared<FJsonObject>();
        if (Asset)
        {
            Arguments->SetStringField("asset", Asset->GetPathName());
        }
        for (const auto& [Key, Value] : Members)
        {
            Arguments->SetField(Key, Value);
        }
        return KIVEditor::ExecuteAssetTool(Tool, Arguments);
    }

    static FString Text(const FKIVToolResult& Result)
    {
        return Result->GetArrayField("content")[0]->AsObject()->GetStringField("text");
    }
    static bool IsError(const FKIVToolResult& Result) { return Result->HasField("isError") && Result->GetBoolField("isError"); }

    // The JSON answer of a call that must succeed.
    static TSharedPtr<FJsonObject> CallOk(const FString& Tool, const UObject* Asset, FMembers Members = {})
    {
        const FKIVToolResult Result = Call(Tool, Asset, Members);
        EXPECT_FALSE(IsError(Result)) << Tool << ": " << Text(Result);
        EXPECT_FALSE(Result->HasField("isError")) << Tool;
        return KIVEditor::ParseJsonObject(Text(Result));
    }

    // The refusal text of a call that must be refused.
    static FString Refusal(const FString& Tool, const UObject* Asset, FMembers Members = {})
    {
        const FKIVToolResult Result = Call(Tool, Asset, Members);
        EXPECT_TRUE(IsError(Result)) << Tool << ": " << Text(Result);
        return Text(Result);
    }
};
