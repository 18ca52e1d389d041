// The tool registry: queue-then-initialise, the checks of ExecuteTool with their exact answers, the
// disabled set in KIV.ini, refresh, and the reflected description records.
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Logging/LogCapture.h"
#include "Core/ToolRegistry.h"
#include "Objects/Reflection/JsonObjectConverter.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/ScriptStruct.h"
#include "ServicesTestFixture.h"

namespace
{
    FToolRegistration Registration(const FString& Name, TArray<FToolParameter> Parameters = {},
                                   FToolExecuteFunction Execute = [](const FToolParameterMap&) { return FString("{\"success\": true}"); })
    {
        FToolRegistration Out;
        Out.Name = Name;
        Out.Description = Name + " does things.";
        Out.Category = "Test";
        Out.Parameters = std::move(Parameters);
        Out.ExecuteFunction = std::move(Execute);
        return Out;
    }

    // The registry's own failure text, pretty-written as the engine writes it.
    FString Failure(const FString& Error, const char* Code = nullptr)
    {
        FString Text = "{\r\n\t\"success\": false,\r\n\t\"error\": \"" + Error + "\"";
        if (Code)
        {
            Text += ",\r\n\t\"error_code\": \"" + FString(Code) + "\"";
        }
        return Text + "\r\n}";
    }

    class FToolRegistryTest : public FServicesTest
    {
    protected:
        void SetUp() override
        {
            FServicesTest::SetUp();
            Registry.RegisterTool(Registration("capture_image", {FToolParameter("source", "", "string", false, "")},
                                               [](const FToolParameterMap& Params) {
                                                   const auto Source = Params.find("SOURCE");
                                                   return FString("{\"success\": true, \"source\": \"") +
                                                          (Source == Params.end() ? "" : Source->second) + "\"}";
                                               }));
            Registry.RegisterTool(Registration("execute_python_code", {FToolParameter("code", "", "string", true, "")}));
            Registry.RegisterTool(Registration("unbound", {}, nullptr));
        }

        FString ConfigPath() const { return ProjectPath("Saved/Config/KIV.ini"); }

        FToolRegistry Registry;
    };
}

TEST_F(FToolRegistryTest, QueuesUntilInitializedThenAddsInArrivalOrder)
{
    EXPECT_FALSE(Registry.IsInitialized());
    EXPECT_TRUE(Registry.GetAllTools().empty());
    Registry.Initialize();
    ASSERT_EQ(Registry.GetAllTools().size(), 3u);
    EXPECT_EQ(Registry.GetAllTools()[0].Name, "capture_image");
    EXPECT_EQ(Registry.GetAllTools()[2].Name, "unbound");
    EXPECT_TRUE(Registry.GetAllTools()[0].Examples.empty());

    FLogCapture Log;
    Registry.Initialize();
    EXPECT_TRUE(Log.Contains("Tool Registry already initialized with 3 tools"));
    EXPECT_EQ(Registry.GetAllTools().size(), 3u);

    // After initialisation a registration is added at once; a name taken in other letter case is not.
    Registry.RegisterTool(Registration("late_tool"));
    Registry.RegisterTool(Registration("CAPTURE_IMAGE"));
    EXPECT_TRUE(Log.Contains("Tool 'CAPTURE_IMAGE' already registered, skipping"));
    ASSERT_EQ(Registry.GetAllTools().size(), 4u);
    EXPECT_NE(Registry.FindTool("Late_Tool"), nullptr);
}

