// The Blueprint service as agents reach it: from the editor's Python under unreal.BlueprintService,
// and as a toolset of the engine's MCP server over loopback.
#include "BlueprintServiceFixture.h"
#include "Core/Text/Str.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Engine/EditorStartup.h"
#include "Editor/MCPTestSupport.h"
#include "Graph/Blueprint/BlueprintEditor.h"
#include "Python/IPythonScriptPlugin.h"

namespace
{
    // Loads the Python plugin and builds a Blueprint whose event graph holds an event at (900,
    // 900) wired to a Step node at (-300, 40), so the exec wire runs right to left until layout
    // moves the nodes.
    class FBlueprintServicePythonTest : public FBlueprintServiceTest
    {
    protected:
        void SetUp() override
        {
            FBlueprintServiceTest::SetUp();
            Plugin = FModuleManager::LoadModulePtr<IPythonScriptPlugin>(IPythonScriptPlugin::ModuleName);
            // ASSERT in SetUp stops the test when Python cannot run, rather than failing every
            // Evaluate.
            ASSERT_NE(Plugin, nullptr);
            ASSERT_TRUE(Plugin->IsPythonAvailable());
            Path = "/Game/Python/" + Unique("BP_Scripted");
            Blueprint = MakeBlueprint(Path);
            ASSERT_NE(Blueprint, nullptr);
            // front() is the event graph that comes with a new Blueprint.
            UEdGraph* Graph = Blueprint->UbergraphPages.front();
            Event = AddNode<UKivTestNativeEvent>(Graph, "Event BeginPlay", {{EGPD_Output, Exec, "then"}}, 900, 900);
            Step = AddNode<UKivTestGraphNode>(Graph, "Step", {{EGPD_Input, Exec, "execute"}, {EGPD_Output, Exec, "then"}}, -300, 40);
            Link(Event, "then", Step, "execute");
        }

        void TearDown() override
        {
            // Unloads both modules even in tests that never started a server, so each
            // StartToolServer loads them afresh.
            FModuleManager::Get().UnloadModule(UToolsetRegistry::ModuleName);
            FModuleManager::Get().UnloadModule(IModelContextProtocolModule::ModuleName);
            FBlueprintServiceTest::TearDown();
        }

        // Runs one expression; CommandResult holds the value's Python text (None, True, or a
        // quoted string as the tests expect) and, on failure, the error that the EXPECT prints.
        FString Evaluate(const FString& Expression)
        {
            FPythonCommandEx Command;
            Command.Command = Expression;
            Command.ExecutionMode = EPythonCommandExecutionMode::EvaluateStatement;
            EXPECT_TRUE(Plugin->ExecPythonCommandEx(Command)) << Command.CommandResult;
            return Command.CommandResult;
        }

        // The engine's MCP server on a free loopback port, with the service as a toolset; 0 when it did not start.
        static int32 StartToolServer()
        {
            // Mcp is non-null only when the toolset registry module loaded.
            IModelContextProtocolModule* Mcp = FModuleManager::Get().LoadModule(UToolsetRegistry::ModuleName)
                                                   ? IModelContextProtocolModule::Get()
                                                   : nullptr;
            const int32 Port = McpTest::FindFreePort();
            // Short-circuiting means the toolset is registered only after the server has started;
            // any failed step yields port 0, which callers assert against.
            const bool bStarted = Mcp && Mcp->StartServer(Port, "/mcp") &&
                                  UToolsetRegistry::RegisterToolsetClass(UBlueprintService::StaticClass());
            return bStarted ? Port : 0;
        }

        // Sends a JSON-RPC tools/call to the server's call_tool, naming the BlueprintService
        // toolset; Arguments is spliced in raw, so it must already be JSON.
        FString CallTool(int32 Port, const FString& Tool, const FString& Arguments)
        {
            const httplib::Result Answer = McpTest::PostWhileTicking(
                Port, "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"call_tool\",\"arguments\":"
                      "{\"toolset\":\"BlueprintService\",\"tool\":\"" + Tool + "\",\"arguments\":" + Arguments + "}}}");
            // A transport failure or any status other than 200 becomes the text "no answer", which
            // no later check accepts.
            if (!Answer || Answer->status != 200)
            {
                return "no answer";
            }
            // Returns the text of the first content entry, assuming the body parses and holds a
            // result with at least one entry.
            const TSharedPtr<FJsonObject> Result = Json::ParseObject(Answer->body)->GetObjectField("result");
            return Result->GetArrayField("content")[0]->AsObject()->GetStringField("text");
        }

