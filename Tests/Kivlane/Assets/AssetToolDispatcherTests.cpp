/*
 * Tests the dispatcher behind the kiv_asset_* tools from end to end. Each test sets a catalogue
 * override, makes assets through the fixture, calls ExecuteAssetTool and checks either the JSON
 * answer or the exact refusal text. Together the tests fix the order of the checks: the catalogue
 * first, then the asset path and class, then the per-object inspection gate, then the project
 * profile's enabled types, then the tool name. They also fix what edit and save leave behind in
 * the undo buffer and on disk. TearDown clears the catalogue override, so each test that needs the
 * test types calls UseTestCatalog itself.
 */
#include "AssetToolTest.h"

#include "Core/Files/Paths.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/Transactions/TransBuffer.h"

namespace
{
    // Compared as whole text, so this wording must match the dispatcher's refusal exactly.
    const char* const CatalogMissing = "Bundled asset catalog missing; reinstall the plugin";
    // Refusal for edit and save on an asset that has not been inspected. Every MakeAsset call
    // makes a new asset, so no earlier test's inspection can satisfy this gate.
    const char* const InspectFirst = "Inspect this asset before editing/saving";

    // SetUp resets the buffer for each test, so the difference in this count before and after a
    // call is the number of undo steps that call recorded.
    int32 UndoSteps()
    {
        return GetTransactionBuffer()->GetQueueLength();
    }
}

using FKivlaneAssetTools = FAssetToolTest;

// An empty types array and unparsable text both count as a missing catalogue. That check comes
// before any name, path or class check, so even the unknown tool name and the catalog tool itself
// get the same refusal.
TEST_F(FKivlaneAssetTools, EmptyCatalogueRefusesEveryTool)
{
    // Base is in the normal test catalogue, but under this override no type is known at all.
    KIVEditor::SetAssetCatalogTextOverride(FString(R"({"types": []})"));
    const UObject* Asset = MakeAsset(KivAssetTestClasses::Base);
    for (const char* Tool : {"kiv_asset_catalog", "kiv_asset_inspect", "kiv_asset_edit", "kiv_asset_save",
                             "kiv_asset_create", "kiv_asset_whatever"})
    {
        // Streaming the tool name tags each failure with the tool that caused it.
        EXPECT_EQ(Refusal(Tool, Asset), CatalogMissing) << Tool;
    }
    // Text that is not JSON is refused the same way as an empty list of types.
    KIVEditor::SetAssetCatalogTextOverride(FString("not json"));
    EXPECT_EQ(Refusal("kiv_asset_inspect", Asset), CatalogMissing);
}

