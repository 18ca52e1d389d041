#include "AssetToolTest.h"

#include "Assets/KIVAssetProfile.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"

namespace
{
    const char* const Invalid = "Invalid asset profile. Save the selection in Ostrelle Assets.";
    const char* const BlueprintsOff =
        "Blueprint editing is disabled or the asset profile is invalid. Change Ostrelle Assets first.";
    const char* const NotInCatalog = "Asset class is not in the project asset catalog";
}

using FKivlaneAssetProfile = FAssetToolTest;

TEST_F(FKivlaneAssetProfile, BundledCatalogNamesEngineClasses)
{
    const TArray<FKIVAssetCatalogEntry>& Catalog = KIVEditor::GetAssetCatalog();
    ASSERT_FALSE(Catalog.empty());
    const FKIVAssetCatalogEntry Enum = KIVEditor::FindCatalogEntryById("ENUM");
    ASSERT_TRUE(Enum);
    EXPECT_EQ(Enum->GetStringField("classPath"), "/Script/Engine.UserDefinedEnum");
    EXPECT_EQ(KIVEditor::FindCatalogClass(KIVEditor::FindCatalogEntryById("Material")), Class("/Script/Engine.Material"));
    EXPECT_FALSE(KIVEditor::FindCatalogEntryById("NoSuchType"));
}

// One profile file per row, judged by the type check, the Blueprint switch and the gate for a Blueprint.
TEST_F(FKivlaneAssetProfile, ProfileFilesDecideTypesAndBlueprints)
{
    UseTestCatalog();
    UObject* Blueprint = UBlueprint::StaticClass()->GetDefaultObject();
    struct FCase
    {
        const char* Name;
        const char* File; // null: no file
        const char* TypeAnswer; // "" allowed, else the refusal, for the type "Base"
        const char* BlueprintAnswer;
        const char* GateAnswer; // for a Blueprint object
    };
    const FCase Cases[] = {
        {"no file", nullptr, "", "", ""},
        {"not JSON", "{oops", Invalid, BlueprintsOff, BlueprintsOff},
        {"not an object", "[1]", Invalid, BlueprintsOff, BlueprintsOff},
        {"empty", "", Invalid, BlueprintsOff, BlueprintsOff},
        {"version 2", R"({"version": 2, "enabledTypes": ["Base", "Blueprint"], "blueprints": true})", Invalid, "", Invalid},
        {"version as text", R"({"version": "1", "enabledTypes": ["Base"], "blueprints": true})", Invalid, "", Invalid},
        {"no types", R"({"version": 1, "blueprints": true})", Invalid, "", Invalid},
        {"no blueprints key", R"({"version": 1, "enabledTypes": ["base", "BLUEPRINT"]})", "", BlueprintsOff, BlueprintsOff},
        {"blueprints as text", R"({"version": 1, "enabledTypes": ["Blueprint"], "blueprints": "true"})",
         "Base is disabled in Ostrelle Assets for this project.", BlueprintsOff, BlueprintsOff},
        {"Blueprint type off", R"({"version": 1, "enabledTypes": ["Base"], "blueprints": true})", "", "",
         "Blueprint is disabled in Ostrelle Assets for this project."},
        {"all on", R"({"version": 1, "enabledTypes": [7, "bAsE", "Blueprint"], "blueprints": true})", "", "", ""},
    };
    for (const FCase& Case : Cases)
    {
        std::filesystem::remove(KIVEditor::ProjectDataDir("asset-profile.json"));
        if (Case.File)
        {
            WriteProfile(Case.File);
        }
        FString Reason = "untouched";
        EXPECT_EQ(KIVEditor::IsAssetTypeEnabled("Base", Reason), !*Case.TypeAnswer) << Case.Name;
        EXPECT_EQ(Reason, *Case.TypeAnswer ? FString(Case.TypeAnswer) : FString("untouched")) << Case.Name;
        Reason = "untouched";
        EXPECT_EQ(KIVEditor::IsBlueprintEditingEnabled(Reason), !*Case.BlueprintAnswer) << Case.Name;
        EXPECT_EQ(Reason, *Case.BlueprintAnswer ? FString(Case.BlueprintAnswer) : FString("untouched")) << Case.Name;
        Reason = "untouched";
        EXPECT_EQ(KIVEditor::IsAssetClassEnabled(Blueprint, Reason), !*Case.GateAnswer) << Case.Name;
        EXPECT_EQ(Reason, *Case.GateAnswer ? FString(Case.GateAnswer) : FString("untouched")) << Case.Name;
    }
}

TEST_F(FKivlaneAssetProfile, GateJudgesAnObjectByTheNearestCatalogueClass)
{
    UseTestCatalog();
    WriteProfile(R"({"version": 1, "enabledTypes": ["Derived"], "blueprints": true})");
    FString Reason;
    // The leaf has no entry: its parent's (Derived) decides, not the grandparent's (Base).
    EXPECT_EQ(KIVEditor::GetJsonStringOr(KIVEditor::FindCatalogEntryForObject(MakeAsset(KivAssetTestClasses::Leaf)), "id", ""),
              "Derived");
    EXPECT_TRUE(KIVEditor::IsAssetClassEnabled(MakeAsset(KivAssetTestClasses::Leaf), Reason)) << Reason;
    EXPECT_FALSE(KIVEditor::IsAssetClassEnabled(MakeAsset(KivAssetTestClasses::Base), Reason));
    EXPECT_EQ(Reason, "Base is disabled in Ostrelle Assets for this project.");
    // A class outside the catalogue; the entry whose class is not loaded matches nothing.
    EXPECT_FALSE(KIVEditor::IsAssetClassEnabled(MakeAsset(KivAssetTestClasses::Inner), Reason));
    EXPECT_EQ(Reason, NotInCatalog);
    EXPECT_FALSE(KIVEditor::FindCatalogClass(KIVEditor::FindCatalogEntryById("ghost")));
}

TEST_F(FKivlaneAssetProfile, EditingTheFileChangesTheNextAnswer)
{
    UseTestCatalog();
    UObject* Asset = MakeAsset(KivAssetTestClasses::Base);
    FString Reason;
    EXPECT_TRUE(KIVEditor::IsAssetClassEnabled(Asset, Reason));
    WriteProfile(R"({"version": 1, "enabledTypes": [], "blueprints": true})");
    EXPECT_FALSE(KIVEditor::IsAssetClassEnabled(Asset, Reason));
    WriteProfile(R"({"version": 1, "enabledTypes": ["Base"], "blueprints": true})");
    EXPECT_TRUE(KIVEditor::IsAssetClassEnabled(Asset, Reason));
}

TEST_F(FKivlaneAssetProfile, PlaceholdersShowTheProfile)
{
    UseTestCatalog();
    const FString Template = "{{SelectedCount}} of {{totalCount}}: {{selectedTypes}}; bp={{blueprints}} cpp={{cpp}}";
    EXPECT_EQ(KIVEditor::FillAssetProfilePlaceholders(Template), "5 of 5: Base, Derived, Many, Ghost, Blueprint; bp=true cpp=true");
    WriteProfile(R"({"version": 9, "enabledTypes": ["Base", 2], "cpp": false})");
    EXPECT_EQ(KIVEditor::FillAssetProfilePlaceholders(Template), "2 of 5: Base, 2; bp=true cpp=false");
    WriteProfile("not json");
    EXPECT_EQ(KIVEditor::FillAssetProfilePlaceholders(Template), "0 of 5: ; bp=true cpp=true");
}
