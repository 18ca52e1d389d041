// The tools/list catalogues, the read-only set and the engine MCP bridge's part in them.
#include "BridgeHttpFixture.h"

#include "Bridge/KIVEngineMcpBridge.h"
#include "Bridge/KIVSafety.h"
#include "Bridge/KIVToolDispatcher.h"
#include "Bridge/KIVToolList.h"
#include "Core/Json/JsonSerializer.h"
#include "Editor/MCP/ModelContextProtocolSettings.h"

using namespace KIVBridgeTest;

namespace
{
    // An engine tool with the shapes the engine allows: description and schemas optional.
    class FEngineTool : public IModelContextProtocolTool
    {
    public:
        FEngineTool(FString InName, FString InDescription, TSharedPtr<FJsonObject> InInput = nullptr,
                    TSharedPtr<FJsonObject> InOutput = nullptr)
            : Name(std::move(InName)), Description(std::move(InDescription)), Input(std::move(InInput)),
              Output(std::move(InOutput))
        {
        }
        FString GetName() const override { return Name; }
        FString GetDescription() const override { return Description; }
        TSharedPtr<FJsonObject> GetInputSchema() const override { return Input; }
        TSharedPtr<FJsonObject> GetOutputSchema() const override { return Output; }
        FJsonObjectWrapper Run(const TSharedPtr<FJsonObject>&) override { return McpToolResult::Text(Name); }

    private:
        FString Name;
        FString Description;
        TSharedPtr<FJsonObject> Input;
        TSharedPtr<FJsonObject> Output;
    };

    TArray<FString> Names(const FJsonArray& Tools)
    {
        TArray<FString> Result;
        for (const TSharedPtr<FJsonValue>& Tool : Tools)
        {
            Result.push_back(Tool->AsObject()->GetStringField("name"));
        }
        return Result;
    }

    TSharedPtr<FJsonObject> Entry(const FJsonArray& Tools, const FString& Name)
    {
        for (const TSharedPtr<FJsonValue>& Tool : Tools)
        {
            if (Tool->AsObject()->GetStringField("name") == Name)
            {
                return Tool->AsObject();
            }
        }
        return nullptr;
    }

    // The asset tools, offered first, then the library and the core tools.
    const TArray<FString> AssetList = {"kiv_asset_catalog", "kiv_asset_inspect", "kiv_asset_create",
                                       "kiv_asset_edit",    "kiv_asset_import",  "kiv_asset_save",
                                       "kiv_asset_enum",    "kiv_asset_struct",  "kiv_asset_table",
                                       "kiv_asset_curve",   "kiv_asset_string_table", "kiv_asset_curve_table",
                                       // The library tools follow the asset tools.
                                       "kiv_library_projects", "kiv_library_import", "kiv_library_search",
                                       "kiv_library_read", "kiv_library_reuse", "kiv_library_skill"};
    const TArray<FString> CoreList = {"kiv_project_info", "kiv_assets_search",   "kiv_blueprint_inspect",
                                      "kiv_blueprint_edit", "kiv_python",        "kiv_python_validate",
                                      "kiv_console",      "kiv_index_search"};

    TArray<FString> Joined(TArray<FString> First, const TArray<FString>& Then)
    {
        First.insert(First.end(), Then.begin(), Then.end());
        return First;
    }

    const TArray<FString> ReadOnlyAssets = {"kiv_asset_catalog", "kiv_asset_inspect", "kiv_library_projects",
                                            "kiv_library_search", "kiv_library_read"};
    const TArray<FString> ContextTools = {"kiv_editor_context", "kiv_output_log"};
    const TArray<FString> KnowledgeTools = {"kiv_code_examples"};
    // kiv_skill joins them only while a skill exists.
    const TArray<FString> GuideTools = {"kiv_guide", "kiv_memory"};
}

class FKivlaneBridgeToolList : public FBridgeHttpTest
{
protected:
    void EnableProtectedMode()
    {
        WriteFile(KIVEditor::ProjectDataDir("bridge.json"),
                  "{\"version\": 2, \"port\": 1, \"token\": \"" + Token + "\", \"protectedMode\": true}");
    }

    void RegisterEngineTools()
    {
        IModelContextProtocolModule& Engine = LoadEngineMcp();
        TSharedPtr<FJsonObject> Input = KIVEditor::ParseJsonObject("{\"type\": \"object\", \"properties\": {}}");
        TSharedPtr<FJsonObject> Output = KIVEditor::ParseJsonObject("{\"type\": \"object\"}");
        Engine.RegisterTool(MakeShared<FEngineTool>("list_toolsets", "Lists toolsets.", Input));
        Engine.RegisterTool(MakeShared<FEngineTool>("kiv_shadow", "Named like ours."));
        Engine.RegisterTool(MakeShared<FEngineTool>("capture_image", "", nullptr, Output));
        Engine.RegisterTool(MakeShared<FEngineTool>(
            "bare_array", "Schema of the wrong kind.", KIVEditor::ParseJsonObject("{\"type\": \"array\", \"x\": 1}")));
        Engine.RegisterTool(MakeShared<FEngineTool>("describe_toolset", "Describes one."));
    }
};