        IPythonScriptPlugin* Plugin = nullptr;
        FString Path;
        UBlueprint* Blueprint = nullptr;
        UKivTestNativeEvent* Event = nullptr;
        UKivTestGraphNode* Step = nullptr;
    };
}

// Builds the expected Python tuple text from the C++ summary, so both paths must agree field by
// field; only the first entry point is compared.
TEST_F(FBlueprintServicePythonTest, ScriptListsGraphsReadsTheSummaryAndTidiesTheGraph)
{
    FBlueprintGraphSummary Summary;
    ASSERT_TRUE(UBlueprintService::GetGraphSummary(Path, "EventGraph", Summary));
    const FString Expected = Str::Printf("('%s', '%s', %d, %d, '%s', ['%s'], ['%s'])", Summary.GraphName.c_str(), Summary.GraphKind.c_str(),
                                         Summary.NodeCount, Summary.ConnectionCount, Summary.CompileStatus.c_str(),
                                         Summary.EntryPoints[0].c_str(), Str::Join(Summary.NodeTypeCounts, "', '").c_str());
    const FString Call = "unreal.BlueprintService.get_graph_summary('" + Path + "', 'EventGraph')";
    // substr(7) drops the 7 characters of "unreal.", so the call reads
    // __import__('unreal').BlueprintService.get_graph_summary(...).
    EXPECT_EQ(Evaluate("(lambda s: (s.graph_name, s.graph_kind, s.node_count, s.connection_count, s.compile_status, "
                       "list(s.entry_points), list(s.node_type_counts)))(__import__('unreal')." + Call.substr(7) + ")"),
              Expected);
    // Graphs are listed as the event graph, then the construction script.
    EXPECT_EQ(Evaluate("[g.graph_name for g in __import__('unreal').BlueprintService.list_graphs('" + Path + "')]"),
              "['EventGraph', 'UserConstructionScript']");
    // An unknown graph name comes back to Python as None.
    EXPECT_EQ(Evaluate("__import__('unreal').BlueprintService.get_graph_summary('" + Path + "', 'NoSuchGraph')"), "None");

    // A successful layout returns an empty string; it moves Event from 900 to 100 and Step from
    // -300 to 520, putting Step to the right, so the first layout report counts 0 backward exec
    // wires.
    EXPECT_EQ(Evaluate("__import__('unreal').BlueprintService.auto_layout_graph('" + Path + "', 'EventGraph')"), "''");
    EXPECT_EQ(Event->NodePosX, 100);
    EXPECT_EQ(Step->NodePosX, 520);
    EXPECT_EQ(Evaluate("__import__('json').loads(__import__('unreal').BlueprintService.analyze_graph_layout('" + Path +
                       "', 'EventGraph')[0])['backwardExecWires']"),
              "0");
}

// A Blueprint under /Engine/ is left alone: layout returns None and the node stays at (33, 44).
TEST_F(FBlueprintServicePythonTest, ScriptCannotRearrangeAnEngineBlueprint)
{
    UBlueprint* EngineBlueprint = MakeBlueprint("/Engine/Python/" + Unique("BP_Engine"));
    UKivTestGraphNode* Node =
        AddNode<UKivTestGraphNode>(EngineBlueprint->UbergraphPages.front(), "Fixed", {{EGPD_Output, Exec, "then"}}, 33, 44);
    // The outermost package's name is the Blueprint's package path, e.g.
    // /Engine/Python/BP_Engine3.
    const FString EnginePath = EngineBlueprint->GetOutermost()->GetName();

    EXPECT_EQ(Evaluate("__import__('unreal').BlueprintService.auto_layout_graph('" + EnginePath + "', 'EventGraph')"), "None");
    EXPECT_EQ(Node->NodePosX, 33);
    EXPECT_EQ(Node->NodePosY, 44);
}

