// The five Python registry tools and the reflected functions behind them: parameter readers, the
// order of refusals before a run, the answers' JSON and the discovery tools' arguments.
#include "PythonServicesTest.h"

#include "Core/Hooks/Hooks.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/Str.h"
#include "Core/ToolRegistry.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/World/World.h"
#include "Python/PythonHooks.h"
#include "Tools/PythonToolFunctions.h"
#include "Tools/PythonToolParams.h"

namespace
{
    // Builds a tool parameter map from name and value pairs.
    FToolParameterMap Params(std::initializer_list<std::pair<const FString, FString>> Values) { return FToolParameterMap(Values); }

    // A reply that is not a JSON object fails the test but returns an empty object, so the field
    // reads that follow need no null check.
    TSharedPtr<FJsonObject> Parsed(const FString& Answer)
    {
        TSharedPtr<FJsonObject> Object = Json::ParseObject(Answer);
        EXPECT_NE(Object, nullptr) << Answer;
        return Object ? Object : MakeShared<FJsonObject>();
    }

    // Gives the reply's error_code, or an empty string when the reply has none.
    FString Code(const FString& Answer)
    {
        FString Text;
        Parsed(Answer)->TryGetStringField("error_code", Text);
        return Text;
    }
}

TEST(PythonToolParams, TextsListsAndBooleansAreReadAsTheToolsDocumentThem)
{
    // Names are looked up ignoring case, so "Code" is found as "code". Keys inside the ParamsJson
    // object are read as if they were top-level parameters.
    const FToolParameterMap Map = Params({{"Code", "a"}, {"ParamsJson", "{\"extra\": \"b\", \"names\": [\" x \", \"\", 3]}"}});
    EXPECT_EQ(KIV::GetToolParam(Map, "code"), "a");
    EXPECT_EQ(KIV::GetToolParam(Map, "extra"), "b");
    EXPECT_EQ(KIV::GetToolParam(Map, "missing"), "");
    EXPECT_EQ(KIV::GetToolParamOr(Map, "missing", "d"), "d");
    // JSON list items are trimmed, empty items are dropped and numbers become text, so [" x ", "",
    // 3] reads as x and 3.
    EXPECT_EQ(KIV::GetToolListParam(Map, "names"), (TArray<FString>{"x", "3"}));

    struct FBoolCase
    {
        const char* Text;
        bool bExpected;
    };
    // Only "true" in any case and "1" read as true, so "yes" is false; an empty value falls back
    // to the default, here true.
    for (const FBoolCase& Case : {FBoolCase{"TRUE", true}, {"1", true}, {"yes", false}, {"0", false}, {"", true}})
    {
        EXPECT_EQ(KIV::GetToolBoolParam(Params({{"flag", Case.Text}}), "flag", true), Case.bExpected) << Case.Text;
    }
    // Text that is present but not a number gives 0, not the default; leading digits are read, so
    // "12x" gives 12; only a missing name gives the default.
    EXPECT_EQ(KIV::GetToolIntParam(Params({{"n", "abc"}}), "n", 100), 0);
    EXPECT_EQ(KIV::GetToolIntParam(Params({{"n", "12x"}}), "n", 100), 12);
    EXPECT_EQ(KIV::GetToolIntParam(Params({}), "n", 100), 100);

    struct FListCase
    {
        const char* Text;
        TArray<FString> Expected;
    };
    // Text is read either as a JSON array or as a comma-separated list, with items trimmed and
    // empty ones dropped; text that starts with "[" but is not valid JSON falls back to comma
    // splitting, keeping "[not json" as one item.
    const FListCase Lists[] = {
        {"unreal.A, unreal.B", {"unreal.A", "unreal.B"}},
        {" [\"unreal.A\", \" unreal.B \"] ", {"unreal.A", "unreal.B"}},
        {"[\"\"]", {}},
        {"[not json, b", {"[not json", "b"}},
        {" , ,", {}},
    };
    for (const FListCase& Case : Lists)
    {
        EXPECT_EQ(KIV::GetToolListParam(Params({{"class_name", Case.Text}}), "class_name"), Case.Expected) << Case.Text;
    }
}

