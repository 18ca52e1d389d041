#include "AssetToolTest.h"

#include "Core/Hooks/Hooks.h"
#include "Core/Images/ImageUtils.h"
#include "Core/Math/Color.h"
#include "Editor/AssetTools/AssetTools.h"

class FKivlaneAssetCatalogTools : public FAssetToolTest
{
protected:
    static FKIVToolResult Run(const FString& Tool, FMembers Members)
    {
        auto Arguments = MakeShared<FJsonObject>();
        for (const auto& [Key, Value] : Members)
        {
            Arguments->SetField(Key, Value);
        }
        return KIVEditor::ExecuteAssetTool(Tool, Arguments);
    }

    static TSharedPtr<FJsonObject> RunOk(const FString& Tool, FMembers Members)
    {
        const FKIVToolResult Result = Run(Tool, Members);
        EXPECT_FALSE(IsError(Result)) << Tool << ": " << Text(Result);
        return KIVEditor::ParseJsonObject(Text(Result));
    }

    static FString NewPackage(const FString& Prefix)
    {
        static int32 Counter = 0;
        return "/Game/CatalogTests/" + Prefix + std::to_string(Counter++);
    }

    // A 3 x 2 PNG image at Path.
    void WritePng(const FString& Path)
    {
        TArray<uint8> Png;
        ASSERT_TRUE(FImageUtils::PNGCompressImageArray(3, 2, TArray<FColor>(6, FColor(10, 20, 30, 255)), Png));
        WriteFile(Path, FString(Png.begin(), Png.end()));
    }

    static TSharedPtr<FJsonValue> Object(FMembers Members)
    {
        auto Value = MakeShared<FJsonObject>();
        for (const auto& [Key, Member] : Members)
        {
            Value->SetField(Key, Member);
        }
        return MakeShared<FJsonValueObject>(Value);
    }
};

TEST_F(FKivlaneAssetCatalogTools, ListingShowsProfileAvailabilityAndFactories)
{
    const TSharedPtr<FJsonObject> All = RunOk("kiv_asset_catalog", {});
    EXPECT_EQ(All->GetObjectField("profile")->GetNumberField("version"), 1);
    const FJsonArray& Types = All->GetArrayField("types");
    EXPECT_EQ(Types.size(), KIVEditor::GetAssetCatalog().size());
    for (const TSharedPtr<FJsonValue>& Type : Types)
    {
        const TSharedPtr<FJsonObject> Entry = Type->AsObject();
        EXPECT_TRUE(Entry->GetBoolField("enabled")) << Entry->GetStringField("id");
        for (const TSharedPtr<FJsonValue>& Factory : Entry->GetArrayField("factories"))
        {
            EXPECT_FALSE(Factory->AsObject()->HasField("properties"));
        }
        // A type whose class this editor lacks is listed as unavailable, with its notes.
        if (Entry->GetStringField("id") == "InputAction")
        {
            EXPECT_FALSE(Entry->GetBoolField("available"));
            EXPECT_EQ(Entry->GetStringField("notes"), "Needs the Enhanced Input plug-in.");
        }
    }

    const TSharedPtr<FJsonObject> Table = RunOk("kiv_asset_catalog", {{"type", S("datatable")}});
    ASSERT_EQ(Table->GetArrayField("types").size(), 1u);
    const TSharedPtr<FJsonObject> Factory =
        Table->GetArrayField("types")[0]->AsObject()->GetArrayField("factories")[0]->AsObject();
    EXPECT_EQ(Factory->GetStringField("class"), "/Script/UnrealEd.DataTableFactory");
    EXPECT_TRUE(Factory->GetBoolField("canCreate"));
    // Factory mode: the factory's own setting, not those UFactory declares.
    const FJsonArray& Settings = Factory->GetArrayField("properties");
    ASSERT_EQ(Settings.size(), 1u);
    EXPECT_EQ(Settings[0]->AsObject()->GetStringField("name"), "Struct");

    EXPECT_TRUE(RunOk("kiv_asset_catalog", {{"type", S("NoSuchType")}})->GetArrayField("types").empty());

    WriteProfile("{broken");
    const TSharedPtr<FJsonObject> Broken = RunOk("kiv_asset_catalog", {{"type", S("Texture")}});
    EXPECT_FALSE(Broken->HasField("profile"));
    EXPECT_EQ(Broken->GetStringField("profileError"), "Invalid project profile");
    const TSharedPtr<FJsonObject> Texture = Broken->GetArrayField("types")[0]->AsObject();
    EXPECT_FALSE(Texture->GetBoolField("enabled"));
    EXPECT_TRUE(Texture->GetBoolField("available"));
    const TSharedPtr<FJsonObject> Importer = Texture->GetArrayField("factories")[0]->AsObject();
    EXPECT_EQ(Importer->GetStringField("class"), "/Script/UnrealEd.TextureFactory");
    EXPECT_FALSE(Importer->GetBoolField("canCreate"));
}