// Each case sends both "asset" and "object", with an empty string standing for no value, and
// expects one exact refusal from inspect. The "subobject as asset" case shows that a path inside a
// package is not taken as an asset even though the object exists.
TEST_F(FKivlaneAssetTools, AssetPathRefusals)
{
    UseTestCatalog();
    UObject* Asset = MakeAsset(KivAssetTestClasses::Base);
    // Inner is not listed in the test catalogue, so Outside is a real /Game asset whose class is
    // refused.
    UObject* Outside = MakeAsset(KivAssetTestClasses::Inner);
    // Sub is persistent and owned by Asset, so it is a valid object target; the transient Scratch
    // below is not.
    UObject* Sub = NewObject<UObject>(Asset, Class(KivAssetTestClasses::Inner), "Sub", RF_Transactional);
    UObject* Scratch = NewObject<UObject>(Asset, Class(KivAssetTestClasses::Inner), "Scratch", RF_Transient);
    const struct
    {
        const char* Name;
        FString Asset;
        FString Object;
        const char* Refusal;
    } Cases[] = {
        {"no asset", "", "", "Asset must be under /Game/"},
        {"engine", "/Engine/X.X", "", "Asset must be under /Game/"},
        {"missing", "/Game/AssetTests/Nothing.Nothing", "", "Asset not found"},
        {"subobject as asset", Sub->GetPathName(), "", "Asset not found"},
        {"not in catalogue", Outside->GetPathName(), "", "Asset class is not in the catalog"},
        {"foreign object", Asset->GetPathName(), Outside->GetPathName(), "object must be a persistent owned subobject of this asset; inspect first"},
        {"transient", Asset->GetPathName(), Scratch->GetPathName(), "object must be a persistent owned subobject of this asset; inspect first"},
        {"unknown object", Asset->GetPathName(), Asset->GetPathName() + ":Nope", "object must be a persistent owned subobject of this asset; inspect first"},
    };
    for (const auto& Case : Cases)
    {
        // The arguments are built here instead of through Call, because Call leaves "asset" out
        // when it is null, while these cases need the empty string sent.
        auto Arguments = MakeShared<FJsonObject>();
        Arguments->SetStringField("asset", Case.Asset);
        Arguments->SetStringField("object", Case.Object);
        // All cases use inspect because it has no inspection gate, so the only refusal it can give
        // is the path check under test.
        const FKIVToolResult Result = KIVEditor::ExecuteAssetTool("kiv_asset_inspect", Arguments);
        EXPECT_TRUE(IsError(Result)) << Case.Name;
        EXPECT_EQ(Text(Result), Case.Refusal) << Case.Name;
    }
    // An unknown tool of the family takes the same path and is refused only at its end.
    EXPECT_EQ(Refusal("kiv_asset_whatever", nullptr), "Asset must be under /Game/");
    // Inspecting first clears the gate for this asset. The mixed-case unknown name below then gets
    // past every earlier check and is refused only by the final name match.
    CallOk("kiv_asset_inspect", Asset);
    EXPECT_EQ(Refusal("KIV_ASSET_WHATEVER", Asset), "Unknown asset operation");
}

// Checks the shape of the inspect answer: key order, property pages of 100 over Many's 250
// properties, nextOffset, and the subobject list for the asset and for one subobject.
TEST_F(FKivlaneAssetTools, InspectAnswersPagesDataAndSubobjects)
{
    UseTestCatalog();
    UObject* Asset = MakeAsset(KivAssetTestClasses::Many);
    UObject* Sub = NewObject<UObject>(Asset, Class(KivAssetTestClasses::Inner), "Sub", RF_Transactional);
    // Nested belongs to Sub and not directly to Asset; the transient Scratch is rejected as a
    // target elsewhere. Only two entries are listed, and Sub is first.
    NewObject<UObject>(Sub, Class(KivAssetTestClasses::Inner), "Nested", RF_Transactional);
    NewObject<UObject>(Asset, Class(KivAssetTestClasses::Inner), "Scratch", RF_Transient);

    const TSharedPtr<FJsonObject> First = CallOk("kiv_asset_inspect", Asset);
    FString Keys;
    for (const FJsonMember& Member : First->Values)
    {
        Keys += Member.Key + " ";
    }
    // The keys are joined in the order they were inserted, each followed by a space, so this
    // checks the answer's field order as well as its field set.
    EXPECT_EQ(Keys, "asset class saved object objectClass properties nextOffset subobjects ");
    EXPECT_EQ(First->GetStringField("class"), KivAssetTestClasses::Many);
    EXPECT_EQ(First->GetArrayField("properties").size(), 100u);
    // 250 properties give a first page of 100, so the next page starts at 100.
    EXPECT_EQ(First->GetNumberField("nextOffset"), 100);
    const FJsonArray& Subobjects = First->GetArrayField("subobjects");
    ASSERT_EQ(Subobjects.size(), 2u);
    EXPECT_EQ(Subobjects[0]->AsObject()->GetStringField("object"), Sub->GetPathName());
    EXPECT_EQ(Subobjects[1]->AsObject()->GetStringField("class"), KivAssetTestClasses::Inner);

    // nextOffset is the effective offset plus the number of properties returned. Negative offsets
    // clamp to 0, and fractions are kept: -5 gives 0+100; 200 gives 50 (P200–P249) and 250; 250000
    // gives 0 and stays 250000; 120.7 gives 100 and 220.7.
    const struct
    {
        double Offset;
        size_t Count;
        double Next;
    } Pages[] = {{-5, 100, 100}, {200, 50, 250}, {250000, 0, 250000}, {120.7, 100, 220.7}};
    for (const auto& Page : Pages)
    {
        const TSharedPtr<FJsonObject> Answer = CallOk("kiv_asset_inspect", Asset, {{"offset", N(Page.Offset)}});
        EXPECT_EQ(Answer->GetArrayField("properties").size(), Page.Count) << Page.Offset;
        EXPECT_DOUBLE_EQ(Answer->GetNumberField("nextOffset"), Page.Next) << Page.Offset;
    }

    // With "object" set, inspect reports that subobject. Inner's only declared property, Depth,
    // comes first.
    const TSharedPtr<FJsonObject> OfSub = CallOk("kiv_asset_inspect", Asset, {{"object", S(Sub->GetPathName())}});
    EXPECT_EQ(OfSub->GetStringField("object"), Sub->GetPathName());
    EXPECT_EQ(OfSub->GetArrayField("properties")[0]->AsObject()->GetStringField("name"), "Depth");
    // Inspecting Sub also lists two subobjects.
    EXPECT_EQ(OfSub->GetArrayField("subobjects").size(), 2u);
}

