// The bridge over real loopback HTTP: the transport checks, the one-request-per-frame pump, deferred
// answers and stopping.
#include "BridgeHttpFixture.h"

#include "Core/Files/FileHooks.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Text/Str.h"
#include "Editor/MCP/ModelContextProtocolHooks.h"
#include "Net/HttpServer/HttpServerHooks.h"
#include "UI/Framework/Notifications/NotificationManager.h"

#include <atomic>

using namespace KIVBridgeTest;
using FKivlaneBridgeServer = FBridgeHttpTest;

namespace
{
    // Answers its "text" argument.
    class FEchoTool : public IModelContextProtocolTool
    {
    public:
        // Registered with the engine MCP module in the deferred-answer tests, where hooks decide
        // when its answer is delivered.
        FString GetName() const override { return "echo"; }
        FString GetDescription() const override { return "Echoes its text."; }
        FJsonObjectWrapper Run(const TSharedPtr<FJsonObject>& Arguments) override
        {
            // The text comes back as the first content item, which FReply::ToolText reads.
            return McpToolResult::Text(Arguments->GetStringField("text"));
        }
    };

    // The JSON object text grown with white space to exactly Bytes bytes.
    FString Padded(const FString& Object, size_t Bytes)
    {
        // Drops the closing brace, pads with spaces and puts the brace back: Padded("{}", 5) is
        // "{", three spaces, "}". Bytes must not be smaller than Object.size().
        return Object.substr(0, Object.size() - 1) + FString(Bytes - Object.size(), ' ') + "}";
    }
}

TEST_F(FKivlaneBridgeServer, TransportRefusalsAreAnsweredAtOnce)
{
    StartBridge();
    const FString Ping = Rpc("1", "ping");
    struct FCase
    {
        const char* Name;
        httplib::Headers Headers;
        FString Body;
        FString Method;
        FString Path;
        int Status;
        FString Text;
    };
    // A missing or wrong token, a scheme-less token, a suffix or a second Authorization header get
    // 401, checked before Origin, since the browser case without a token gets 401; any Origin
    // header, even an empty one, or a Host that is no loopback name gets 403; two Host headers get
    // 400; 1048577 bytes, one over 1 MiB, get 400; GET and DELETE get 405.
    const FCase Cases[] = {
        {"no token", {}, Ping, "POST", "", 401, "Unauthorized"},
        {"wrong token", Authorized("Bearer " + FString(64, '0')), Ping, "POST", "", 401, "Unauthorized"},
        {"token without scheme", Authorized(Token), Ping, "POST", "", 401, "Unauthorized"},
        {"token with a suffix", Authorized("Bearer " + Token + "0"), Ping, "POST", "", 401, "Unauthorized"},
        {"browser page with the right token",
         {{"Authorization", "Bearer " + Token}, {"Origin", "http://127.0.0.1"}}, Ping, "POST", "", 403, "Forbidden"},
        {"empty Origin with the right token", {{"Authorization", "Bearer " + Token}, {"Origin", ""}}, Ping, "POST", "",
         403, "Forbidden"},
        {"browser page without the token", {{"Origin", "http://127.0.0.1"}}, Ping, "POST", "", 401, "Unauthorized"},
        {"rebound host name", {{"Authorization", "Bearer " + Token}, {"Host", "evil.example:8001"}}, Ping, "POST", "",
         403, "Forbidden"},
        {"loopback name that only starts alike", {{"Authorization", "Bearer " + Token}, {"Host", "localhost.evil"}},
         Ping, "POST", "", 403, "Forbidden"},
        {"two Authorization headers, the first right",
         {{"Authorization", "Bearer " + Token}, {"Authorization", "Bearer other"}}, Ping, "POST", "", 401, "Unauthorized"},
        {"two Host headers, the first loopback", {{"Authorization", "Bearer " + Token}, {"Host", "127.0.0.1"}, {"Host", "evil.example"}},
         Ping, "POST", "", 400, "Bad Request"},
        {"body one byte too large", Authorized(), Padded("{}", 1048577), "POST", "", 400, "Request too large"},
        {"streaming probe", Authorized(), "", "GET", "", 405, "Method Not Allowed"},
        {"session end", Authorized(), "", "DELETE", "", 405, "Method Not Allowed"},
        {"GET on the inspector route", Authorized(), "", "GET", "/inspector", 405, "Method Not Allowed"},
        {"sub-agent route without the scheme", Authorized(Token), Ping, "POST", "/agent", 401, "Unauthorized"},
    };
    for (const FCase& Case : Cases)
    {
        // No frame runs: a refusal never waits for the game thread.
        const FReply Reply = Send(Case.Body, Case.Headers, Route(Case.Path), Case.Method).get();
        // Each refusal is plain text with a fixed body.
        EXPECT_EQ(Reply.Status, Case.Status) << Case.Name;
        EXPECT_EQ(Reply.Body, Case.Text) << Case.Name;
        EXPECT_EQ(Reply.ContentType, "text/plain") << Case.Name;
    }
    // Nothing reached the game-thread queue, so every refusal was decided on the HTTP threads.
    EXPECT_EQ(Bridge->NumQueuedRequests(), 0);
}