TEST_F(FKivlaneBridgeToolList, CoreEntriesInOrderAndNoControlTool)
{
    const FJsonArray Tools = KIVEditor::BuildToolList();
    EXPECT_EQ(Names(Tools), Joined(Joined(Joined(Joined(AssetList, CoreList), GuideTools), ContextTools), KnowledgeTools));
    for (const TSharedPtr<FJsonValue>& Tool : Tools)
    {
        const TSharedPtr<FJsonObject> Item = Tool->AsObject();
        EXPECT_GT(Item->GetStringField("description").size(), 100u) << Item->GetStringField("name");
        ASSERT_TRUE(Item->GetObjectField("inputSchema")) << Item->GetStringField("name");
        EXPECT_EQ(Item->GetObjectField("inputSchema")->GetStringField("type"), "object");
    }
    EXPECT_NE(Json::WriteCondensed(Entry(Tools, "kiv_index_search")).find("ranked"), FString::npos);
    // Never offered, yet served.
    EXPECT_EQ(KIVEditor::DispatchTool("kiv_mcp_control", MakeShared<FJsonObject>())
                  ->GetArrayField("content")
                  .front()
                  ->AsObject()
                  ->GetStringField("text"),
              "Epic MCP module is not loaded");
}

TEST_F(FKivlaneBridgeToolList, EngineToolsFollowAndStayObjectSchemas)
{
    RegisterEngineTools();
    const FJsonArray Tools = KIVEditor::BuildToolList();
    const TArray<FString> Expected = Joined(Joined(Joined(Joined(Joined(AssetList, CoreList), GuideTools), ContextTools), KnowledgeTools),
                                            {"list_toolsets", "capture_image", "bare_array", "describe_toolset"});
    EXPECT_EQ(Names(Tools), Expected);
    EXPECT_EQ(Json::WriteCondensed(Entry(Tools, "list_toolsets")),
              "{\"name\":\"list_toolsets\",\"description\":\"Lists toolsets.\",\"inputSchema\":{\"type\":\"object\","
              "\"properties\":{}}}");
    EXPECT_EQ(Json::WriteCondensed(Entry(Tools, "capture_image")),
              "{\"name\":\"capture_image\",\"inputSchema\":{\"type\":\"object\"},\"outputSchema\":{\"type\":\"object\"}}");
    EXPECT_EQ(Json::WriteCondensed(Entry(Tools, "bare_array")->GetObjectField("inputSchema")),
              "{\"type\":\"object\",\"x\":1}");
    // The engine's own schema object is not changed by the repair.
    EXPECT_EQ(IModelContextProtocolModule::Get()->FindTool("bare_array")->GetInputSchema()->GetStringField("type"), "array");
    EXPECT_EQ(KIVEditor::EngineMcpToolCount(), 5);

    const FJsonArray ReadOnly = KIVEditor::BuildReadOnlyToolList();
    EXPECT_EQ(Names(ReadOnly), Joined(ReadOnlyAssets, {"kiv_project_info", "kiv_assets_search", "kiv_blueprint_inspect",
                                                        "kiv_python_validate", "kiv_index_search", "kiv_editor_context",
                                                        "kiv_output_log", "kiv_code_examples", "kiv_guide", "kiv_memory",
                                                        "list_toolsets", "describe_toolset"}));
    // The read-only endpoint's kiv_memory offers only list and read.
    EXPECT_EQ(Json::WriteCondensed(Entry(ReadOnly, "kiv_memory")->GetObjectField("inputSchema")->GetObjectField("properties")
                                       ->GetObjectField("operation")),
              "{\"type\":\"string\",\"enum\":[\"list\",\"read\"],\"description\":\"What to do.\"}");
}

TEST_F(FKivlaneBridgeToolList, ProtectedModeDropsUnrestrictedExecution)
{
    RegisterEngineTools();
    EnableProtectedMode();
    EXPECT_EQ(Names(KIVEditor::BuildToolList()),
              Joined(AssetList, {"kiv_project_info", "kiv_assets_search", "kiv_blueprint_inspect", "kiv_blueprint_edit",
                                 "kiv_python_validate", "kiv_index_search", "kiv_guide", "kiv_memory", "kiv_editor_context",
                                 "kiv_output_log", "kiv_code_examples"}));
    // The Inspector still lists the toolset listings; calling them is refused in protected mode.
    EXPECT_EQ(Names(KIVEditor::BuildReadOnlyToolList()),
              Joined(ReadOnlyAssets, {"kiv_project_info", "kiv_assets_search", "kiv_blueprint_inspect",
                                      "kiv_python_validate", "kiv_index_search", "kiv_editor_context", "kiv_output_log",
                                      "kiv_code_examples", "kiv_guide", "kiv_memory", "list_toolsets", "describe_toolset"}));
}

