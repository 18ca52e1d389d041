// The engine's MCP server end to end: JSON-RPC messages answered from the module's tools, over a
// real loopback HTTP connection.
#include "Core/Async/TaskGraph.h"
#include "Core/Hooks/Hooks.h"
#include "Editor/MCP/McpJsonRpc.h"
#include "Editor/MCP/ModelContextProtocolHooks.h"
#include "MCPTestSupport.h"

#include <map>

using McpTest::FEchoTool;

namespace
{
    class FMcpServerTest : public FMcpModuleTest
    {
    protected:
        void SetUp() override
        {
            FMcpModuleTest::SetUp();
            ASSERT_TRUE(Module->RegisterTool(MakeShared<FEchoTool>("echo")));
            ASSERT_TRUE(Module->RegisterTool(MakeShared<FEchoTool>("quiet", "")));
        }

        // The answer to one message handled directly (no transport); "(none)" when Respond was not
        // called.
        FString Handle(const FString& Message)
        {
            FString Answer = "(none)";
            McpJsonRpc::HandleMessage(*Module, Message, [&](FString Text) { Answer = std::move(Text); });
            return Answer;
        }

        httplib::Result Post(const FString& Body, const httplib::Headers& Headers = {})
        {
            return McpTest::PostWhileTicking(Port, Body, Headers);
        }

        int32 Port = 0;
    };
}

TEST_F(FMcpServerTest, AnswersTheProtocolMethods)
{
    struct FCase
    {
        const char* Message;
        const char* Answer;
    };
    const FCase Cases[] = {
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":\"2024-11-05\"}}",
         "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"protocolVersion\":\"2024-11-05\",\"capabilities\":{\"tools\":{"
         "\"listChanged\":false}},\"serverInfo\":{\"name\":\"DazadiRazeva\",\"version\":\"5.8.0\"}}}"},
        {"{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}", ""},
        {"{\"jsonrpc\":\"2.0\",\"id\":\"p\",\"method\":\"ping\"}", "{\"jsonrpc\":\"2.0\",\"id\":\"p\",\"result\":{}}"},
        {"{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"tools/call\",\"params\":{\"name\":\"ECHO\",\"arguments\":{\"text\":\"hi\"}}}",
         "{\"jsonrpc\":\"2.0\",\"id\":7,\"result\":{\"content\":[{\"type\":\"text\",\"text\":\"hi\"}]}}"},
        {"{\"jsonrpc\":\"2.0\",\"id\":8,\"method\":\"tools/call\",\"params\":{\"name\":\"nope\"}}",
         "{\"jsonrpc\":\"2.0\",\"id\":8,\"result\":{\"content\":[{\"type\":\"text\",\"text\":\"Unknown tool: nope\"}],"
         "\"isError\":true}}"},
        {"{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"tools/call\",\"params\":{}}",
         "{\"jsonrpc\":\"2.0\",\"id\":9,\"error\":{\"code\":-32602,\"message\":\"tools/call needs a tool name\"}}"},
        {"{\"jsonrpc\":\"2.0\",\"id\":10,\"method\":\"resources/list\"}",
         "{\"jsonrpc\":\"2.0\",\"id\":10,\"error\":{\"code\":-32601,\"message\":\"Method not found: resources/list\"}}"},
        {"[1,2]", "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32600,\"message\":\"Invalid request\"}}"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Handle(Case.Message), Case.Answer) << Case.Message;
    }
    EXPECT_EQ(Handle("{oops").rfind("{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32700", 0), 0u);
}

TEST_F(FMcpServerTest, ListsToolsWithDefaultsForMissingParts)
{
    const TSharedPtr<FJsonObject> Answer =
        Json::ParseObject(Handle("{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/list\"}"));
    ASSERT_NE(Answer, nullptr);
    std::map<FString, FString> Entries;
    for (const TSharedPtr<FJsonValue>& Tool : Answer->GetObjectField("result")->GetArrayField("tools"))
    {
        Entries[Tool->AsObject()->GetStringField("name")] = Json::WriteCondensed(Tool->AsObject());
    }
    EXPECT_EQ(Entries["echo"], "{\"name\":\"echo\",\"description\":\"Echoes its text.\",\"inputSchema\":{\"type\":\"object\"}}");
    // No description: the member is left out.
    EXPECT_EQ(Entries["quiet"], "{\"name\":\"quiet\",\"inputSchema\":{\"type\":\"object\"}}");
}