// Edits and saves need an earlier inspect of the exact object they change. An inspect of the asset
// does not unlock its subobjects.
TEST_F(FKivlaneAssetTools, ChangesNeedAnInspectionFirst)
{
    UseTestCatalog();
    UObject* Asset = MakeAsset(KivAssetTestClasses::Base);
    UObject* Sub = NewObject<UObject>(Asset, Class(KivAssetTestClasses::Inner), "Sub", RF_Transactional);
    const FMembers SetCount = {{"property", S("Count")}, {"valueText", S("7")}};
    // The gate is checked before the property and the value are validated.
    EXPECT_EQ(Refusal("kiv_asset_edit", Asset, SetCount), InspectFirst);
    EXPECT_EQ(Refusal("Kiv_Asset_Save", Asset), InspectFirst);
    CallOk("kiv_asset_inspect", Asset);
    // Edit changes the asset in memory only; its answer reports saved as false.
    EXPECT_FALSE(CallOk("kiv_asset_edit", Asset, SetCount)->GetBoolField("saved"));

    // The asset's inspection does not cover its subobjects.
    const FMembers SetDepth = {{"object", S(Sub->GetPathName())}, {"property", S("Depth")}, {"valueText", S("2")}};
    EXPECT_EQ(Refusal("kiv_asset_edit", Asset, SetDepth), "Inspect the target subobject before editing it");
    CallOk("kiv_asset_inspect", Asset, {{"object", S(Sub->GetPathName())}});
    CallOk("kiv_asset_edit", Asset, SetDepth);
}

// The profile's enabledTypes holds only Derived, so the catalogue type Base is disabled. Inspect
// still works on it, but edit and save are refused with a message that names the type id.
TEST_F(FKivlaneAssetTools, DisabledTypesAreReadableButNotChangeable)
{
    UseTestCatalog();
    // WriteProfile writes asset-profile.json into the project data directory, where the dispatcher
    // reads the enabled types.
    WriteProfile(R"({"version": 1, "enabledTypes": ["Derived"], "blueprints": true})");
    UObject* Asset = MakeAsset(KivAssetTestClasses::Base);
    CallOk("kiv_asset_inspect", Asset);
    const FString Disabled = "Base is disabled in Ostrelle Assets for this project.";
    EXPECT_EQ(Refusal("kiv_asset_edit", Asset, {{"property", S("Count")}, {"valueText", S("7")}}), Disabled);
    EXPECT_EQ(Refusal("kiv_asset_save", Asset), Disabled);
}