TEST(KivlaneBridgeReadOnly, ReadOnlyToolTable)
{
    struct FCase
    {
        const char* Tool;
        bool bReadOnly;
    };
    const FCase Cases[] = {
        {"kiv_project_info", true},    {"KIV_PROJECT_INFO", true},    {"kiv_python_validate", true},
        {"kiv_python", false},         {"kiv_console", false},        {"kiv_blueprint_edit", false},
        {"kiv_pie_status", true},      {"kiv_pie_control", false},    {"kiv_asset_inspect", true},
        {"kiv_asset_save", false},     {"kiv_data_assets", true},     {"kiv_gameplay_tags", false},
        {"kiv_mesh_uv_check", true},   {"kiv_mesh_uv", false},        {"kiv_profile", true},
        {"kiv_headless", false},       {"kiv_gen_providers", true},   {"kiv_gen_image", false},
        {"kiv_library_read", true},    {"kiv_library_import", false}, {"list_toolsets", true},
        {"describe_toolset", true},    {"capture_image", false},      {"kiv_project_map", true},
        {"kiv_code_examples", true},   {"kiv_cpp_diagnostics", true}, {"kiv_cpp_write", false},
        {"kiv_mcp_control", false},    {"kiv_guide", true},           {"kiv_output_log", true},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(KIVEditor::IsReadOnlyTool(Case.Tool), Case.bReadOnly) << Case.Tool;
    }
}

TEST_F(FKivlaneBridgeToolList, EngineServerControl)
{
    // Without the engine's MCP module there is nothing to list or control.
    EXPECT_EQ(KIVEditor::EngineMcpToolCount(), 0);
    EXPECT_FALSE(KIVEditor::IsEngineMcpToolName("list_toolsets"));
    FString Error;
    EXPECT_FALSE(KIVEditor::ControlEngineMcpServer("stop", 0, "/mcp", Error));
    EXPECT_EQ(Error, "Epic MCP module is not loaded");

    UModelContextProtocolSettings* Settings = static_cast<UModelContextProtocolSettings*>(
        UModelContextProtocolSettings::StaticClass()->GetDefaultObject(true));
    Settings->bAutoStartServer = true;
    EXPECT_TRUE(KIVEditor::DisableEngineMcpAutoStart(Error));
    EXPECT_FALSE(Settings->bAutoStartServer);

    IModelContextProtocolModule& Engine = LoadEngineMcp();
    const int32 Port = FHeldPort::FreePort();
    EXPECT_TRUE(KIVEditor::ControlEngineMcpServer("Start", Port, "/mcp", Error));
    EXPECT_TRUE(Engine.IsServerRunning());
    // A port someone else holds is a failure, not an action handed over.
    const FHeldPort Held;
    EXPECT_FALSE(KIVEditor::ControlEngineMcpServer("restart", Held.Port(), "/mcp", Error));
    EXPECT_EQ(Error, "Epic MCP server could not listen on 127.0.0.1:" + std::to_string(Held.Port()) + "/mcp");
}

TEST_F(FKivlaneBridgeToolList, ProtectedModeAllowsOnlyStoppingTheEngineServer)
{
    EnableProtectedMode();
    IModelContextProtocolModule& Engine = LoadEngineMcp();
    const int32 Port = FHeldPort::FreePort();
    ASSERT_TRUE(Engine.StartServer(Port, "/mcp"));
    FString Error;
    for (const char* Action : {"start", "restart", "refresh"})
    {
        EXPECT_FALSE(KIVEditor::ControlEngineMcpServer(Action, Port, "/mcp", Error)) << Action;
        EXPECT_EQ(Error, "Protected mode disables the generic Epic MCP endpoint and KIV Editor Services because it "
                         "exposes unrestricted execution. Use dedicated KIV tools.");
    }
    EXPECT_TRUE(Engine.IsServerRunning());
    EXPECT_TRUE(KIVEditor::ControlEngineMcpServer("STOP", 0, "/mcp", Error));
    EXPECT_FALSE(Engine.IsServerRunning());
}

TEST_F(FKivlaneBridgeToolList, ProtectedModeIsReadOncePerProject)
{
    WriteFile(KIVEditor::ProjectDataDir("bridge.json"), "{\"version\": 1, \"protectedMode\": true}");
    EXPECT_FALSE(KIVEditor::IsProtectedMode());
    // A change while the editor runs waits for the next start.
    EnableProtectedMode();
    EXPECT_FALSE(KIVEditor::IsProtectedMode());
    EXPECT_TRUE(KIVEditor::ReadProtectedModeSetting());
    for (const char* Record : {"{\"version\": 2, \"protectedMode\": \"true\"}", "{\"version\": \"2\", \"protectedMode\": true}",
                               "{\"protectedMode\": true}", "[true]"})
    {
        WriteFile(KIVEditor::ProjectDataDir("bridge.json"), Record);
        EXPECT_FALSE(KIVEditor::ReadProtectedModeSetting()) << Record;
    }
}
