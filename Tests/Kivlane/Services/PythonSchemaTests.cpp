// The schema service: documents made from discovery records, and the example catalogue.
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Logging/LogCapture.h"
#include "Core/ServiceContext.h"
#include "PythonAPI/PythonSchemaService.h"

#include <gtest/gtest.h>

namespace
{
    // Every function is named "f", so each expected signature begins with "f"; Parameters and
    // ParamTypes need not have the same length.
    KIV::FPythonFunctionInfo Function(const char* Signature, TArray<FString> Parameters, TArray<FString> Types, const char* Return)
    {
        KIV::FPythonFunctionInfo Info;
        Info.Name = "f";
        Info.Signature = Signature;
        Info.Parameters = std::move(Parameters);
        Info.ParamTypes = std::move(Types);
        Info.ReturnType = Return;
        return Info;
    }
}

TEST(PythonSchema, SignaturesAndDocuments)
{
    KIV::FPythonSchemaService Schema(MakeShared<FServiceContext>());
    struct FCase
    {
        KIV::FPythonFunctionInfo Info;
        const char* Expected;
    };
    // A non-empty Signature is used as given after the name. Otherwise types pair with parameters
    // by index, and a parameter with no type, like b, gets no annotation. A return type of "ANY"
    // or empty gets no arrow, while "Any" as a parameter type is still written out.
    const FCase Cases[] = {
        {Function("(a) -> int", {"x"}, {"str"}, "int"), "f(a) -> int"},
        {Function("", {"a", "b"}, {"int"}, "ANY"), "f(a: int, b)"},
        {Function("", {"a"}, {"Any"}, "str"), "f(a: Any) -> str"},
        {Function("", {}, {}, ""), "f()"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Schema.GenerateFunctionSignature(Case.Info).GetValue(), Case.Expected);
    }

    KIV::FPythonClassInfo Empty;
    Empty.Name = "A";
    // The class schema always has these six fields in this order, with empty arrays when there are
    // no methods or properties.
    EXPECT_EQ(Json::WriteCondensed(Json::ParseObject(Schema.GenerateClassSchema(Empty).GetValue())),
              "{\"type\":\"object\",\"name\":\"A\",\"full_path\":\"\",\"description\":\"\",\"methods\":[],\"properties\":[]}");

    KIV::FPythonModuleInfo Module;
    Module.ModuleName = "unreal";
    Module.TotalMembers = 3;
    Module.Constants = {"C"};
    // Constants are left out of the document and total_members is copied from the record, not
    // counted.
    EXPECT_EQ(Json::WriteCondensed(Json::ParseObject(Schema.GenerateAPIDocumentation(Module, false).GetValue())),
              "{\"module\":\"unreal\",\"total_members\":3,\"classes\":[],\"functions\":[]}");
    const TSharedPtr<FJsonObject> WithExamples = Json::ParseObject(Schema.GenerateAPIDocumentation(Module, true).GetValue());
    // With examples requested, all four catalogue scripts are included, and an entry without tags
    // carries no tags field.
    ASSERT_EQ(WithExamples->GetArrayField("examples").size(), 4u);
    EXPECT_FALSE(WithExamples->GetArrayField("examples")[0]->AsObject()->HasField("tags"));

    // "List", "Dict" and "STR" match regardless of case, while a parameterised type such as
    // list[int] and an empty name both fall back to "any".
    for (const auto& [Python, JsonType] : {std::pair{"List", "array"}, {"Dict", "object"}, {"STR", "string"},
                                           {"list[int]", "any"}, {"", "any"}})
    {
        EXPECT_EQ(KIV::FPythonSchemaService::ConvertPythonTypeToJsonType(Python), JsonType) << Python;
    }
}

TEST(PythonSchema, TheCatalogueIsFilledOnceAndFilteredByCategory)
{
    FLogCapture Log;
    KIV::FPythonSchemaService Schema(MakeShared<FServiceContext>());
    // The catalogue fills on first use, before Initialize. The category filter ignores case, an
    // unknown category gives an empty list, and an empty category returns all four.
    EXPECT_EQ(Schema.GetExampleScripts("asset management").GetValue().size(), 2u);
    EXPECT_EQ(Schema.GetExampleScripts("Discovery").GetValue()[0].Title, "List All Level Actors");
    EXPECT_TRUE(Schema.GetExampleScripts("Audio").GetValue().empty());
    EXPECT_EQ(Schema.GetExampleScripts("").GetValue().size(), 4u);
    // Initialize after a lookup still logs a count of 4, so the catalogue holds the four scripts
    // once rather than twice.
    Schema.Initialize();
    EXPECT_EQ(Log.Count("[PythonSchemaService] Initialized 4 Python example scripts", "LogKIV"), 1);
    const TResult<TArray<KIV::FPythonExampleScript>> All = Schema.GetExampleScripts("");
    for (const KIV::FPythonExampleScript& Script : All.GetValue())
    {
        // Checked with rfind from position 0, so each script must begin with the import line
        // itself.
        EXPECT_EQ(Script.Code.rfind("import unreal\n", 0), 0u) << Script.Title;
    }
}