TEST_F(FBlueprintServicePythonTest, TheSameCallsWorkAsToolsOfTheEnginesMcpServer)
{
    const int32 Port = StartToolServer();
    ASSERT_NE(Port, 0);

    // ListGraphs answers with a JSON array, so it is wrapped as {"graphs": ...} to parse it as an
    // object.
    const TSharedPtr<FJsonObject> Listed = Json::ParseObject(
        "{\"graphs\":" + CallTool(Port, "ListGraphs", "{\"BlueprintPath\":\"" + Path + "\"}") + "}");
    ASSERT_NE(Listed, nullptr);
    EXPECT_EQ(Listed->GetArrayField("graphs")[0]->AsObject()->GetStringField("GraphName"), "EventGraph");

    const FString Summary = CallTool(Port, "GetGraphSummary", "{\"BlueprintPath\":\"" + Path + "\",\"GraphName\":\"EventGraph\"}");
    EXPECT_NE(Summary.find("\"ConnectionCount\""), FString::npos) << Summary;
    // The summary names the event as an entry point, so its node id text must appear.
    EXPECT_NE(Summary.find(KIV::NodeIdText(Event)), FString::npos) << Summary;

    // The tool's reply is ignored; the effect is checked by Step landing at 520, the same position
    // as in the Python layout.
    CallTool(Port, "AutoLayoutGraph", "{\"BlueprintPath\":\"" + Path + "\",\"GraphName\":\"EventGraph\"}");
    EXPECT_EQ(Step->NodePosX, 520);
}

// Python adds the interface to the fixture's Blueprint, then the MCP tool adds it to a new
// Blueprint, so each check sees exactly one entry recorded as the interface's GeneratedClass.
TEST_F(FBlueprintServicePythonTest, AnInterfaceIsAddedFromPythonAndAsAToolOfTheEnginesMcpServer)
{
    const FString InterfacePath = "/Game/Python/" + Unique("BPI_Scripted");
    UBlueprint* Interface = MakeInterface(InterfacePath);
    ASSERT_NE(Interface, nullptr);
    EXPECT_EQ(Evaluate("__import__('unreal').BlueprintService.add_interface('" + Path + "', '" + InterfacePath + "')"), "True");
    ASSERT_EQ(Blueprint->ImplementedInterfaces.size(), 1u);
    EXPECT_EQ(Blueprint->ImplementedInterfaces[0].Interface, Interface->GeneratedClass);

    const int32 Port = StartToolServer();
    ASSERT_NE(Port, 0);
    UBlueprint* Other = MakeBlueprint("/Game/Python/" + Unique("BP_Tooled"));
    CallTool(Port, "AddInterface", "{\"BlueprintPath\":\"" + Other->GetOutermost()->GetName() + "\",\"InterfacePath\":\"" +
                                       InterfacePath + "\"}");
    ASSERT_EQ(Other->ImplementedInterfaces.size(), 1u);
    EXPECT_EQ(Other->ImplementedInterfaces[0].Interface, Interface->GeneratedClass);
}

// Starts the editor, opens the event graph in a Blueprint editor, selects Step, registers the
// editor as open and focuses it; the context must then report that graph and the selected title.
// The editor is closed and stopped at the end.
TEST_F(FBlueprintServicePythonTest, ScriptSeesTheGraphTheUserIsLookingAt)
{
    StandIn::Editor::StartEditor();
    UAssetEditorSubsystem* Editors = GEditor->GetEditorSubsystem<UAssetEditorSubsystem>();
    FBlueprintEditor Editor(Blueprint);
    Editor.OpenGraphAndBringToFront(Blueprint->UbergraphPages.front());
    Editor.SelectNodes({Step});
    Editors->NotifyAssetOpened(Blueprint, &Editor);
    Editor.FocusWindow();

    EXPECT_EQ(Evaluate("(lambda c: (c.found, c.graph_name, [n.node_title for n in c.selected_nodes]))"
                       "(__import__('unreal').BlueprintService.get_focused_graph_context())"),
              "(True, 'EventGraph', ['Step'])");

    Editors->NotifyAssetClosed(Blueprint, &Editor);
    StandIn::Editor::StopEditor();
}