TEST_F(FMcpServerTest, ToolWithoutResultAnswersAnError)
{
    StandIn::Hooks::Get<FModelContextProtocolHooks>().Answer = EMcpToolAnswer::WithoutResult;
    EXPECT_EQ(Handle("{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"tools/call\",\"params\":{\"name\":\"echo\"}}"),
              "{\"jsonrpc\":\"2.0\",\"id\":3,\"result\":{\"content\":[{\"type\":\"text\",\"text\":\"The tool returned no "
              "result.\"}],\"isError\":true}}");
}

TEST_F(FMcpServerTest, ServesAnMcpClientOverLoopback)
{
    Port = McpTest::FindFreePort();
    ASSERT_NE(Port, 0);
    ASSERT_TRUE(Module->StartServer(Port, "/mcp"));
    EXPECT_TRUE(Module->IsServerRunning());
    EXPECT_EQ(Module->GetServerPort(), Port);
    EXPECT_EQ(UE::ModelContextProtocol::GetServerPortNumber(), Port);

    const httplib::Result Called =
        Post("{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"tools/call\",\"params\":{\"name\":\"echo\",\"arguments\":{\"text\":\"over http\"}}}");
    ASSERT_TRUE(Called);
    EXPECT_EQ(Called->status, 200);
    EXPECT_EQ(Called->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(Called->body, "{\"jsonrpc\":\"2.0\",\"id\":5,\"result\":{\"content\":[{\"type\":\"text\",\"text\":\"over http\"}]}}");

    // A tool that answers frames later holds the connection until then.
    StandIn::Hooks::Get<FModelContextProtocolHooks>().Answer = EMcpToolAnswer::AfterFrames;
    const httplib::Result Late = Post("{\"jsonrpc\":\"2.0\",\"id\":6,\"method\":\"tools/call\",\"params\":{\"name\":\"echo\",\"arguments\":{\"text\":\"late\"}}}");
    ASSERT_TRUE(Late);
    EXPECT_NE(Late->body.find("\"text\":\"late\""), FString::npos);
    StandIn::Hooks::Get<FModelContextProtocolHooks>().Answer = EMcpToolAnswer::AsTheToolAnswers;

    const httplib::Result Notification = Post("{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}");
    ASSERT_TRUE(Notification);
    EXPECT_EQ(Notification->status, 202);
    EXPECT_TRUE(Notification->body.empty());

    // Browser pages and rebound names are refused on the head, before the body is read; only a page
    // this server served itself may send an Origin.
    const FString Ping = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}";
    const FString Own = "http://127.0.0.1:" + std::to_string(Port);
    struct FCase
    {
        const char* Name;
        httplib::Headers Headers;
        FString Body;
        int Status;
    };
    const FCase Cases[] = {
        {"own origin", {{"Origin", Own}}, Ping, 200},
        {"loopback host with a port", {{"Host", "localhost:" + std::to_string(Port)}}, Ping, 200},
        {"another loopback page", {{"Origin", "http://localhost:3000"}}, Ping, 403},
        {"foreign origin", {{"Origin", "http://evil.example"}}, Ping, 403},
        {"origin that only starts alike", {{"Origin", "http://127.0.0.1:80.evil"}}, Ping, 403},
        {"empty origin", {{"Origin", ""}}, Ping, 403},
        {"two origins, the first own", {{"Origin", Own}, {"Origin", "http://evil.example"}}, Ping, 403},
        {"rebound host name", {{"Host", "evil.example:" + std::to_string(Port)}}, Ping, 403},
        {"two hosts, the first loopback", {{"Host", "127.0.0.1"}, {"Host", "evil.example"}}, Ping, 403},
        {"body over 1 MiB", {}, Ping + FString((1 << 20) - Ping.size() + 1, ' '), 413},
    };
    for (const FCase& Case : Cases)
    {
        const httplib::Result Result = Post(Case.Body, Case.Headers);
        ASSERT_TRUE(Result) << Case.Name;
        EXPECT_EQ(Result->status, Case.Status) << Case.Name;
    }

    Module->StopServer();
    EXPECT_FALSE(Module->IsServerRunning());
    const httplib::Result Stopped = Post("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}");
    EXPECT_TRUE(!Stopped || Stopped->status == 404);
}