TEST_F(FToolRegistryTest, ExecuteToolChecksInOrder)
{
    WriteFile(ConfigPath(), "[KIV.Tools]\nDisabledTools=Ghost_Tool\n");
    Registry.Initialize();
    struct FCase
    {
        const char* Tool;
        FToolParameterMap Params;
        FString Expected;
    };
    const FCase Cases[] = {
        // The disabled test comes first, so a disabled name no tool has is "disabled", not "not found".
        {"ghost_tool", {}, Failure("Tool 'ghost_tool' is disabled", "TOOL_DISABLED")},
        {"missing", {}, Failure("Tool 'missing' not found")},
        {"execute_python_code", {}, Failure("Missing required parameter: code")},
        {"execute_python_code", {{"ParamsJson", "{not json"}}, Failure("Missing required parameter: code")},
        {"execute_python_code", {{"ParamsJson", "{\"other\": 1}"}}, Failure("Missing required parameter: code")},
        // Present with an empty value, or only inside ParamsJson, passes.
        {"execute_python_code", {{"CODE", ""}}, "{\"success\": true}"},
        {"execute_python_code", {{"paramsjson", "{\"code\": \"print(1)\"}"}}, "{\"success\": true}"},
        {"unbound", {}, Failure("Tool 'unbound' has no execute function")},
        {"CAPTURE_IMAGE", {{"Source", "game"}}, "{\"success\": true, \"source\": \"game\"}"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Registry.ExecuteTool(Case.Tool, Case.Params), Case.Expected) << Case.Tool;
    }
}

TEST_F(FToolRegistryTest, DisabledSetLoadsTrimmedNamesAndSavesOnlyItsKey)
{
    WriteFile(ConfigPath(), "[Other]\nKeep=1\n\n[KIV.Tools]\nDisabledTools= capture_image ,, Execute_Python_Code \n");
    Registry.Initialize();
    EXPECT_EQ(Registry.GetDisabledTools().size(), 2u);
    EXPECT_FALSE(Registry.IsToolEnabled("CAPTURE_IMAGE"));
    EXPECT_FALSE(Registry.IsToolEnabled("execute_python_code"));
    EXPECT_EQ(Registry.GetEnabledTools().size(), 1u);

    TArray<std::pair<FString, bool>> Broadcasts;
    Registry.OnToolEnabledChanged.AddLambda([&](const FString& Name, bool bEnabled) { Broadcasts.push_back({Name, bEnabled}); });
    Registry.SetToolEnabled("capture_image", true);
    Registry.SetToolEnabled("capture_image", true);
    Registry.SetToolEnabled("no_such_tool", false);
    EXPECT_EQ(Broadcasts, (TArray<std::pair<FString, bool>>{{"capture_image", true}, {"no_such_tool", false}}));

    // Other sections survive; the file stays UTF-8 even with a non-ASCII name.
    Registry.SetDisabledToolsAndSave({"outil_désactivé"});
    const FString Text = ReadFile(ConfigPath());
    EXPECT_NE(Text.find("[Other]"), FString::npos) << Text;
    EXPECT_NE(Text.find("Keep=1"), FString::npos) << Text;
    EXPECT_NE(Text.find("DisabledTools=outil_désactivé"), FString::npos) << Text;

    FToolRegistry Reloaded;
    Reloaded.Initialize();
    EXPECT_EQ(Reloaded.GetDisabledTools().size(), 1u);
    EXPECT_FALSE(Reloaded.IsToolEnabled("OUTIL_désactivé"));
}

TEST_F(FToolRegistryTest, EmptyDisabledSetRoundTrips)
{
    Registry.Initialize();
    Registry.SetDisabledToolsAndSave({});
    FToolRegistry Reloaded;
    FLogCapture Log;
    Reloaded.Initialize();
    EXPECT_TRUE(Log.Contains("Total disabled tools loaded: 0"));
    EXPECT_FALSE(Log.Contains("No disabled tools found in config"));
}

TEST_F(FToolRegistryTest, RefreshAndRestartKeepEveryTool)
{
    Registry.Initialize();
    Registry.RegisterTool(Registration("late_tool"));
    Registry.Refresh();
    EXPECT_TRUE(Registry.IsInitialized());
    EXPECT_EQ(Registry.GetAllTools().size(), 4u);

    Registry.Shutdown();
    Registry.Shutdown();
    EXPECT_FALSE(Registry.IsInitialized());
    EXPECT_TRUE(Registry.GetAllTools().empty());
    Registry.Initialize();
    EXPECT_EQ(Registry.GetAllTools().size(), 4u);
}

