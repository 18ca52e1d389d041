#include "AssetToolTest.h"

#include "Assets/KIVPinTypeJson.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/EdGraph/EdGraphPinType.h"
#include "Graph/K2/EdGraphSchema_K2.h"

namespace
{
    const char* const Unsupported = "Unsupported pin category; use bool/byte/int/int64/float/double/name/string/text/"
                                    "struct/object/softobject/class/softclass/interface";
    const char* const ClassRequired = "Object/class/interface category requires a compatible class subtype path";

    TSharedPtr<FJsonObject> Spec(const FString& Json)
    {
        return KIVEditor::ParseJsonObject(Json);
    }
}

using FKivlanePinTypeJson = FAssetToolTest;

TEST_F(FKivlanePinTypeJson, ReaderMessages)
{
    const struct
    {
        const char* Json;
        const char* Message;
    } Cases[] = {
        {R"({})", Unsupported},
        {R"({"category": "exec"})", Unsupported},
        {R"({"category": "int", "subtype": "/Script/Nowhere.Nothing"})", "Subtype asset/class not found"},
        {R"({"category": "struct"})", "Struct category requires a UScriptStruct subtype path"},
        {R"({"category": "struct", "subtype": "/Script/Engine.Blueprint"})", "Struct category requires a UScriptStruct subtype path"},
        {R"({"category": "byte", "subtype": "/Script/CoreUObject.Vector"})", "Byte subtype must be an enum"},
        {R"({"category": "object"})", ClassRequired},
        {R"({"category": "interface", "subtype": "/Script/Engine.Blueprint"})", ClassRequired},
        {R"({"category": "int", "subtype": "/Script/Engine.Blueprint"})", "Primitive category does not take a subtype"},
        {R"({"category": "int", "container": "map"})", "Map requires valueType"},
        {R"({"category": "int", "container": "map", "valueType": {"category": "nope"}})", Unsupported},
        {R"({"category": "int", "container": "map", "valueType": {"category": "int", "container": "array"}})",
         "Nested containers are not supported by Unreal pin types"},
        {R"({"category": "int", "container": "list"})", "Unknown container"},
    };
    for (const auto& Case : Cases)
    {
        FEdGraphPinType Type;
        FString Message;
        EXPECT_FALSE(KIVEditor::ParsePinType(Spec(Case.Json), Type, Message)) << Case.Json;
        EXPECT_EQ(Message, Case.Message) << Case.Json;
    }
}

TEST_F(FKivlanePinTypeJson, CategoryWordsAndWriterRoundTrip)
{
    const struct
    {
        const char* Json;
        const char* Written;
    } Cases[] = {
        {R"({"category": "float"})", R"({"category":"real","subcategory":"float","subtype":"","container":"single"})"},
        {R"({"category": "Double"})", R"({"category":"real","subcategory":"double","subtype":"","container":"single"})"},
        {R"({"category": "real", "container": "ARRAY"})", R"({"category":"real","subcategory":"double","subtype":"","container":"array"})"},
        {R"({"category": "byte"})", R"({"category":"byte","subcategory":"","subtype":"","container":"single"})"},
        {R"({"category": "text", "container": "set"})", R"({"category":"text","subcategory":"","subtype":"","container":"set"})"},
        {R"({"category": "struct", "subtype": "/Script/CoreUObject.Vector"})",
         R"({"category":"struct","subcategory":"","subtype":"/Script/CoreUObject.Vector","container":"single"})"},
        {R"({"category": "name", "container": "map", "valueType": {"category": "softclass", "subtype": "/Script/Engine.Blueprint"}})",
         R"({"category":"name","subcategory":"","subtype":"","container":"map","valueType":{"category":"softclass","subcategory":"","subtype":"/Script/Engine.Blueprint","container":"single"}})"},
    };
    for (const auto& Case : Cases)
    {
        FEdGraphPinType Type;
        FString Message;
        ASSERT_TRUE(KIVEditor::ParsePinType(Spec(Case.Json), Type, Message)) << Case.Json << ": " << Message;
        const TSharedPtr<FJsonObject> Written = KIVEditor::PinTypeToJson(Type);
        EXPECT_EQ(KIVEditor::JsonToString(Written, false), Case.Written) << Case.Json;
        // The writer's output reads back to the same type, except that "real" reads as double.
        FEdGraphPinType Again;
        ASSERT_TRUE(KIVEditor::ParsePinType(Written, Again, Message)) << Message;
        if (Type.PinSubCategory != UEdGraphSchema_K2::PSC_Float)
        {
            EXPECT_EQ(Again, Type) << Case.Json;
        }
    }
}