TEST_F(FKivlaneBridgeServer, AcceptedRequestsOnEveryEditorRoute)
{
    StartBridge();
    struct FCase
    {
        const char* Name;
        httplib::Headers Headers;
        FString Body;
        FString Path;
    };
    FString UpperToken = Token;
    // With "bearer" in lower case below, this shows that both the scheme and the token match in
    // either letter case.
    std::transform(UpperToken.begin(), UpperToken.end(), UpperToken.begin(), ::toupper);
    // The last case is padded to 1048576 bytes, the largest body accepted.
    const FCase Cases[] = {
        {"base route", Authorized(), Rpc("1", "ping"), ""},
        {"editor route", Authorized(), Rpc("1", "ping"), "/editor"},
        {"inspector route", Authorized(), Rpc("1", "ping"), "/inspector"},
        {"scheme and token in other letter case", Authorized("bearer " + UpperToken), Rpc("1", "ping"), ""},
        {"loopback host names", {{"Authorization", "Bearer " + Token}, {"Host", "localhost:8001"}}, Rpc("1", "ping"), ""},
        {"body of exactly 1 MiB", Authorized(), Padded(Rpc("1", "ping"), 1048576), ""},
    };
    // The padding must hit the limit exactly, or the boundary case would test a smaller body.
    ASSERT_EQ(Cases[5].Body.size(), 1048576u);
    for (const FCase& Case : Cases)
    {
        const FReply Reply = Answer(Send(Case.Body, Case.Headers, Route(Case.Path)));
        EXPECT_EQ(Reply.Status, 200) << Case.Name << ": " << Reply.Body;
        // The reply is CRLF and tab formatted, with the numeric id 1 echoed and an empty result
        // for ping.
        EXPECT_EQ(Reply.Body, "{\r\n\t\"jsonrpc\": \"2.0\",\r\n\t\"id\": 1,\r\n\t\"result\": {}\r\n}") << Case.Name;
        EXPECT_EQ(Reply.ContentType, "application/json") << Case.Name;
    }
}

TEST_F(FKivlaneBridgeServer, NotificationsGet202WithoutBody)
{
    StartBridge();
    // An empty Id makes a notification, acknowledged with 202 and no body.
    const FReply Reply = Answer(Send(Rpc("", "notifications/initialized")));
    EXPECT_EQ(Reply.Status, 202);
    EXPECT_EQ(Reply.Body, "");
}

TEST_F(FKivlaneBridgeServer, OneQueuedRequestRunsPerFrameInArrivalOrder)
{
    StartBridge();
    std::future<FReply> First = Send(Rpc("\"first\"", "ping"));
    // Waiting until each request is queued fixes the arrival order before any frame runs.
    WaitQueued(1);
    std::future<FReply> Second = Send(Rpc("\"second\"", "ping"));
    WaitQueued(2);

    // One frame answers the first request only; the second stays queued.
    Frame();
    ASSERT_TRUE(IsReady(First, MustArriveMs));
    EXPECT_EQ(First.get().Json->GetStringField("id"), "first");
    // No frame runs during this wait, so the second cannot be answered however long it waits.
    EXPECT_FALSE(IsReady(Second, 100));
    EXPECT_EQ(Bridge->NumQueuedRequests(), 1);

    // The next frame takes the next queued request.
    Frame();
    ASSERT_TRUE(IsReady(Second, MustArriveMs));
    EXPECT_EQ(Second.get().Json->GetStringField("id"), "second");
}

