// The library asset snapshot: property lists against defaults, graphs with their links, the kinds of
// asset, and secrets hidden wherever they sit (a top-level name, a nested struct field, a data-table
// row, a pin default).
#include "Kivlane/Bridge/BridgeTestFixture.h"

#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Editor/World/Actor.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/EdGraph/EdGraphPin.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Graph/K2/K2Node_IfThenElse.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "KivlaneSkills.h"
#include "Knowledge/KIVLibraryAssetSnapshot.h"
#include "Knowledge/KIVSnapshotRecords.h"
#include "Objects/Reflection/ReflectionDeclarations.h"
#include "Objects/Reflection/Registration.h"
#include "Objects/Reflection/StructProperty.h"
#include "Objects/Tables/DataTable.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Objects/UObject/ScriptStruct.h"

namespace
{
    // The three paths name the test types that TestDeclarations registers, and every test looks
    // those types up by these same strings.
    constexpr const char* CredentialsPath = "/Script/KivLibraryTest.LibCredentials";
    constexpr const char* ProfilePath = "/Script/KivLibraryTest.LibProfile";
    constexpr const char* ServicePath = "/Script/KivLibraryTest.LibService";

    // A secret two structs deep, beside a top-level one.
    FReflectionDeclarations TestDeclarations()
    {
        // Each member entry is a type, a name and default text. LibProfile's Login field has the
        // FLibCredentials type, so ApiKey sits two structs below LibService, at
        // Profile.Login.ApiKey.
        FReflectionDeclarations Decls;
        Decls.Structs = {
            {CredentialsPath, "", {{"FString", "User", "ann"}, {"FString", "ApiKey", "k-123"}}},
            {ProfilePath, "", {{"FString", "Name", "p"}, {"FLibCredentials", "Login"}}},
        };
        // LibService derives from Object and has exactly three fields: a plain one, one with a
        // secret-looking name at the top, and the nested profile. The property counts of 3 below
        // depend on this.
        Decls.Classes = {
            {ServicePath,
             "/Script/CoreUObject.Object",
             CLASS_None,
             {{"FString", "Endpoint", "https://a"}, {"FString", "Password", "pw"}, {"FLibProfile", "Profile"}}},
        };
        return Decls;
    }

    // The global registration object is handed TestDeclarations, so the tests below can find these
    // types by path through FindObject.
    StandIn::Reflection::FDeclarationRegistration GTestTypes(&TestDeclarations);

    // Scans the records in order and returns the first whose "name" field matches, or null when
    // none does. Tests use the null result with EXPECT_FALSE to prove that a property was left
    // out. Every entry must be an object.
    TSharedPtr<FJsonObject> Find(const FJsonArray& Records, const FString& Name)
    {
        for (const TSharedPtr<FJsonValue>& Value : Records)
        {
            if (Value->AsObject()->GetStringField("name") == Name)
            {
                return Value->AsObject();
            }
        }
        return nullptr;
    }

    // Writes Text into the named property in the same text syntax the snapshot later reads back.
    // ASSERT_TRUE inside a void helper only returns from the helper, so the calling test carries
    // on after a failure here.
    void Set(UObject* Object, const char* Name, const FString& Text)
    {
        const FProperty* Property = Object->GetClass()->FindPropertyByName(Name);
        ASSERT_TRUE(Property);
        ASSERT_TRUE(Property->ImportText_InContainer(Text.c_str(), Object, Object, 0));
    }
}

using KivlaneLibrarySnapshot = FBridgeTest;