TEST_F(FKivlaneAssetCatalogTools, CreationRefusals)
{
    UObject* Existing = MakeAsset("/Script/Engine.Material", "M");
    UObject* Texture = MakeAsset("/Script/Engine.Texture2D", "T");
    const FString Fresh = NewPackage("M_");
    const struct
    {
        const char* Name;
        FMembers Members;
        const char* Refusal;
    } Cases[] = {
        {"unknown type", {{"type", S("Gizmo")}, {"asset", S(Fresh)}}, "Unknown catalog type"},
        {"class not loaded", {{"type", S("InputAction")}, {"asset", S(Fresh)}},
         "Class unavailable in this Editor. Enable its dependency plugin and restart, or inspect the catalog notes."},
        {"object path", {{"type", S("Material")}, {"asset", S(Fresh + ".M")}}, "Use a new /Game/... package path without an object suffix"},
        {"outside Game", {{"type", S("Material")}, {"asset", S("/Engine/M_New")}}, "Use a new /Game/... package path without an object suffix"},
        {"exists", {{"type", S("Material")}, {"asset", S(Existing->GetOutermost()->GetName())}},
         "Destination already exists; inspect/edit it or choose another path"},
        {"import-only factory", {{"type", S("Texture")}, {"asset", S(Fresh)}, {"factory", S("/Script/UnrealEd.TextureFactory")}},
         "Factory is not available for this type/operation; discover it in kiv_asset_catalog"},
        {"no creation factory", {{"type", S("Texture")}, {"asset", S(Fresh)}},
         "Select a discovered creation factory, or supply a compatible template/import source"},
        {"properties without factory", {{"type", S("Texture")}, {"asset", S(Fresh)}, {"factoryProperties", Object({})}},
         "Select a factory before supplying factoryProperties"},
        {"unknown setting", {{"type", S("Material")}, {"asset", S(Fresh)}, {"factoryProperties", Object({{"SupportedClass", S("None")}})}},
         "Unknown or non-editable property: SupportedClass"},
        {"array setting", {{"type", S("Material")}, {"asset", S(Fresh)}, {"factoryProperties", Object({{"InitialTexture", MakeShared<FJsonValueArray>(FJsonArray())}})}},
         "factoryProperties values must be text, numbers or booleans: InitialTexture"},
        {"table without row structure", {{"type", S("DataTable")}, {"asset", S(Fresh)}},
         "Factory rejected creation. Inspect its required skeleton/row structure/parent/template properties."},
        {"template root", {{"type", S("Material")}, {"asset", S(Fresh)}, {"template", S("/Temp/M.M")}}, "Template must be a project or Engine asset"},
        {"template class", {{"type", S("Material")}, {"asset", S(Fresh)}, {"template", S(Texture->GetPathName())}},
         "Template must match the requested asset class"},
    };
    for (const auto& Case : Cases)
    {
        const FKIVToolResult Result = Run("kiv_asset_create", Case.Members);
        EXPECT_TRUE(IsError(Result)) << Case.Name;
        EXPECT_EQ(Text(Result), Case.Refusal) << Case.Name;
    }
    EXPECT_FALSE(FindPackage(nullptr, Fresh));

    WriteProfile(R"({"version": 1, "enabledTypes": ["Texture"], "blueprints": true})");
    EXPECT_EQ(Text(Run("kiv_asset_create", {{"type", S("material")}, {"asset", S(Fresh)}})),
              "Material is disabled in Ostrelle Assets for this project.");
}

TEST_F(FKivlaneAssetCatalogTools, CreatedAssetsAreEditableAtOnce)
{
    UObject* Template = MakeAsset("/Script/Engine.Material", "M");
    const TSharedPtr<FJsonObject> Made = RunOk("kiv_asset_create", {{"type", S("Material")}, {"asset", S(NewPackage("M_"))},
                                                                    {"factoryProperties", Object({{"InitialTexture", S("None")}})}});
    EXPECT_EQ(Made->GetStringField("class"), "/Script/Engine.Material");
    EXPECT_FALSE(Made->GetBoolField("saved"));
    UObject* Material = StaticFindObject(UObject::StaticClass(), nullptr, Made->GetStringField("asset"));
    ASSERT_TRUE(Material);
    CallOk("kiv_asset_edit", Material, {{"property", S("Roughness")}, {"valueText", S("0.25")}});
    EXPECT_TRUE(CallOk("kiv_asset_save", Material)->GetBoolField("saved"));

    // From a template: a copy with the template's values.
    CallOk("kiv_asset_inspect", Template);
    CallOk("kiv_asset_edit", Template, {{"property", S("Metallic")}, {"valueText", S("0.75")}});
    const TSharedPtr<FJsonObject> Copy = RunOk("kiv_asset_create", {{"type", S("Material")}, {"asset", S(NewPackage("M_"))},
                                                                    {"template", S(Template->GetPathName())}});
    UObject* Copied = StaticFindObject(UObject::StaticClass(), nullptr, Copy->GetStringField("asset"));
    ASSERT_TRUE(Copied);
    const FJsonArray Properties = CallOk("kiv_asset_inspect", Copied)->GetArrayField("properties");
    FString Metallic;
    for (const TSharedPtr<FJsonValue>& Property : Properties)
    {
        if (Property->AsObject()->GetStringField("name") == "Metallic")
        {
            Metallic = Property->AsObject()->GetStringField("valueText");
        }
    }
    EXPECT_EQ(Metallic, "0.750000");

    StandIn::Hooks::Get<FAssetToolsHooks>().bFactoryCreationFails = true;
    EXPECT_EQ(Text(Run("kiv_asset_create", {{"type", S("Material")}, {"asset", S(NewPackage("M_"))}})),
              "Factory rejected creation. Inspect its required skeleton/row structure/parent/template properties.");
}

