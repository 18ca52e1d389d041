#pragma once
// A running bridge per test, spoken to over real loopback HTTP from client threads while the test
// thread (the game thread) runs frames of the manual clock, as the editor's frame loop would.
#include "BridgeTestFixture.h"
#include "HeldPort.h"

#include "Bridge/KIVBridgeServer.h"
#include "Bridge/KIVPaths.h"
#include "Core/Async/TaskGraph.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Json/JsonObject.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/Ticker/EngineLoop.h"
#include "Core/Time/Clock.h"
#include "Editor/Engine/EditorStartup.h"
#include "Editor/MCP/ModelContextProtocolModule.h"
#include "Knowledge/KIVGuideTool.h"
#include "Net/HttpServer/HttpServerModule.h"

#include <httplib.h>

#include <chrono>
#include <future>
#include <thread>

namespace KIVBridgeTest
{
    inline const FString Token = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

    struct FReply
    {
        int Status = 0;
        FString Body;
        FString ContentType;
        // The body as a JSON object, when it is one.
        TSharedPtr<FJsonObject> Json;

        // The text of the first content item of a tools/call result.
        FString ToolText() const
        {
            const TSharedPtr<FJsonObject> Result = Json ? Json->GetObjectField("result") : nullptr;
            const FJsonArray Content = Result ? Result->GetArrayField("content") : FJsonArray();
            return Content.empty() ? FString() : Content.front()->AsObject()->GetStringField("text");
        }
        bool ToolIsError() const
        {
            const TSharedPtr<FJsonObject> Result = Json ? Json->GetObjectField("result") : nullptr;
            return Result && Result->GetBoolField("isError");
        }
    };

    // A JSON-RPC request; Id empty makes it a notification.
    inline FString Rpc(const FString& Id, const FString& Method, const FString& Params = "{}")
    {
        return "{\"jsonrpc\": \"2.0\"" + (Id.empty() ? FString() : ", \"id\": " + Id) + ", \"method\": \"" + Method +
               "\", \"params\": " + Params + "}";
    }

    inline FString ToolCall(const FString& Id, const FString& Tool, const FString& Arguments = "{}")
    {
        return Rpc(Id, "tools/call", "{\"name\": \"" + Tool + "\", \"arguments\": " + Arguments + "}");
    }

    inline httplib::Headers Authorized(const FString& Value = "Bearer " + Token)
    {
        return {{"Authorization", Value}};
    }
}

// TBase is the project fixture the bridge runs in (FBridgeTest or one derived from it).
template <class TBase>
class TBridgeHttpTest : public TBase
{
protected:
    using FReply = KIVBridgeTest::FReply;

    void SetUp() override
    {
        TBase::SetUp();
        FClock::Get().SetManual();
        // The editor engine with its untitled World Partition map, as the editor starts without a map.
        StandIn::Editor::StartEditor();
        // A record with ports nobody else uses, so parallel test programs never meet on one port.
        TBase::WriteFile(KIVEditor::ProjectDataDir("bridge.json"),
                         "{\"version\": 2, \"port\": " + std::to_string(FHeldPort::FreePort()) + ", \"token\": \"" +
                             KIVBridgeTest::Token + "\", \"epicPort\": " + std::to_string(FHeldPort::FreePort()) + "}");
    }

    void TearDown() override
    {
        Bridge.reset();
        FModuleManager::Get().UnloadModule(IModelContextProtocolModule::ModuleName);
        FHttpServerModule::Get().StopAllListeners();
        // Answers posted to the game thread by the last test belong to it.
        FTaskGraph::ProcessGameThreadTasks();
        StandIn::Editor::StopEditor();
        TBase::TearDown();
    }

    void StartBridge()
    {
        // The bridge prefetches the guide list when it starts; these tests count frames on the manual
        // clock, so no guide request may be in flight: an address the guide tool never asks.
        StandIn::Hooks::Get<FKIVGuideServiceHooks>().BaseUrl = "http://guides.invalid";
        Bridge = MakeUnique<FKIVBridgeServer>();
        Bridge->Start();
        ASSERT_TRUE(Bridge->IsRunning());
    }

    IModelContextProtocolModule& LoadEngineMcp()
    {
        FModuleManager::Get().LoadModule(IModelContextProtocolModule::ModuleName);
        return *IModelContextProtocolModule::Get();
    }

    FString Route(const FString& Suffix = FString()) const { return Bridge->GetRecord().Path + Suffix; }

    // Sent from a client thread of its own; the answer comes once the game thread runs the request.
    std::future<FReply> Send(const FString& Body, const httplib::Headers& Headers = KIVBridgeTest::Authorized(),
                             const FString& Path = FString(), const FString& Method = "POST")
    {
        const int32 Port = Bridge->GetRecord().Port;
        const FString Target = Path.empty() ? Route() : Path;
        return std::async(std::launch::async, [Port, Target, Body, Headers, Method] {
            httplib::Client Client("127.0.0.1", Port);
            Client.set_read_timeout(20, 0);
            httplib::Request Request;
            Request.method = Method;
            Request.path = Target;
            Request.headers = Headers;
            Request.body = Body;
            Request.set_header("Content-Type", "application/json");
            FReply Reply;
            if (const httplib::Result Result = Client.send(Request))
            {
                Reply.Status = Result->status;
                Reply.Body = Result->body;
                Reply.ContentType = Result->get_header_value("Content-Type");
                Reply.Json = KIVEditor::ParseJsonObject(Reply.Body);
            }
            return Reply;
        });
    }

    // Real time for the HTTP threads to deliver; frames are only ever run by the test.
    void WaitQueued(int32 Count)
    {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Bridge->NumQueuedRequests() < Count && std::chrono::steady_clock::now() < Deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(Bridge->NumQueuedRequests(), Count);
    }

    // How long a test waits for an answer that must come: a loaded 2-core machine can hold the HTTP
    // threads back for seconds, and only a failing test ever waits this long.
    static constexpr int32 MustArriveMs = 30000;

    static bool IsReady(std::future<FReply>& Pending, int32 Milliseconds = 0)
    {
        return Pending.wait_for(std::chrono::milliseconds(Milliseconds)) == std::future_status::ready;
    }

    static void Frame() { FEngineLoop::Get().Tick(1.0f / 60.0f); }

    // Frames until the answer is in (a request answered at once needs one).
    FReply Answer(std::future<FReply> Pending)
    {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!IsReady(Pending, 1) && std::chrono::steady_clock::now() < Deadline)
        {
            Frame();
        }
        return Pending.get();
    }

    FReply Call(const FString& Body, const FString& Path = FString())
    {
        return Answer(Send(Body, KIVBridgeTest::Authorized(), Path));
    }

    TUniquePtr<FKIVBridgeServer> Bridge;
};

using FBridgeHttpTest = TBridgeHttpTest<FBridgeTest>;
