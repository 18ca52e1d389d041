// The JSON-RPC method handler, called as the bridge's pump calls it, with the answer captured.
#include "BridgeHttpFixture.h"

#include "Bridge/KIVMcpMethodHandler.h"
#include "Bridge/KIVToolDispatcher.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Json/JsonSerializer.h"
#include "Editor/MCP/ModelContextProtocolHooks.h"

#include <atomic>

using namespace KIVBridgeTest;

namespace
{
    // Remembers what the engine handed it, and answers with a text naming itself.
    class FRecordingTool : public IModelContextProtocolTool
    {
    public:
        explicit FRecordingTool(FString InName) : Name(std::move(InName)) {}
        FString GetName() const override { return Name; }
        FString GetDescription() const override { return "Records its call."; }
        void RunAsync(const TSharedPtr<FJsonValue>& InRequestId, const TSharedPtr<FJsonObject>& InArguments,
                      FModelContextProtocolToolCompletion OnComplete) override
        {
            RequestId = InRequestId;
            Arguments = InArguments;
            OnComplete(McpToolResult::Text("ran " + Name));
        }
        TSharedPtr<FJsonValue> RequestId;
        TSharedPtr<FJsonObject> Arguments;

    private:
        FString Name;
    };
}

class FKivlaneBridgeMethods : public FBridgeHttpTest
{
protected:
    struct FAnswer
    {
        int32 Calls = 0;
        int Status = 0;
        FString Body;
        TSharedPtr<FJsonObject> Json;

        TSharedPtr<FJsonObject> Result() const { return Json ? Json->GetObjectField("result") : nullptr; }
        FString ToolText() const
        {
            const FJsonArray Content = Result() ? Result()->GetArrayField("content") : FJsonArray();
            return Content.empty() ? FString() : Content.front()->AsObject()->GetStringField("text");
        }
        bool IsError() const { return Result() && Result()->GetBoolField("isError"); }
    };

    // Handles the request on this (the game) thread and runs frames until the answer is in. LastAnswer
    // keeps counting answers that come later.
    FAnswer Handle(const FString& Body, const FKIVMcpEndpoint& Endpoint = {})
    {
        auto Answer = MakeShared<FAnswer>();
        LastAnswer = Answer;
        KIVEditor::HandleMcpRequest(KIVEditor::ParseJsonObject(Body),
                                    [Answer](TUniquePtr<FHttpServerResponse> Response) {
                                        ++Answer->Calls;
                                        Answer->Status = static_cast<int>(Response->Code);
                                        Answer->Body.assign(Response->Body.begin(), Response->Body.end());
                                        Answer->Json = KIVEditor::ParseJsonObject(Answer->Body);
                                    },
                                    Endpoint);
        for (int32 Frame = 0; Frame < 100 && Answer->Calls == 0; ++Frame)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            FEngineLoop::Get().Tick(1.0f / 60.0f);
        }
        return *Answer;
    }

    static FKIVMcpEndpoint Inspector() { return {true, FString()}; }

    TSharedPtr<FAnswer> LastAnswer;

    void EnableProtectedMode()
    {
        WriteFile(KIVEditor::ProjectDataDir("bridge.json"),
                  "{\"version\": 2, \"port\": 1, \"token\": \"" + Token + "\", \"protectedMode\": true}");
    }
};

TEST_F(FKivlaneBridgeMethods, InitializeNamesTheEndpoint)
{
    const FString Ask = Rpc("1", "initialize", "{\"protocolVersion\": \"2099-01-01\"}");
    const FAnswer Editor = Handle(Ask);
    ASSERT_TRUE(Editor.Result());
    FString Members;
    for (const FJsonMember& Member : Editor.Result()->Values)
    {
        Members += Member.Key + " ";
    }
    EXPECT_EQ(Members, "protocolVersion serverInfo capabilities instructions ");
    EXPECT_EQ(Editor.Result()->GetStringField("protocolVersion"), "2025-03-26");
    EXPECT_EQ(Editor.Result()->GetObjectField("serverInfo")->GetStringField("name"), "Kivlane Editor Bridge");
    EXPECT_EQ(Editor.Result()->GetObjectField("serverInfo")->GetStringField("version"), "1.25.0");
    EXPECT_EQ(Json::WriteCondensed(Editor.Result()->GetObjectField("capabilities")), "{\"tools\":{}}");
    EXPECT_NE(Editor.Result()->GetStringField("instructions").find("kiv_guide"), FString::npos);

    EXPECT_EQ(Handle(Ask, Inspector()).Result()->GetObjectField("serverInfo")->GetStringField("name"),
              "Kivlane Inspector");
}