TEST_F(FKivlaneAssetCatalogTools, ImportIntoANewFolderFromAllowedPlaces)
{
    const FString Png = ProjectPath("Source/Art/rock.png");
    WritePng(Png);
    const FString Destination = NewPackage("Rock");
    const TSharedPtr<FJsonObject> Imported =
        RunOk("kiv_asset_import", {{"type", S("Texture")}, {"destination", S(Destination)}, {"filename", S(Png)},
                                   {"factory", S("/Script/UnrealEd.TextureFactory")},
                                   {"factoryProperties", Object({{"CompressionSettings", S("TC_Grayscale")}})}});
    EXPECT_TRUE(Imported->GetBoolField("requestedTypeProduced"));
    EXPECT_FALSE(Imported->GetBoolField("saved"));
    const TSharedPtr<FJsonObject> Asset = Imported->GetArrayField("assets")[0]->AsObject();
    EXPECT_EQ(Asset->GetStringField("asset"), Destination + "/rock.rock");
    EXPECT_TRUE(Asset->GetBoolField("selected"));
    UObject* Texture = StaticFindObject(UObject::StaticClass(), nullptr, Asset->GetStringField("asset"));
    ASSERT_TRUE(Texture);
    const FString Inspected = KIVEditor::JsonToString(CallOk("kiv_asset_inspect", Texture), false);
    EXPECT_NE(Inspected.find(R"("name":"CompressionSettings","type":"TEnumAsByte<TextureCompressionSettings>","category":"","valueText":"TC_Grayscale")"),
              FString::npos)
        << Inspected;
    // Editable at once, as imported.
    CallOk("kiv_asset_edit", Texture, {{"property", S("LODBias")}, {"valueText", S("1")}});

    const FString Outside = Root + "/Elsewhere/rock.png";
    WritePng(Outside);
    const FString Area = UserData + "/Imports/sky.png";
    WritePng(Area);
    const struct
    {
        const char* Name;
        FString Destination;
        FString Filename;
        const char* Refusal; // prefix
    } Cases[] = {
        {"used folder", Destination, Png, "Import into a new empty folder to preserve existing assets"},
        {"object path", NewPackage("X") + ".X", Png, "Import destination must be a new /Game/... folder"},
        {"relative", NewPackage("X"), "Source/Art/rock.png", "Import requires an existing absolute source filename"},
        {"missing", NewPackage("X"), ProjectPath("Source/none.png"), "Import requires an existing absolute source filename"},
        {"outside", NewPackage("X"), Outside, "Import source must be inside the project folder"},
        {"dot dot", NewPackage("X"), ProjectDir + "/../Elsewhere/rock.png", "Import source must be inside the project folder"},
        {"import area", NewPackage("Sky"), Area, ""},
    };
    for (const auto& Case : Cases)
    {
        const FKIVToolResult Result =
            Run("kiv_asset_import", {{"type", S("Texture")}, {"destination", S(Case.Destination)}, {"filename", S(Case.Filename)}});
        EXPECT_EQ(IsError(Result), *Case.Refusal != 0) << Case.Name << ": " << Text(Result);
        EXPECT_EQ(Text(Result).rfind(Case.Refusal, 0), 0u) << Case.Name << ": " << Text(Result);
    }
    std::filesystem::create_directories(ProjectPath("Content/CatalogTests/EmptyOnDisk"));
    EXPECT_EQ(Text(Run("kiv_asset_import", {{"type", S("Texture")}, {"destination", S("/Game/CatalogTests/EmptyOnDisk")}, {"filename", S(Png)}})),
              "Import into a new empty folder to preserve existing assets");

    StandIn::Hooks::Get<FAssetToolsHooks>().bImportProducesNothing = true;
    EXPECT_EQ(Text(Run("kiv_asset_import", {{"type", S("Texture")}, {"destination", S(NewPackage("N"))}, {"filename", S(Png)}})),
              "Import produced no assets. Inspect Editor logs and source/factory settings.");
}