TEST(PythonToolParams, LevelEditingCodeIsRecognised)
{
    EXPECT_TRUE(KIV::IsWorldMutatingPython("s = unreal.get_editor_subsystem(unreal.EditorActorSubsystem)"));
    // The names are matched regardless of case, so SPAWN_ACTOR counts.
    EXPECT_TRUE(KIV::IsWorldMutatingPython("x.SPAWN_ACTOR(a)"));
    EXPECT_FALSE(KIV::IsWorldMutatingPython("print('hello')"));
}

class FPythonToolsTest : public FPythonServicesTest
{
};

TEST_F(FPythonToolsTest, ExecutePythonCodeAnswersTheRunTruthfully)
{
    // A success reply carries success, output and a positive run_id, and has no error field.
    const TSharedPtr<FJsonObject> Logged = Parsed(KIV::ExecutePythonCodeTool(Params({{"code", "import unreal\nunreal.log('x')"}})));
    EXPECT_TRUE(Logged->GetBoolField("success"));
    EXPECT_EQ(Logged->GetStringField("output"), "x");
    EXPECT_FALSE(Logged->HasField("error"));
    EXPECT_GT(Logged->GetNumberField("run_id"), 0);

    // A failed run answers with success false plus error_code and error_message, the message
    // holding the exception text.
    const TSharedPtr<FJsonObject> Raised = Parsed(KIV::ExecutePythonCodeTool(Params({{"code", "raise KeyError('k')"}})));
    EXPECT_FALSE(Raised->GetBoolField("success"));
    EXPECT_EQ(Raised->GetStringField("error_code"), "PYTHON_RUNTIME_ERROR");
    EXPECT_TRUE(Str::Contains(Raised->GetStringField("error_message"), "KeyError: 'k'"));

    EXPECT_EQ(Code(KIV::ExecutePythonCodeTool(Params({{"code", "while True:\n    pass"}}))), "PYTHON_UNSAFE_CODE");

    // Through the registry: the required code may come inside ParamsJson.
    FToolRegistry Registry;
    FToolRegistration Registration;
    Registration.Name = "execute_python_code";
    // The code parameter is marked required here, so the registry must find it inside ParamsJson
    // to let the call through to the tool.
    Registration.Parameters = {FToolParameter("code", "", "string", true, "")};
    Registration.ExecuteFunction = &KIV::ExecutePythonCodeTool;
    Registry.RegisterTool(Registration);
    Registry.Initialize();
    const TSharedPtr<FJsonObject> Wrapped =
        Parsed(Registry.ExecuteTool("execute_python_code", Params({{"ParamsJson", "{\"code\": \"print(6*7)\"}"}})));
    EXPECT_EQ(Wrapped->GetStringField("output"), "42");
    Registry.Shutdown();
}

TEST_F(FPythonToolsTest, LevelEditingWaitsForTheLevel)
{
    UWorld* World = GEditor->GetEditorWorldContext().World();
    ASSERT_NE(World, nullptr);
    UWorldPartition* Partition = UWorldPartition::CreateOrRepairWorldPartition(World->GetWorldSettings());
    ASSERT_NE(Partition, nullptr);
    // Uninitializing the partition makes the level look as if it were still loading.
    Partition->Uninitialize();
    const FString Refused = KIV::ExecutePythonCodeTool(Params({{"code", "import unreal\nunreal.EditorActorSubsystem"}}));
    // Only code the world check treats as level editing is refused; print(1) still runs while the
    // partition is down.
    EXPECT_EQ(Code(Refused), "WORLD_NOT_READY");
    EXPECT_EQ(Parsed(Refused)->GetStringField("error_message"),
              "Blocked world-mutating Python execution: World Partition is not initialized yet. Retry in a few seconds after "
              "the level finishes loading.");
    EXPECT_TRUE(Parsed(KIV::ExecutePythonCodeTool(Params({{"code", "print(1)"}})))->GetBoolField("success"));
    Partition->Initialize();
    // Once the partition is back, code that names spawn_actor is no longer refused by the world
    // check, whatever it does when it runs.
    EXPECT_NE(Code(KIV::ExecutePythonCodeTool(Params({{"code", "spawn_actor = print\nspawn_actor(1)"}}))), "WORLD_NOT_READY");
}