TEST_F(FKivlaneBridgeMethods, MethodsAndIds)
{
    struct FCase
    {
        const char* Name;
        FString Body;
        FString Expected;
    };
    const FCase Cases[] = {
        {"ping", Rpc("3", "ping"), "{\"jsonrpc\":\"2.0\",\"id\":3,\"result\":{}}"},
        {"method in other letter case", Rpc("\"a\"", "PING"), "{\"jsonrpc\":\"2.0\",\"id\":\"a\",\"result\":{}}"},
        {"null id is echoed", Rpc("null", "ping"), "{\"jsonrpc\":\"2.0\",\"id\":null,\"result\":{}}"},
        {"newer client method", Rpc("4", "server/discover"),
         "{\"jsonrpc\":\"2.0\",\"id\":4,\"error\":{\"code\":-32601,\"message\":\"Method not found\"}}"},
        // A request without a method is no request at all (JSON-RPC "Invalid Request").
        {"no method", "{\"jsonrpc\": \"2.0\", \"id\": 5}",
         "{\"jsonrpc\":\"2.0\",\"id\":5,\"error\":{\"code\":-32600,\"message\":\"Invalid Request\"}}"},
        {"method that is no string", "{\"jsonrpc\": \"2.0\", \"id\": 6, \"method\": 1}",
         "{\"jsonrpc\":\"2.0\",\"id\":6,\"error\":{\"code\":-32600,\"message\":\"Invalid Request\"}}"},
    };
    for (const FCase& Case : Cases)
    {
        const FAnswer Answer = Handle(Case.Body);
        EXPECT_EQ(Answer.Status, 200) << Case.Name;
        EXPECT_EQ(Json::WriteCondensed(Answer.Json), Case.Expected) << Case.Name;
    }
    const FAnswer Listed = Handle(Rpc("7", "Tools/List"));
    EXPECT_FALSE(Listed.Result()->GetArrayField("tools").empty());
}

TEST_F(FKivlaneBridgeMethods, MalformedAndRefusedToolCalls)
{
    struct FCase
    {
        const char* Name;
        FString Body;
        FKIVMcpEndpoint Endpoint;
        FString Text;
    };
    const FCase Cases[] = {
        {"no params", Rpc("1", "tools/call", "null"), {}, "Invalid tool arguments"},
        {"name that is no string", Rpc("1", "tools/call", "{\"name\": 3}"), {}, "Invalid tool arguments"},
        {"changing tool on the inspector", ToolCall("1", "kiv_console", "{\"command\": \"help\"}"), Inspector(),
         "Inspector is read-only; this tool requires Agent mode on the editor endpoint"},
        {"Python on the inspector, any case", ToolCall("1", "KIV_PYTHON"), Inspector(),
         "Inspector is read-only; this tool requires Agent mode on the editor endpoint"},
    };
    for (const FCase& Case : Cases)
    {
        const FAnswer Answer = Handle(Case.Body, Case.Endpoint);
        EXPECT_TRUE(Answer.IsError()) << Case.Name;
        EXPECT_EQ(Answer.ToolText(), Case.Text) << Case.Name;
    }
    // Nothing ran on the inspector: no changing call left a recovery record.
    EXPECT_FALSE(Exists(KIVEditor::ProjectDataDir("recovery/last-operation.json")));
}