TEST_F(FKivlaneBridgeServer, DeferredAnswerArrivesLaterWhileOtherRequestsFlow)
{
    IModelContextProtocolModule& Engine = LoadEngineMcp();
    Engine.RegisterTool(MakeShared<FEchoTool>());
    // The tool's answer is held back by the hook until frames have passed.
    StandIn::Hooks::Get<FModelContextProtocolHooks>() = {EMcpToolAnswer::AfterFrames, 3};
    StartBridge();

    std::future<FReply> Slow = Send(ToolCall("1", "echo", "{\"text\": \"late\"}"));
    WaitQueued(1);
    // The tool call leaves the queue in this frame, but its answer is not sent yet.
    Frame();
    std::future<FReply> Ping = Send(Rpc("2", "ping"));
    // Only the ping is counted: a call waiting for a deferred answer no longer takes a place in
    // the queue.
    WaitQueued(1);
    Frame();
    // The ping is answered while the tool call is still waiting.
    ASSERT_TRUE(IsReady(Ping, MustArriveMs));
    EXPECT_EQ(Ping.get().Status, 200);
    EXPECT_FALSE(IsReady(Slow, 100));

    // Two more frames release the deferred answer.
    Frame();
    Frame();
    ASSERT_TRUE(IsReady(Slow, MustArriveMs));
    const FReply Reply = Slow.get();
    // The echoed text arrives intact and is not flagged as an error.
    EXPECT_EQ(Reply.ToolText(), "late");
    EXPECT_FALSE(Reply.ToolIsError());
}