TEST_F(FToolRegistryTest, CategoriesAndParameterRecords)
{
    Registry.Initialize();
    EXPECT_EQ(Registry.GetToolsByCategory("test").size(), 3u);
    EXPECT_TRUE(Registry.GetToolsByCategory("Python").empty());

    EXPECT_EQ(FToolParameter("a", "", "Array", false, "").ArrayItemType, "string");
    EXPECT_EQ(FToolParameter("a", "", "string", false, "").ArrayItemType, "");
    EXPECT_EQ(FToolParameter("a", "", "string", false, "", "number").ArrayItemType, "number");
}

TEST(FToolRecordsTest, DescriptionRecordsAreReflectedWithTheirValues)
{
    // Reflection sees every member in declaration order at its real place: the JSON written from a
    // record holds the values the record holds, nested parameters included.
    FToolMetadata Tool;
    Tool.Name = "capture_image";
    Tool.Category = "Vision";
    Tool.Examples = {"capture_image()"};
    Tool.Parameters = {FToolParameter("tags", "Tags", "array", true, "[]")};
    Tool.Parameters[0].AllowedValues = {"a", "b"};
    Tool.bEditorTestingOnly = true;
    const TSharedPtr<FJsonObject> Json = FJsonObjectConverter::UStructToJsonObject(FToolMetadata::StaticStruct(), &Tool);
    ASSERT_TRUE(Json);
    EXPECT_EQ(Json::WriteCondensed(Json),
              "{\"Name\":\"capture_image\",\"Description\":\"\",\"Category\":\"Vision\",\"Examples\":[\"capture_image()\"],"
              "\"Parameters\":[{\"Name\":\"tags\",\"Description\":\"Tags\",\"Type\":\"array\",\"bRequired\":true,"
              "\"DefaultValue\":\"[]\",\"AllowedValues\":[\"a\",\"b\"],\"ArrayItemType\":\"string\"}],"
              "\"bInternalOnly\":false,\"bEditorTestingOnly\":true}");

    EXPECT_EQ(FindObject<UScriptStruct>(nullptr, "/Script/KivlaneServices.ToolParameter"), FToolParameter::StaticStruct());
    EXPECT_EQ(FToolParameter::StaticStruct()->GetMetaData("ToolTip"), "Metadata for a single tool parameter");
    EXPECT_EQ(FToolMetadata::StaticStruct()->GetMetaData("ToolTip"), "Metadata for a single AI tool");
}

class FBuiltInToolsTest : public FServicesTest
{
};

TEST_F(FBuiltInToolsTest, EightToolsReachTheProcessRegistryInTableOrder)
{
    FToolRegistry& Registry = FToolRegistry::Get();
    const bool bWasInitialized = Registry.IsInitialized();
    Registry.Initialize();
    TArray<FString> Names;
    for (const FToolMetadata& Tool : Registry.GetAllTools())
    {
        Names.push_back(Tool.Name);
    }
    EXPECT_EQ(Names, (TArray<FString>{"capture_image", "deep_research", "terrain_data", "discover_python_class",
                                      "discover_python_function", "discover_python_module", "execute_python_code",
                                      "list_python_subsystems"}));
    const TArray<FToolMetadata> Python = Registry.GetToolsByCategory("python");
    ASSERT_EQ(Python.size(), 5u);
    EXPECT_EQ(Python[0].Name, "discover_python_class");
    EXPECT_EQ(Registry.FindTool("terrain_data")->Parameters.size(), 13u);

    // The registry refuses before the tool runs; a tool whose service is not built says so.
    EXPECT_NE(Registry.ExecuteTool("discover_python_function", {{"function_path", "unreal.load_asset"}})
                  .find("Missing required parameter: function_name"),
              FString::npos);
    const TSharedPtr<FJsonObject> Research = Json::ParseObject(Registry.ExecuteTool("deep_research", {{"action", " "}}));
    ASSERT_TRUE(Research);
    EXPECT_FALSE(Research->GetBoolField("success"));
    EXPECT_NE(Research->GetStringField("message").find("not available in this build of Kivlane"), FString::npos);
    if (!bWasInitialized)
    {
        Registry.Shutdown();
    }
}