// Each tool reaches its family's handler; families not in this build name themselves in the answer.
// Placeholder families answer alike, so the routing is read from the route itself: the bridge's row
// (which family, and whether it answers through a completion or through KIV::Call) and, for calls that
// go through KIV::Call, the core dispatcher's row.
TEST_F(FKivlaneBridgeMethods, ToolCallsReachTheirFamilies)
{
    struct FCase
    {
        const char* Tool;
        FKIVMcpEndpoint Endpoint;
        const char* Route;
        const char* Row; // the dispatcher's row; "-" when the call never reaches the dispatcher
        const char* Family;
    };
    const FCase Cases[] = {
        {"kiv_agent", {}, "agent", "-", "sub-agent tools"},
        {"kiv_pie_scene", {}, "pie", "-", "Play In Editor tools"},
        {"KIV_PIE_SCENE", {}, "pie", "-", "Play In Editor tools"},
        // Edge rows: only six PIE tools answer later; kiv_pie_status and kiv_pie_control belong to the
        // editor state, kiv_verify_level answers at once.
        {"kiv_pie_status", {}, "dispatcher", "editor_state", "Play In Editor tools"},
        {"kiv_pie_control", {}, "dispatcher", "editor_state", "Play In Editor tools"},
        {"kiv_verify_level", {}, "dispatcher", "verify_level", "Play In Editor tools"},
        {"kiv_profile", {}, "production", "-", "plan and profiling tools"},
        {"kiv_plan", {}, "dispatcher", "production", "plan and profiling tools"},
        {"kiv_gen_image", {}, "generation", "-", "content generation tools"},
        {"kiv_normal_map", {}, "dispatcher", "generation", "content generation tools"},
        {"kiv_ai3d_render", {}, "ai3d", "-", "AI 3D creator tools"},
        {"kiv_ai_player", {}, "ai_player", "-", "AI player and net test tools"},
        {"kiv_net_test", {}, "net_test", "-", "AI player and net test tools"},
        {"kiv_test", {}, "test", "-", "test runner tools"},
        {"kiv_cpp_write", {}, "cpp", "-", "C++ agent tools"},
        {"kiv_cpp_inspect", Inspector(), "dispatcher", "cpp", "C++ agent tools"},
        {"kiv_enhanced_input", {}, "dispatcher", "data", "data tools"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_STREQ(KIVEditor::BridgeRouteOf(Case.Tool), Case.Route) << Case.Tool;
        if (FString(Case.Row) != "-")
        {
            EXPECT_STREQ(KIVEditor::DispatchRowOf(Case.Tool), Case.Row) << Case.Tool;
        }
        const FAnswer Answer = Handle(ToolCall("1", Case.Tool), Case.Endpoint);
        EXPECT_EQ(Answer.Calls, 1) << Case.Tool;
        EXPECT_TRUE(Answer.IsError()) << Case.Tool;
        EXPECT_EQ(Answer.ToolText(),
                  FString(Case.Tool) + " is not available in this build of Kivlane (" + Case.Family + ").")
            << Case.Tool;
    }
    // The knowledge tools answer for themselves; kiv_memory learns which endpoint the call came on.
    struct FKnowledgeCase
    {
        const char* Tool;
        FKIVMcpEndpoint Endpoint;
        const char* Arguments;
        const char* Route;
        const char* Text;
    };
    const FKnowledgeCase Knowledge[] = {
        {"kiv_guide", {}, "{\"name\": \"Not Valid\"}", "guide", "Invalid guide name."},
        {"kiv_memory", Inspector(), "{\"operation\": \"append\", \"text\": \"x\"}", "memory",
         "Ask and Plan can only read memory."},
        {"KIV_SKILL", {}, "{}", "skill",
         "This Unreal version has no Editor Services skill packs (they need Unreal 5.8 or later). Use kiv_guide and the "
         "kiv_* tools."},
    };
    for (const FKnowledgeCase& Case : Knowledge)
    {
        EXPECT_STREQ(KIVEditor::BridgeRouteOf(Case.Tool), Case.Route) << Case.Tool;
        const FAnswer Answer = Handle(ToolCall("1", Case.Tool, Case.Arguments), Case.Endpoint);
        EXPECT_EQ(Answer.Calls, 1) << Case.Tool;
        EXPECT_EQ(Answer.ToolText(), Case.Text) << Case.Tool;
    }
    // The code examples answer for themselves on both endpoints: without arguments, their refusal.
    for (const FKIVMcpEndpoint& Endpoint : {FKIVMcpEndpoint{}, Inspector()})
    {
        EXPECT_STREQ(KIVEditor::BridgeRouteOf("kiv_code_examples"), "code_examples");
        EXPECT_EQ(Handle(ToolCall("1", "kiv_code_examples"), Endpoint).ToolText(),
                  "Pass symbol (an identifier such as SetTimer or UGameplayStatics::SpawnSoundAtLocation) or keywords "
                  "(words to find together)");
    }
    EXPECT_STREQ(KIVEditor::BridgeRouteOf("kiv_library_search"), "dispatcher");
    EXPECT_STREQ(KIVEditor::DispatchRowOf("kiv_library_search"), "library");
    EXPECT_STREQ(KIVEditor::BridgeRouteOf("kiv_blueprint_edit"), "dispatcher");
    EXPECT_STREQ(KIVEditor::DispatchRowOf("kiv_blueprint_edit"), "blueprint_edit");
    EXPECT_STREQ(KIVEditor::BridgeRouteOf("kiv_asset_save"), "dispatcher");
    EXPECT_STREQ(KIVEditor::DispatchRowOf("kiv_asset_save"), "asset");
    EXPECT_STREQ(KIVEditor::DispatchRowOf("kiv_nothing"), "unknown");
    EXPECT_STREQ(KIVEditor::BridgeRouteOf("list_toolsets"), "dispatcher") << "no engine tool of that name yet";
    LoadEngineMcp().RegisterTool(MakeShared<FRecordingTool>("list_toolsets"));
    EXPECT_STREQ(KIVEditor::BridgeRouteOf("list_toolsets"), "engine_mcp");
}

TEST_F(FKivlaneBridgeMethods, EngineToolsGetTheRequestIdAndArguments)
{
    IModelContextProtocolModule& Engine = LoadEngineMcp();
    const auto Tool = MakeShared<FRecordingTool>("list_toolsets");
    Engine.RegisterTool(Tool);

    const FAnswer Answer = Handle(Rpc("7", "tools/call", "{\"name\": \"LIST_TOOLSETS\"}"), Inspector());
    EXPECT_EQ(Answer.ToolText(), "ran list_toolsets");
    ASSERT_TRUE(Tool->RequestId);
    EXPECT_EQ(Tool->RequestId->AsNumber(), 7);
    ASSERT_TRUE(Tool->Arguments);
    EXPECT_TRUE(Tool->Arguments->Values.empty());

    Handle(ToolCall("\"x-1\"", "list_toolsets", "{\"a\": 1}"));
    EXPECT_EQ(Tool->RequestId->AsString(), "x-1");
    EXPECT_EQ(Json::WriteCondensed(Tool->Arguments), "{\"a\":1}");
}

TEST_F(FKivlaneBridgeMethods, ProtectedModeRefusesEngineTools)
{
    IModelContextProtocolModule& Engine = LoadEngineMcp();
    const auto Tool = MakeShared<FRecordingTool>("list_toolsets");
    Engine.RegisterTool(Tool);
    EnableProtectedMode();

    const FAnswer Answer = Handle(ToolCall("1", "list_toolsets"));
    EXPECT_TRUE(Answer.IsError());
    EXPECT_EQ(Answer.ToolText(),
              "Protected mode is on: Epic toolsets and Editor Services are off. Use the kiv_* tools, or ask the user "
              "to turn protected mode off in the Kivlane panel > Settings > Project.");
    EXPECT_FALSE(Tool->RequestId);
}

TEST_F(FKivlaneBridgeMethods, EngineToolAnswersAreSentOnce)
{
    IModelContextProtocolModule& Engine = LoadEngineMcp();
    Engine.RegisterTool(MakeShared<FRecordingTool>("twice"));
    StandIn::Hooks::Get<FModelContextProtocolHooks>().Answer = EMcpToolAnswer::Twice;
    const FAnswer Twice = Handle(ToolCall("1", "twice"));
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        FEngineLoop::Get().Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(LastAnswer->Calls, 1);
    EXPECT_EQ(Twice.ToolText(), "ran twice");

    StandIn::Hooks::Get<FModelContextProtocolHooks>().Answer = EMcpToolAnswer::WithoutResult;
    const FAnswer Empty = Handle(ToolCall("2", "twice"));
    EXPECT_TRUE(Empty.IsError());
    EXPECT_EQ(Empty.ToolText(), "The tool returned no result.");
}