TEST_F(FKivlaneBridgeServer, AnswerFromAnotherThreadIsSentByTheGameThread)
{
    IModelContextProtocolModule& Engine = LoadEngineMcp();
    Engine.RegisterTool(MakeShared<FEchoTool>());
    // The tool answers on a thread of its own.
    StandIn::Hooks::Get<FModelContextProtocolHooks>().Answer = EMcpToolAnswer::OnAnotherThread;
    StartBridge();

    std::future<FReply> Pending = Send(ToolCall("1", "echo", "{\"text\": \"hop\"}"));
    WaitQueued(1);
    Frame();
    // The tool has answered on its own thread; the reply waits for a game-thread task.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls real time until the tool thread has posted its reply as a game-thread task; nothing
    // runs that task until a frame.
    while (FTaskGraph::NumQueuedGameThreadTasks() == 0 && std::chrono::steady_clock::now() < Deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Still pending: the reply goes out only when a frame runs the posted task.
    EXPECT_FALSE(IsReady(Pending, 100));
    EXPECT_EQ(Answer(std::move(Pending)).ToolText(), "hop");
}

TEST_F(FKivlaneBridgeServer, DroppedDeferredAnswerStillAnswers)
{
    IModelContextProtocolModule& Engine = LoadEngineMcp();
    Engine.RegisterTool(MakeShared<FEchoTool>());
    // The tool never answers.
    StandIn::Hooks::Get<FModelContextProtocolHooks>().Answer = EMcpToolAnswer::Never;
    StartBridge();

    // Call still ends: the bridge turns the missing answer into a tool error with the text below
    // instead of leaving the request open.
    const FReply Reply = Call(ToolCall("1", "echo", "{\"text\": \"lost\"}"));
    // A tool error is still a 200 HTTP reply; isError in the result carries the failure.
    EXPECT_EQ(Reply.Status, 200);
    EXPECT_TRUE(Reply.ToolIsError());
    EXPECT_EQ(Reply.ToolText(),
              "The tool ended without an answer. Check the editor state (kiv_editor_state) before retrying.");
}

TEST_F(FKivlaneBridgeServer, StoppingAnswersQueuedRequestsWithoutRunningThem)
{
    StartBridge();
    // kiv_console is queued, but no frame runs, so the tool never starts.
    std::future<FReply> Pending = Send(ToolCall("1", "kiv_console", "{\"command\": \"help\"}"));
    WaitQueued(1);
    const FString RecordPath = KIVEditor::ProjectDataDir("recovery/last-operation.json");

    // Stop answers every queued request itself, with 503 and "Bridge stopped", without a frame.
    Bridge->Stop();
    ASSERT_TRUE(IsReady(Pending, MustArriveMs));
    const FReply Reply = Pending.get();
    EXPECT_EQ(Reply.Status, 503);
    EXPECT_EQ(Reply.Body, "Bridge stopped");
    // No recovery record was written, so the queued call was never run.
    EXPECT_FALSE(Exists(RecordPath));
    EXPECT_FALSE(Bridge->IsRunning());
    // Stopping also removes the lock.
    EXPECT_FALSE(Exists(KIVEditor::ProjectDataDir("bridge.lock")));
    // Routes are gone with the bridge.
    EXPECT_EQ(Send(Rpc("2", "ping")).get().Status, 404);
}

TEST_F(FKivlaneBridgeServer, ARestartAfterTrafficKeepsThePort)
{
    StartBridge();
    // Saved so the restarted bridge can be checked for the same port.
    const int32 Port = Bridge->GetRecord().Port;
    // The bridge closes this connection first, so its side waits in TIME_WAIT through the restart.
    const FReply Reply = Answer(Send(Rpc("1", "ping"), {{"Authorization", "Bearer " + Token}, {"Connection", "close"}}));
    ASSERT_EQ(Reply.Status, 200);
    // The bridge and the listeners both go, as in TearDown, before the restart.
    Bridge.reset();
    FHttpServerModule::Get().StopAllListeners();

    StartBridge();
    // The record's port is reused even with the closed connection still in TIME_WAIT.
    EXPECT_EQ(Bridge->GetRecord().Port, Port);
    EXPECT_EQ(Call(Rpc("2", "ping")).Status, 200);
}

TEST_F(FKivlaneBridgeServer, SubAgentRouteNeedsARunningSubAgent)
{
    StartBridge();
    // Sub-agent tokens are looked up on the game thread; no sub-agent runs.
    const FReply Reply = Answer(Send(Rpc("1", "ping"), Authorized("Bearer " + FString(40, 'a')), Route("/agent")));
    // A 40-character token fails on /agent only after the game thread finds no sub-agent with it;
    // the plain refusals above need no frame.
    EXPECT_EQ(Reply.Status, 401);
    EXPECT_EQ(Reply.Body, "Unauthorized");
}

TEST_F(FKivlaneBridgeServer, ServingWritesTheRecordTheLockAndTheWiring)
{
    StartBridge();
    // Starting writes bridge.json with the fixture's token, bridge.lock with this pid and the
    // port, and the agent wiring that carries the bridge URL.
    const FKIVBridgeInfo& Record = Bridge->GetRecord();
    FKIVBridgeInfo Stored;
    ASSERT_TRUE(KIVEditor::LoadBridgeJson(Stored));
    EXPECT_EQ(Stored.Port, Record.Port);
    EXPECT_EQ(Stored.Token, Token);
    const TSharedPtr<FJsonObject> Lock = KIVEditor::LoadJsonFile(KIVEditor::ProjectDataDir("bridge.lock"));
    ASSERT_TRUE(Lock);
    EXPECT_EQ(Lock->GetNumberField("pid"), FPlatformMisc::GetCurrentProcessId());
    EXPECT_EQ(Lock->GetNumberField("port"), Record.Port);
    EXPECT_NE(ReadFile(ProjectPath(".mcp.json")).find(Record.Url()), FString::npos);
    EXPECT_NE(ReadFile(ProjectPath("CLAUDE.md")).find("<!-- KIVLANE:BEGIN -->"), FString::npos);
    // The files that carry the token are the user's alone; a wiring file already right is tightened too.
    using std::filesystem::perms;
    // others_read is added to .mcp.json, so the check below shows that WriteAgentWiring tightens a
    // file whose content is already right.
    std::filesystem::permissions(ProjectPath(".mcp.json"), perms::owner_read | perms::owner_write | perms::others_read);
    for (const FString& Path : {KIVEditor::ProjectDataDir("bridge.json"), ProjectPath(".mcp.json"),
                                ProjectPath(".gemini/settings.json")})
    {
        if (Path == ProjectPath(".mcp.json"))
        {
            FString Error;
            ASSERT_TRUE(Record.WriteAgentWiring(Error)) << Error;
        }
        // Every file that carries the token must end up readable and writable by the owner only.
        EXPECT_EQ(std::filesystem::status(Path).permissions(), perms::owner_read | perms::owner_write) << Path;
    }
}

TEST_F(FKivlaneBridgeServer, WiringMovedAwayIsRestoredWithin20Seconds)
{
    StartBridge();
    // Points the wiring at port 1, away from this bridge.
    WriteFile(ProjectPath(".mcp.json"),
              "{\"mcpServers\": {\"kivlane\": {\"type\": \"http\", \"url\": \"http://127.0.0.1:1/mcp\"}}}");
    FLogCapture Log;
    // Twenty one-second frames on the manual clock: within that time the bridge notices and
    // rewrites the file.
    for (int32 Second = 0; Second < 20; ++Second)
    {
        FEngineLoop::Get().Tick(1.0f);
    }
    EXPECT_NE(ReadFile(ProjectPath(".mcp.json")).find(Bridge->GetRecord().Url()), FString::npos);
    // Exactly one log line for the restore, however many checks ran.
    EXPECT_EQ(Log.Count("Kivlane: the project files pointed away from this bridge; restored to " +
                        Bridge->GetRecord().Url() + ".", "LogKivlane"),
              1);
}

TEST_F(FKivlaneBridgeServer, StartFailuresAreLoggedAndGiveTheLockBack)
{
    FLogCapture Log;
    // Every port bind fails, so Start cannot serve.
    StandIn::Hooks::Get<FHttpServerHooks>().FailBind = [](uint32) { return true; };
    Bridge = MakeUnique<FKIVBridgeServer>();
    Bridge->Start();
    EXPECT_FALSE(Bridge->IsRunning());
    FKIVBridgeInfo Stored;
    ASSERT_TRUE(KIVEditor::LoadBridgeJson(Stored));
    // The log names the port stored in bridge.json.
    EXPECT_EQ(Log.Count(Str::Printf("Kivlane: port %d is not available for the bridge.", Stored.Port), "LogKivlane"), 1);
    // A failed start gives back the lock it claimed.
    EXPECT_FALSE(Exists(KIVEditor::ProjectDataDir("bridge.lock")));

    // One route that cannot be bound leaves the others serving.
    StandIn::Hooks::Get<FHttpServerHooks>().FailBind = nullptr;
    // Only the /mcp/editor route fails to register; the port binds.
    StandIn::Hooks::Get<FHttpServerHooks>().FailBindRoute = [](const FString& Path) { return Path == "/mcp/editor"; };
    Bridge->Start();
    ASSERT_TRUE(Bridge->IsRunning());
    EXPECT_EQ(Log.Count("Kivlane: failed to register /mcp/editor", "LogKivlane"), 1);
    EXPECT_EQ(Call(Rpc("1", "ping")).Status, 200);
    // The failed route answers 404 while the base route still serves.
    EXPECT_EQ(Answer(Send(Rpc("2", "ping"), Authorized(), Route("/editor"))).Status, 404);
}

// A project whose data folder cannot be written: one error, no bridge, and no take-over notice that
// would come back every 15 seconds for good.
TEST_F(FKivlaneBridgeServer, UnwritableDataFolderLogsOnceAndLeavesTheBridgeOff)
{
    const FString Folder = KIVEditor::ProjectDataDir();
    // Every write under the data folder fails, which also fails the lock claim.
    StandIn::Hooks::Get<FFileHooks>().FailWrite = [Folder](const FString& Path) { return Str::StartsWith(Path, Folder); };
    FLogCapture Log;
    const size_t NoticesBefore = FSlateNotificationManager::Get().GetAllNotifications().size();
    Bridge = MakeUnique<FKIVBridgeServer>();
    Bridge->Start();
    // A minute of frames: any retry every 15 seconds would log or notify again several times.
    for (int32 Second = 0; Second < 60; ++Second)
    {
        FEngineLoop::Get().Tick(1.0f);
    }
    EXPECT_FALSE(Bridge->IsRunning());
    // The write error is logged once, with the lock path.
    EXPECT_EQ(Log.Count("Kivlane: Cannot write " + KIVEditor::ProjectDataDir("bridge.lock"), "LogKivlane"), 1);
    // No message about another editor holding the bridge, and no new notification.
    EXPECT_EQ(Log.Count("another Unreal Editor", "LogKivlane"), 0);
    EXPECT_EQ(FSlateNotificationManager::Get().GetAllNotifications().size(), NoticesBefore);
}

// A body that is no JSON-RPC request gets a JSON-RPC error (null id) at once; a request object that
// breaks the protocol's rules gets one in its turn, with its id when that id is usable.
TEST_F(FKivlaneBridgeServer, BodiesThatAreNoRequestGetJsonRpcErrors)
{
    StartBridge();
    struct FCase
    {
        const char* Name;
        FString Body;
        int Status;
        int Code;
        FString Id;
    };
    // Bodies that do not parse (-32700) or are no request object (-32600) get 400 and a null id;
    // objects that break the rules get 200 and -32600 with their own id, except an object id,
    // which comes back as null.
    const FCase Cases[] = {
        {"broken JSON", "{\"id\": ", 400, -32700, "null"},
        {"empty body", "", 400, -32700, "null"},
        {"empty batch", "[]", 400, -32600, "null"},
        {"string body", "\"ping\"", 400, -32600, "null"},
        {"no method", "{\"jsonrpc\": \"2.0\", \"id\": 7}", 200, -32600, "7"},
        {"method of another type", "{\"jsonrpc\": \"2.0\", \"id\": 7, \"method\": 1}", 200, -32600, "7"},
        {"other protocol version", "{\"jsonrpc\": \"1.0\", \"id\": \"a\", \"method\": \"ping\"}", 200, -32600, "\"a\""},
        {"object id", "{\"jsonrpc\": \"2.0\", \"id\": {\"a\": 1}, \"method\": \"ping\"}", 200, -32600, "null"},
    };
    for (const FCase& Case : Cases)
    {
        const FReply Reply = Answer(Send(Case.Body));
        EXPECT_EQ(Reply.Status, Case.Status) << Case.Name;
        EXPECT_EQ(Reply.ContentType, "application/json") << Case.Name;
        ASSERT_TRUE(Reply.Json) << Case.Name << ": " << Reply.Body;
        // The error code sits under error.code.
        EXPECT_EQ(Reply.Json->GetObjectField("error")->GetNumberField("code"), Case.Code) << Case.Name;
        // The id is checked as raw text in the body, exactly as the case gives it.
        EXPECT_NE(Reply.Body.find("\"id\": " + Case.Id + ","), FString::npos) << Case.Name << ": " << Reply.Body;
    }
}

// Ids come back exactly as sent, also whole numbers a double cannot hold.
TEST_F(FKivlaneBridgeServer, RequestIdsAreEchoedExactly)
{
    StartBridge();
    // Ids past 2^53, past 64 bits, a fraction, a string and null must each come back as the same
    // text; a pass through double would turn 9007199254740993 into 9007199254740992.
    for (const FString Id : {"9007199254740993", "-9007199254740993", "18446744073709551617", "123456789012345678901234567890",
                             "0", "1.5", "\"9007199254740993\"", "null"})
    {
        const FReply Reply = Call(Rpc(Id, "ping"));
        EXPECT_EQ(Reply.Status, 200) << Id;
        EXPECT_NE(Reply.Body.find("\"id\": " + Id + ","), FString::npos) << Id << ": " << Reply.Body;
    }
}

// A batch is answered as one array of the replies in request order; notifications give none.
TEST_F(FKivlaneBridgeServer, BatchesAreAnsweredInOneArray)
{
    StartBridge();
    // Five entries: ping, a notification, tools/list, the bare number 5 and an unknown method. The
    // notification gets no reply, so four replies come back in request order.
    const FReply Reply =
        Call("[" + Rpc("1", "ping") + ", " + Rpc("", "notifications/initialized") + ", " + Rpc("\"b\"", "tools/list") +
             ", 5, " + Rpc("3", "no/such") + "]");
    EXPECT_EQ(Reply.Status, 200);
    EXPECT_EQ(Reply.ContentType, "application/json");
    const TSharedPtr<FJsonValue> Replies = Json::ParseValue(Reply.Body);
    ASSERT_TRUE(Replies && Replies->Type == EJson::Array) << Reply.Body;
    const FJsonArray& Items = Replies->AsArray();
    // Four replies, not five: the notification is left out.
    ASSERT_EQ(Items.size(), 4u) << Reply.Body;
    EXPECT_EQ(Items[0]->AsObject()->GetNumberField("id"), 1);
    EXPECT_TRUE(Items[0]->AsObject()->HasField("result"));
    EXPECT_EQ(Items[1]->AsObject()->GetStringField("id"), "b");
    EXPECT_FALSE(Items[1]->AsObject()->GetObjectField("result")->GetArrayField("tools").empty());
    // The bare 5 is an invalid request, answered with a null id and -32600.
    EXPECT_TRUE(Items[2]->AsObject()->TryGetField("id")->IsNull());
    EXPECT_EQ(Items[2]->AsObject()->GetObjectField("error")->GetNumberField("code"), -32600);
    // The unknown method no/such gets -32601.
    EXPECT_EQ(Items[3]->AsObject()->GetObjectField("error")->GetNumberField("code"), -32601);

    // A batch of only notifications is answered like a single one: 202 and no body.
    const FReply OnlyNotifications = Call("[" + Rpc("", "notifications/initialized") + "]");
    EXPECT_EQ(OnlyNotifications.Status, 202);
    EXPECT_EQ(OnlyNotifications.Body, "");
}

// Arguments the schema does not name, or of the wrong type, are refused by name before the tool runs.
TEST_F(FKivlaneBridgeServer, ArgumentsAreHeldAgainstTheToolSchema)
{
    StartBridge();
    struct FCase
    {
        const char* Tool;
        FString Arguments;
        FString Error; // empty: the arguments pass
    };
    // Type errors name the argument and the type it needs, and 2.5 is no whole number; an unknown
    // argument lists the names the tool takes, or says it takes none; a null for the query
    // argument passes.
    const FCase Cases[] = {
        {"kiv_assets_search", "{\"path\": 12345}", "Argument 'path' must be a string."},
        {"kiv_assets_search", "{\"limit\": \"x\"}", "Argument 'limit' must be a whole number."},
        {"kiv_assets_search", "{\"limit\": 2.5}", "Argument 'limit' must be a whole number."},
        {"kiv_assets_search", "{\"pth\": \"/Game\"}",
         "Unknown argument 'pth': kiv_assets_search takes path, query, offset, limit."},
        {"kiv_project_info", "{\"verbose\": true}", "Unknown argument 'verbose': kiv_project_info takes no arguments."},
        {"kiv_python", "{\"code\": \"1\", \"requiredApis\": \"unreal.log\"}", "Argument 'requiredApis' must be an array."},
        {"kiv_assets_search", "{\"path\": \"/Game\", \"limit\": 5, \"query\": null}", ""},
    };
    for (const FCase& Case : Cases)
    {
        const FReply Reply = Call(ToolCall("1", Case.Tool, Case.Arguments));
        // An empty Error means the call must not come back as a tool error; its text is shown only
        // when it does.
        if (Case.Error.empty())
        {
            EXPECT_FALSE(Reply.ToolIsError()) << Case.Arguments << ": " << Reply.ToolText();
            continue;
        }
        EXPECT_TRUE(Reply.ToolIsError()) << Case.Arguments;
        // The refusal comes back as the tool result's text.
        EXPECT_EQ(Reply.ToolText(), Case.Error) << Case.Arguments;
    }
}