TEST_F(KivlaneLibrarySnapshot, SecretNamesAndNestedFieldsAreRedacted)
{
    // A secret word counts anywhere in a name and in any letter case, for example a prefix with an
    // underscore or a trailing digit.
    for (const char* Name : {"Password", "ApiKeyValue", "MyBearerThing", "db_PASSWD", "LicenseKey2"})
    {
        EXPECT_TRUE(KIVEditor::IsSecretLookingName(Name)) << Name;
    }
    // These are near misses: "Pass" and "KeyCount" are not flagged, and neither is the bare word
    // "Token".
    for (const char* Name : {"Health", "Pass", "KeyCount", "Token"})
    {
        EXPECT_FALSE(KIVEditor::IsSecretLookingName(Name)) << Name;
    }
    struct FCase
    {
        const char* Text;
        const char* Redacted;
    };
    // The cases are: an escaped quote inside a secret value is swallowed with the whole value; a
    // secret whose value is a parenthesised struct is replaced whole, once for each occurrence;
    // "Password=1" inside a quoted string stays, while the real field's unquoted value becomes the
    // quoted marker; text with no struct syntax passes unchanged; non-secret structs pass
    // unchanged.
    const FCase Cases[] = {
        {"(Name=\"p\",Login=(User=\"ann\",ApiKey=\"k\\\"1\"))", "(Name=\"p\",Login=(User=\"ann\",ApiKey=\"[redacted]\"))"},
        {"((Secret=(A=1,B=2)),(Secret=3))", "((Secret=\"[redacted]\"),(Secret=\"[redacted]\"))"},
        {"(Note=\"Password=1\", Password=x)", "(Note=\"Password=1\", Password=\"[redacted]\")"},
        {"PasswordHint", "PasswordHint"},
        {"(X=1.0,Y=2.0)", "(X=1.0,Y=2.0)"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(KIVEditor::RedactSecretFields(Case.Text), Case.Redacted) << Case.Text;
    }
}

TEST_F(KivlaneLibrarySnapshot, PropertyListKeepsOnlyDifferencesAndHidesSecrets)
{
    UClass* Service = FindObject<UClass>(nullptr, ServicePath);
    ASSERT_TRUE(Service);
    // The fresh object starts from the class's declared defaults, and only Password and Profile
    // are then changed.
    UObject* Object = NewObject<UObject>(GetTransientPackage(), Service);
    Set(Object, "Password", "changed");
    Set(Object, "Profile", "(Name=\"q\",Login=(User=\"bob\",ApiKey=\"live-key\"))");

    int32 Omitted = 0;
    // The class default object is the baseline, so only properties that differ from it are kept
    // and Omitted counts the rest. Of the 3 fields, 2 were changed, which makes Omitted 1.
    const FJsonArray Records = KIVEditor::PropertiesToJson(Service, Object, Service->GetDefaultObject(), &Omitted);
    EXPECT_EQ(Omitted, 1) << "Endpoint kept its default";
    EXPECT_FALSE(Find(Records, "Endpoint"));
    const TSharedPtr<FJsonObject> Password = Find(Records, "Password");
    ASSERT_TRUE(Password);
    // A secret-named property is marked redacted, and its value text is emptied rather than
    // masked.
    EXPECT_TRUE(Password->GetBoolField("redacted"));
    EXPECT_EQ(Password->GetStringField("default"), "");
    const TSharedPtr<FJsonObject> Profile = Find(Records, "Profile");
    ASSERT_TRUE(Profile);
    // Profile's own name is not secret, so it is not flagged. Its nested ApiKey is still scrubbed
    // inside the text, while the non-secret User value survives.
    EXPECT_FALSE(Profile->GetBoolField("redacted"));
    EXPECT_EQ(Profile->GetStringField("default").find("live-key"), FString::npos) << Profile->GetStringField("default");
    EXPECT_NE(Profile->GetStringField("default").find("User=\"bob\""), FString::npos) << Profile->GetStringField("default");

    // Without defaults everything is listed; without data nothing is read.
    EXPECT_EQ(KIVEditor::PropertiesToJson(Service, Object, nullptr, nullptr).size(), 3u);
    // With neither an object nor defaults, all three fields are listed as a schema, with empty
    // default text and no truncation.
    const FJsonArray Schema = KIVEditor::PropertiesToJson(Service, nullptr, nullptr, nullptr);
    ASSERT_EQ(Schema.size(), 3u);
    EXPECT_EQ(Find(Schema, "Endpoint")->GetStringField("default"), "");
    EXPECT_FALSE(Find(Schema, "Endpoint")->GetBoolField("truncated"));

    // A struct property whose struct pointer is null counts as a type that is not loaded, and so
    // does a null property.
    const FStructProperty Missing(FName("Ghost"), CPF_Edit, static_cast<UScriptStruct*>(nullptr));
    EXPECT_FALSE(KIVEditor::IsPropertyTypeLoaded(&Missing));
    EXPECT_FALSE(KIVEditor::IsPropertyTypeLoaded(nullptr));
}

TEST_F(KivlaneLibrarySnapshot, DataTableRowsAreRedactedAtAnyDepth)
{
    UScriptStruct* Profile = FindObject<UScriptStruct>(nullptr, ProfilePath);
    ASSERT_TRUE(Profile);
    // The table lives in a package under /Game/Lib, so the snapshot can address it by the object
    // path "/Game/Lib/DT_Profiles.DT_Profiles".
    UDataTable* Table = NewObject<UDataTable>(CreatePackage("/Game/Lib/DT_Profiles"), FName("DT_Profiles"));
    Table->RowStruct = Profile;
    // The row buffer is sized to LibProfile and initialised, so its nested fields take their
    // declared defaults "ann" and "k-123" before the row is added. The local buffer is destroyed
    // afterwards.
    TArray<uint8> Row(static_cast<size_t>(Profile->GetStructureSize()));
    Profile->InitializeStruct(Row.data());
    Table->AddRow("First", Row.data());
    Profile->DestroyStruct(Row.data());

    const TSharedPtr<FJsonObject> Snapshot =
        KIVEditor::ParseJsonObject(KIVEditor::BuildLibraryAssetSnapshot("/Game/Lib/DT_Profiles.DT_Profiles"));
    ASSERT_TRUE(Snapshot);
    // Data tables are reported with their own coverage label and with the row struct's path.
    EXPECT_EQ(Snapshot->GetStringField("coverage"), "datatable_rows_schema");
    EXPECT_EQ(Snapshot->GetStringField("rowStruct"), ProfilePath);
    const FString Rows = Snapshot->GetStringField("rowsJson");
    // The nested default key must be gone from the rows text, the marker must stand in its place,
    // and the non-secret user name must remain.
    EXPECT_EQ(Rows.find("k-123"), FString::npos) << Rows;
    EXPECT_NE(Rows.find("[redacted]"), FString::npos) << Rows;
    EXPECT_NE(Rows.find("ann"), FString::npos) << Rows;
    // The two properties match the count of LibProfile's declared fields, Name and Login.
    EXPECT_EQ(Snapshot->GetArrayField("properties").size(), 2u);
}

TEST_F(KivlaneLibrarySnapshot, BlueprintGraphsVariablesAndPinDefaults)
{
    // The Blueprint's parent is Actor. Both string variables get default text, and the Blueprint
    // is compiled before any graph nodes are added.
    UBlueprint* Blueprint = FKismetEditorUtilities::CreateBlueprint(AActor::StaticClass(), CreatePackage("/Game/Lib/BP_Gate"),
                                                                    FName("BP_Gate"), BPTYPE_Normal);
    ASSERT_TRUE(Blueprint);
    FEdGraphPinType Text;
    Text.PinCategory = UEdGraphSchema_K2::PC_String;
    ASSERT_TRUE(FBlueprintEditorUtils::AddMemberVariable(Blueprint, "AdminPassword", Text, "hunter2"));
    ASSERT_TRUE(FBlueprintEditorUtils::AddMemberVariable(Blueprint, "Greeting", Text, "hello"));
    FKismetEditorUtilities::CompileBlueprint(Blueprint);

    UEdGraph* Graph = Blueprint->UbergraphPages.front();
    // Each call builds one branch node through the graph's node creator and finalises it before
    // returning the node.
    auto AddBranch = [Graph] {
        FGraphNodeCreator<UK2Node_IfThenElse> Creator(*Graph);
        UK2Node_IfThenElse* Node = Creator.MakeNode(false);
        Creator.Finalize();
        return Node;
    };
    UK2Node_IfThenElse* First = AddBranch();
    UK2Node_IfThenElse* Second = AddBranch();
    // A single wire runs from the first branch's then pin to the second branch's exec pin. The
    // snapshot counts it at both ends, which gives linkEndpointCount 2.
    First->GetThenPin()->MakeLinkTo(Second->GetExecPin());
    // The extra input pins carry defaults to redact: one pin with a secret-looking name, and one
    // with struct text that holds a nested Password.
    First->CreatePin(EGPD_Input, UEdGraphSchema_K2::PC_String, "AuthToken")->DefaultValue = "tok-1";
    First->CreatePin(EGPD_Input, UEdGraphSchema_K2::PC_String, "Settings")->DefaultValue = "(Name=\"n\",Password=\"pw\")";

    // The snapshot goes through the UKivlaneSkills entry point, and the raw text is kept so that
    // it can be searched directly below.
    const FString Text0 = UKivlaneSkills::LibraryAssetSnapshot("/Game/Lib/BP_Gate.BP_Gate");
    const TSharedPtr<FJsonObject> Snapshot = KIVEditor::ParseJsonObject(Text0);
    ASSERT_TRUE(Snapshot) << Text0;
    EXPECT_EQ(Snapshot->GetNumberField("schema"), 2);
    EXPECT_FALSE(Snapshot->GetBoolField("runtimeVerified"));
    EXPECT_EQ(Snapshot->GetStringField("coverage"), "blueprint_graphs_refs_variables_components_defaults_signatures");
    // Declared variable defaults are redacted by the variable's name, while the non-secret
    // Greeting keeps "hello".
    EXPECT_EQ(Find(Snapshot->GetArrayField("variables"), "AdminPassword")->GetStringField("declaredDefault"), "[redacted]");
    EXPECT_EQ(Find(Snapshot->GetArrayField("variables"), "Greeting")->GetStringField("declaredDefault"), "hello");
    const TSharedPtr<FJsonObject> Property = Find(Snapshot->GetArrayField("properties"), "AdminPassword");
    ASSERT_TRUE(Property) << "a variable new in this Blueprint is listed even at its default";
    EXPECT_TRUE(Property->GetBoolField("redacted"));
    EXPECT_EQ(Property->GetStringField("default"), "");
    EXPECT_EQ(Snapshot->GetNumberField("linkEndpointCount"), 2) << "one wire counts at both ends";
    // None of the three secret values may appear anywhere in the serialised text. The nested one
    // is searched with JSON-escaped quotes because the pin default sits inside a JSON string.
    EXPECT_EQ(Text0.find("hunter2"), FString::npos);
    EXPECT_EQ(Text0.find("tok-1"), FString::npos);
    EXPECT_EQ(Text0.find("\\\"pw\\\""), FString::npos);
    EXPECT_NE(Text0.find("\"[redacted]\""), FString::npos);
}

TEST_F(KivlaneLibrarySnapshot, RefusedPathsAndEmptyTags)
{
    // A path without a leading slash is refused before any load. The exact text shows the
    // pretty-printed form with CRLF line ends and tabs, and schema and runtimeVerified are still
    // present next to the error.
    EXPECT_EQ(KIVEditor::BuildLibraryAssetSnapshot("Game/NoSlash"),
              "{\r\n\t\"schema\": 2,\r\n\t\"runtimeVerified\": false,\r\n\t\"error\": \"Expected a package path\"\r\n}");
    // A well-formed path to an asset that does not exist gets the load-failure error instead.
    const TSharedPtr<FJsonObject> Missing = KIVEditor::ParseJsonObject(KIVEditor::BuildLibraryAssetSnapshot("/Game/Nope/X.X"));
    ASSERT_TRUE(Missing);
    EXPECT_EQ(Missing->GetStringField("error"), "Asset failed to load; inspect missing class/plugin dependencies");
    // The tag query answers an empty object both for a refused path and for a missing asset.
    EXPECT_EQ(UKivlaneSkills::LibraryAssetTags("Game/NoSlash"), "{}");
    EXPECT_EQ(UKivlaneSkills::LibraryAssetTags("/Game/Nope/X.X"), "{}");
}