// The engine's MCP server answers any local process, so protected mode must keep this tool from
// running code, as it does for kiv_python.
TEST_F(FPythonToolsTest, ProtectedModeRunsNothing)
{
    // Protected mode is switched on by the project's bridge file, and both the tool function and
    // the reflected UPythonTools function then refuse with PROTECTED_MODE.
    WriteFile(ProjectPath(".kivlane/bridge.json"), "{\"version\": 2, \"protectedMode\": true}");
    EXPECT_EQ(Code(KIV::ExecutePythonCodeTool(Params({{"code", "open('ran.txt', 'w').write('x')"}}))), "PROTECTED_MODE");
    EXPECT_EQ(Code(UPythonTools::ExecutePythonCode("print(1)")), "PROTECTED_MODE");
    // The script would have written ran.txt; the missing signals directory shows that no run was
    // even recorded.
    EXPECT_FALSE(Exists(SignalsDir())) << "no run was recorded";
}

TEST_F(FPythonToolsTest, DiscoveryToolsHonourTheirArguments)
{
    const TSharedPtr<FJsonObject> Module =
        Parsed(KIV::DiscoverPythonModuleTool(Params({{"module_name", "unreal"}, {"name_filter", "pythontools"}})));
    EXPECT_TRUE(Module->GetBoolField("success"));
    EXPECT_EQ(Json::WriteCondensed(Module), "{\"success\":true,\"module_name\":\"unreal\",\"classes\":[\"PythonTools\"],"
                                            "\"functions\":[],\"constants\":[]}");
    EXPECT_EQ(Code(KIV::DiscoverPythonModuleTool(Params({{"module_name", "math"}}))), "PYTHON_MODULE_NOT_FOUND");
    // Only the module "unreal" is found, and the name is case-sensitive: "math" and "Unreal" both
    // fail.
    EXPECT_EQ(Code(UPythonTools::DiscoverPythonModule("Unreal")), "PYTHON_MODULE_NOT_FOUND");

    const TSharedPtr<FJsonObject> One = Parsed(KIV::DiscoverPythonClassTool(Params({{"class_name", "unreal.PythonTools"}})));
    // A single lookup answers with the name without its "unreal." prefix; an unknown class gives
    // an error code and no class_name.
    EXPECT_EQ(One->GetStringField("class_name"), "PythonTools");
    EXPECT_TRUE(One->HasField("doc_string"));
    const TSharedPtr<FJsonObject> Unknown = Parsed(KIV::DiscoverPythonClassTool(Params({{"class_name", "unreal.Nope"}})));
    EXPECT_EQ(Unknown->GetStringField("error_code"), "PYTHON_CLASS_NOT_FOUND");
    EXPECT_FALSE(Unknown->HasField("class_name"));

    // A comma-separated list, a JSON array and the class_names parameter all give a batch lookup.
    // The count includes entries that were not found, and such an entry keeps the name as it was
    // given.
    for (const FToolParameterMap& Two : {Params({{"class_name", "unreal.PythonTools, unreal.Nope"}}),
                                         Params({{"class_name", "[\"unreal.PythonTools\", \"unreal.Nope\"]"}}),
                                         Params({{"class_names", "unreal.PythonTools,unreal.Nope"}})})
    {
        const TSharedPtr<FJsonObject> Batch = Parsed(KIV::DiscoverPythonClassTool(Two));
        EXPECT_TRUE(Batch->GetBoolField("success"));
        EXPECT_EQ(Batch->GetNumberField("count"), 2);
        const FJsonArray& Classes = Batch->GetArrayField("classes");
        ASSERT_EQ(Classes.size(), 2u);
        EXPECT_EQ(Classes[1]->AsObject()->GetStringField("class_name"), "unreal.Nope");
    }
    const TSharedPtr<FJsonObject> NoneFound = Parsed(KIV::DiscoverPythonClassTool(Params({{"class_name", "unreal.A,unreal.B"}})));
    // A batch in which no class is found reports failure, and text holding only separators and
    // spaces is refused as PYTHON_INVALID_PARAMS.
    EXPECT_FALSE(NoneFound->GetBoolField("success")) << "nothing found is no success";
    EXPECT_EQ(Code(KIV::DiscoverPythonClassTool(Params({{"class_name", " , "}}))), "PYTHON_INVALID_PARAMS");

    const TSharedPtr<FJsonObject> Function =
        Parsed(KIV::DiscoverPythonFunctionTool(Params({{"function_name", ""}, {"function_path", "unreal.log_warning"}})));
    EXPECT_EQ(Function->GetStringField("function_name"), "log_warning");
    EXPECT_TRUE(Parsed(KIV::ListPythonSubsystemsTool(Params({})))->GetBoolField("success"));
}