// Checks that an accepted edit records exactly one named undo step and a refused edit records
// none, that save writes the package file with the new value, and that undo afterwards restores
// the declared default.
TEST_F(FKivlaneAssetTools, EditIsOneUndoStepAndSaveWritesThePackage)
{
    UseTestCatalog();
    UObject* Asset = MakeAsset(KivAssetTestClasses::Base);
    CallOk("kiv_asset_inspect", Asset);
    // Counted after the inspection, so the difference measures only the edit.
    const int32 Before = UndoSteps();
    CallOk("kiv_asset_edit", Asset, {{"property", S("Count")}, {"valueText", S("41")}});
    EXPECT_EQ(UndoSteps(), Before + 1);
    // The newest undo context carries the edit's transaction title.
    EXPECT_EQ(GetTransactionBuffer()->GetUndoContext().Title.ToString(), "Ostrelle edit asset");
    // A refused edit closes its transaction with nothing recorded: no undo step.
    EXPECT_EQ(Refusal("kiv_asset_edit", Asset, {{"property", S("Count")}, {"valueText", S("x")}}).rfind("Property value rejected: ", 0), 0u);
    // Still one step: the refused value "x" added nothing to the buffer.
    EXPECT_EQ(UndoSteps(), Before + 1);

    // The package file is derived from the asset's outermost package name and the asset extension.
    const FString File = FPackageName::LongPackageNameToFilename(Asset->GetOutermost()->GetName(),
                                                                 FPackageName::GetAssetPackageExtension());
    const TSharedPtr<FJsonObject> Saved = CallOk("kiv_asset_save", Asset);
    EXPECT_TRUE(Saved->GetBoolField("saved"));
    EXPECT_TRUE(FPaths::FileExists(File));
    // Finding "41" in the written file shows the edited Count reached disk.
    EXPECT_NE(ReadFile(File).find("41"), FString::npos);

    // Saving leaves the undo step in place, so undo returns Count to its declared default of 3.
    // Count is Base's first declared property, which is why Properties[0] is read.
    ASSERT_TRUE(GetTransactionBuffer()->Undo());
    const FJsonArray Properties = CallOk("kiv_asset_inspect", Asset)->GetArrayField("properties");
    EXPECT_EQ(Properties[0]->AsObject()->GetStringField("valueText"), "3");
}

// A tool name that is known but not built gets a fixed text naming the tool and its kind, instead
// of "Unknown asset operation".
TEST_F(FKivlaneAssetTools, UnbuiltToolsSayTheyAreNotAvailable)
{
    UseTestCatalog();
    UObject* Asset = MakeAsset(KivAssetTestClasses::Base);
    CallOk("kiv_asset_inspect", Asset);
    EXPECT_EQ(Refusal("kiv_asset_material", Asset), "kiv_asset_material is not available in this build of Kivlane (material tool).");
}

// AppendAssetTools needs no catalogue. The exact joined string fixes both the set of listed tools
// and their order, and kiv_asset_material is not among them.
TEST_F(FKivlaneAssetTools, ToolListHoldsTheBuiltTools)
{
    FJsonArray Tools;
    KIVEditor::AppendAssetTools(Tools);
    FString Names;
    for (const TSharedPtr<FJsonValue>& Tool : Tools)
    {
        Names += Tool->AsObject()->GetStringField("name") + " ";
    }
    EXPECT_EQ(Names, "kiv_asset_catalog kiv_asset_inspect kiv_asset_create kiv_asset_edit kiv_asset_import kiv_asset_save "
                     "kiv_asset_enum kiv_asset_struct kiv_asset_table kiv_asset_curve kiv_asset_string_table "
                     "kiv_asset_curve_table ");
}
