#include "Bridge/KIVMcpMethodHandler.h"

#include "Bridge/KIVEngineMcpBridge.h"
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVPieBlocker.h"
#include "Bridge/KIVSafety.h"
#include "Bridge/KIVToolArgumentCheck.h"
#include "Bridge/KIVToolArgs.h"
#include "Bridge/KIVToolCompletion.h"
#include "Bridge/KIVToolExecutor.h"
#include "Bridge/KIVToolList.h"
#include "Core/Async/Async.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Placeholders/KIVModuleServices.h"
#include "Knowledge/KIVCodeExamples.h"
#include "Knowledge/KIVGuideTool.h"
#include "Knowledge/KIVMemoryTool.h"
#include "Knowledge/KIVSkillStore.h"
#include "Placeholders/KIVToolFamilies.h"

namespace
{
    constexpr const char* ProtocolVersion = "2025-03-26";
    constexpr int32 ParseError = -32700;
    constexpr int32 InvalidRequest = -32600;
    constexpr int32 MethodNotFound = -32601;
    const char* const InspectorRefusal = "Inspector is read-only; this tool requires Agent mode on the editor endpoint";
    const char* const EngineToolsProtected =
        "Protected mode is on: Epic toolsets and Editor Services are off. Use the kiv_* tools, or ask the user to "
        "turn protected mode off in the Kivlane panel > Settings > Project.";

    void SendResult(const TSharedPtr<FJsonObject>& Request, const TSharedPtr<FJsonObject>& Result,
                    const FHttpResultCallback& Respond)
    {
        KIVEditor::SendJsonRpcReply(Request, Result, nullptr, Respond);
    }

    TSharedPtr<FJsonObject> InitializeResult(const FKIVMcpEndpoint& Endpoint)
    {
        const bool bSubAgent = !Endpoint.RunId.empty();
        TSharedPtr<FJsonObject> ServerInfo = MakeShared<FJsonObject>();
        ServerInfo->SetStringField("name", bSubAgent              ? "Kivlane Sub-agent"
                                           : Endpoint.bInspector ? "Kivlane Inspector"
                                                                 : "Kivlane Editor Bridge");
        ServerInfo->SetStringField("version", KIVEditor::PluginVersionName());
        TSharedPtr<FJsonObject> Capabilities = MakeShared<FJsonObject>();
        Capabilities->SetObjectField("tools", MakeShared<FJsonObject>());
        TSharedPtr<FJsonObject> Result = MakeShared<FJsonObject>();
        Result->SetStringField("protocolVersion", ProtocolVersion);
        Result->SetObjectField("serverInfo", ServerInfo);
        Result->SetObjectField("capabilities", Capabilities);
        Result->SetStringField("instructions", bSubAgent ? KIVSubAgents::EndpointInstructions(Endpoint.RunId)
                                                         : KIVEditor::ServerInstructions());
        return Result;
    }

    TSharedPtr<FJsonObject> ToolsListResult(const FKIVMcpEndpoint& Endpoint)
    {
        TSharedPtr<FJsonObject> Result = MakeShared<FJsonObject>();
        Result->SetArrayField("tools", !Endpoint.RunId.empty() ? KIVSubAgents::BuildToolList(Endpoint.RunId)
                                       : Endpoint.bInspector   ? KIVEditor::BuildReadOnlyToolList()
                                                               : KIVEditor::BuildToolList());
        return Result;
    }

    TSharedPtr<FJsonObject> MakeError(int32 Code, const FString& Message)
    {
        TSharedPtr<FJsonObject> Error = MakeShared<FJsonObject>();
        Error->SetNumberField("code", Code);
        Error->SetStringField("message", Message);
        return Error;
    }

    TSharedPtr<FJsonObject> MakeReply(const TSharedPtr<FJsonValue>& Id)
    {
        TSharedPtr<FJsonObject> Reply = MakeShared<FJsonObject>();
        Reply->SetStringField("jsonrpc", "2.0");
        Reply->SetField("id", Id ? Id : MakeShared<FJsonValueNull>());
        return Reply;
    }

    // JSON-RPC 2.0: a request names version "2.0" and a method, and its id (when present) is a string, a
    // number or null.
    bool IsValidId(const TSharedPtr<FJsonValue>& Id)
    {
        return !Id || Id->Type == EJson::String || Id->Type == EJson::Number || Id->Type == EJson::Null;
    }

    bool IsValidRequest(const FJsonObject& Request)
    {
        const TSharedPtr<FJsonValue> Version = Request.TryGetField("jsonrpc");
        const TSharedPtr<FJsonValue> Method = Request.TryGetField("method");
        return Version && Version->Type == EJson::String && Version->AsString() == "2.0" && Method &&
               Method->Type == EJson::String && IsValidId(Request.TryGetField("id"));
    }

    // The replies of one batch, gathered in request order until the last one is in.
    struct FBatchReplies
    {
        TArray<FString> Bodies;
        size_t Remaining = 0;
        FHttpResultCallback Respond;

        void Add(size_t Index, const FHttpServerResponse& Response)
        {
            if (Response.Code != EHttpServerResponseCodes::Accepted)
            {
                Bodies[Index].assign(Response.Body.begin(), Response.Body.end());
            }
            if (--Remaining > 0)
            {
                return;
            }
            FString Joined;
            for (const FString& Body : Bodies)
            {
                if (!Body.empty())
                {
                    Joined += (Joined.empty() ? "[" : ",") + Body;
                }
            }
            if (Joined.empty())
            {
                Respond(FHttpServerResponse::Status(EHttpServerResponseCodes::Accepted));
                return;
            }
            Respond(FHttpServerResponse::Create(Joined + "]", "application/json"));
        }
    };

    // ---- tools/call routing ----

    using FRouteRun = void (*)(const FKIVToolCallContext& Context, bool bInspector, FKIVToolCompletion Completion);

    // One row of the routing order: the family that answers, and how (now, through the completion,
    // from the thread pool, through the engine's MCP module, or through the core dispatcher).
    struct FBridgeRoute
    {
        const char* Family;
        bool (*Matches)(const FString& Name);
        FRouteRun Run;
        // The graph tidy counts the AI tool calls in progress of every family after the knowledge tools.
        bool bCountsAsAIToolCall;
    };

    // Runs off the game thread: the search touches no editor state, and the completion carries its answer
    // back to the game thread.
    void RunCodeExamplesOnPool(const FKIVToolCallContext& Context, bool, FKIVToolCompletion Completion)
    {
        Async(EAsyncExecution::ThreadPool, [Name = Context.ToolName, Arguments = Context.Arguments, Completion] {
            Completion(KIVEditor::ExecuteCodeExamplesTool(Name, Arguments));
        });
    }

    void RunEngineTool(const FKIVToolCallContext& Context, bool, FKIVToolCompletion Completion)
    {
        if (KIVEditor::IsProtectedMode())
        {
            Completion(KIVEditor::BuildToolErrorResult(EngineToolsProtected));
            return;
        }
        KIVEditor::CallEngineMcpTool(Context.ToolName, Context.Arguments, Context.Request->TryGetField("id"), Completion);
    }

    bool AnyName(const FString&)
    {
        return true;
    }

    // In routing order; the first row whose test accepts the name answers.
    const FBridgeRoute BridgeRoutes[] = {
        {"agent", [](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_agent"}); },
         [](const FKIVToolCallContext& C, bool, FKIVToolCompletion Done) { KIVSubAgents::ExecuteAgentTool(C.Arguments, Done); },
         false},
        {"guide", [](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_guide"}); },
         [](const FKIVToolCallContext& C, bool, FKIVToolCompletion Done) { KIVEditor::ExecuteGuideTool(C.Arguments, Done); },
         false},
        {"memory", [](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_memory"}); },
         [](const FKIVToolCallContext& C, bool bInspector, FKIVToolCompletion Done) {
             Done(KIVEditor::ExecuteMemoryTool(C.Arguments, bInspector));
         },
         false},
        {"skill", [](const FString& N) { return KIVEditor::IsToolNameIn(N, {"kiv_skill"}); },
         [](const FKIVToolCallContext& C, bool, FKIVToolCompletion Done) { Done(KIVEditor::ExecuteSkillTool(C.Arguments)); },
         false},
        {"pie", KIVEditor::IsPieToolName,
         [](const FKIVToolCallContext& C, bool, FKIVToolCompletion Done) {
             KIVEditor::ExecutePieToolAsync(C.ToolName, C.Arguments, Done);
         },
         true},
        {"production", KIVEditor::IsProductionAsyncTool,
         [](const FKIVToolCallContext& C, bool, FKIVToolCompletion Done) {
             KIVEditor::ExecuteProductionToolAsync(C.ToolName, C.Arguments, Done);
         },
         true},
        {"generation", KIVEditor::IsDeferredGenerationTool,
         [](const FKIVToolCallContext& C, bool, FKIVToolCompletion Done) {
             KIVEditor::ExecuteGenerationToolAsync(C.ToolName, C.Arguments, Done);
         },
         true},
        {"ai3d", KIVEditor::IsAI3DToolName,
         [](const FKIVToolCallContext& C, bool, FKIVToolCompletion Done) {
             KIVEditor::ExecuteAI3DToolAsync(C.ToolName, C.Arguments, Done);
         },
         true},
        {"code_examples", KIVEditor::IsCodeExamplesToolName, RunCodeExamplesOnPool, true},
        {"ai_player", KIVEditor::IsAIPlayerToolName,
         [](const FKIVToolCallContext& C, bool, FKIVToolCompletion Done) { KIVEditor::ExecuteAIPlayerToolAsync(C.Arguments, Done); },
         true},
        {"net_test", KIVEditor::IsNetTestToolName,
         [](const FKIVToolCallContext& C, bool, FKIVToolCompletion Done) { KIVEditor::ExecuteNetTestToolAsync(C.Arguments, Done); },
         true},
        {"test", KIVEditor::IsTestToolName,
         [](const FKIVToolCallContext& C, bool, FKIVToolCompletion Done) { KIVEditor::ExecuteTestToolAsync(C.Arguments, Done); },
         true},
        {"cpp", KIVEditor::IsDeferredCppTool,
         [](const FKIVToolCallContext& C, bool, FKIVToolCompletion Done) {
             KIVEditor::ExecuteCppToolAsync(C.ToolName, C.Arguments, Done);
         },
         true},
        {"engine_mcp", KIVEditor::IsEngineMcpToolName, RunEngineTool, true},
        {"dispatcher", AnyName,
         [](const FKIVToolCallContext& C, bool, FKIVToolCompletion Done) { Done(KIV::Call(C.ToolName, C.Arguments)); },
         true},
    };

    const FBridgeRoute& FindBridgeRoute(const FString& Name)
    {
        for (const FBridgeRoute& Route : BridgeRoutes)
        {
            if (Route.Matches(Name))
            {
                return Route;
            }
        }
        return BridgeRoutes[std::size(BridgeRoutes) - 1];
    }

    // The graph tidy counts AI tool calls in progress; the count drops just before the answer leaves.
    FHttpResultCallback NoteAIToolCall(const FHttpResultCallback& Respond)
    {
        KIVEditor::NoteAIToolCallStarted();
        return [Respond](TUniquePtr<FHttpServerResponse> Response) {
            KIVEditor::NoteAIToolCallFinished();
            Respond(std::move(Response));
        };
    }

    void RouteToolCall(const FKIVToolCallContext& Context, const FHttpResultCallback& Respond, bool bInspector)
    {
        const FBridgeRoute& Route = FindBridgeRoute(Context.ToolName);
        const bool bNote = Route.bCountsAsAIToolCall && !bInspector;
        Route.Run(Context, bInspector, FKIVToolCompletion(Context, bNote ? NoteAIToolCall(Respond) : Respond));
    }

    void HandleToolCall(const TSharedPtr<FJsonObject>& Request, const FHttpResultCallback& Respond,
                        const FKIVMcpEndpoint& Endpoint)
    {
        const TSharedPtr<FJsonValue> Params = Request->TryGetField("params");
        const TSharedPtr<FJsonObject> ParamsObject =
            Params && Params->Type == EJson::Object ? Params->AsObject() : nullptr;
        const TSharedPtr<FJsonValue> NameValue = ParamsObject ? ParamsObject->TryGetField("name") : nullptr;
        if (!NameValue || NameValue->Type != EJson::String)
        {
            SendResult(Request, KIVEditor::BuildToolErrorResult("Invalid tool arguments"), Respond);
            return;
        }
        const FString Name = NameValue->AsString();
        const TSharedPtr<FJsonValue> ArgumentsValue = ParamsObject->TryGetField("arguments");
        const TSharedPtr<FJsonObject> Arguments = ArgumentsValue && ArgumentsValue->Type == EJson::Object
                                                      ? ArgumentsValue->AsObject()
                                                      : MakeShared<FJsonObject>();
        if (!KIVSessionHealth::CanRunTool(Name))
        {
            SendResult(Request, KIVEditor::BuildToolErrorResult(KIVSessionHealth::RestartMessage()), Respond);
            return;
        }
        if (Endpoint.bInspector && !KIVEditor::IsReadOnlyTool(Name))
        {
            SendResult(Request, KIVEditor::BuildToolErrorResult(InspectorRefusal), Respond);
            return;
        }
        FString ArgumentError;
        if (!KIVEditor::CheckToolArguments(Name, *Arguments, ArgumentError))
        {
            SendResult(Request, KIVEditor::BuildToolErrorResult(ArgumentError), Respond);
            return;
        }
        if (!Endpoint.RunId.empty())
        {
            FString GateError;
            bool bAnswered = false;
            FKIVToolResult GateResult;
            if (!KIVSubAgents::GateToolCall(Endpoint.RunId, Name, Arguments, GateError, bAnswered, GateResult))
            {
                SendResult(Request, KIVEditor::BuildToolErrorResult(GateError), Respond);
                return;
            }
            if (bAnswered)
            {
                SendResult(Request, GateResult, Respond);
                return;
            }
        }
        RouteToolCall(FKIVToolCallContext{Request, Endpoint.RunId, Name, Arguments}, Respond, Endpoint.bInspector);
    }
}

namespace KIVEditor
{
    const char* BridgeRouteOf(const FString& ToolName)
    {
        return FindBridgeRoute(ToolName).Family;
    }

    void HandleMcpRequest(const TSharedPtr<FJsonObject>& Request, const FHttpResultCallback& Respond,
                          const FKIVMcpEndpoint& Endpoint)
    {
        if (!IsValidRequest(*Request))
        {
            const TSharedPtr<FJsonValue> Id = Request->TryGetField("id");
            TSharedPtr<FJsonObject> Reply = MakeReply(IsValidId(Id) ? Id : nullptr);
            Reply->SetObjectField("error", MakeError(InvalidRequest, "Invalid Request"));
            Respond(FHttpServerResponse::Create(JsonToPrettyString(Reply), "application/json"));
            return;
        }
        if (!Request->HasField("id"))
        {
            TUniquePtr<FHttpServerResponse> Accepted = FHttpServerResponse::Create(FString(), "application/json");
            Accepted->Code = EHttpServerResponseCodes::Accepted;
            Respond(std::move(Accepted));
            return;
        }
        const TSharedPtr<FJsonValue> MethodValue = Request->TryGetField("method");
        const FString Method = MethodValue && MethodValue->Type == EJson::String ? MethodValue->AsString() : FString();
        if (IsToolNameIn(Method, {"initialize"}))
        {
            SendResult(Request, InitializeResult(Endpoint), Respond);
        }
        else if (IsToolNameIn(Method, {"tools/list"}))
        {
            SendResult(Request, ToolsListResult(Endpoint), Respond);
        }
        else if (IsToolNameIn(Method, {"ping"}))
        {
            SendResult(Request, MakeShared<FJsonObject>(), Respond);
        }
        else if (IsToolNameIn(Method, {"tools/call"}))
        {
            HandleToolCall(Request, Respond, Endpoint);
        }
        else
        {
            SendJsonRpcReply(Request, nullptr, MakeError(MethodNotFound, "Method not found"), Respond);
        }
    }

    void SendJsonRpcReply(const TSharedPtr<FJsonObject>& Request, const TSharedPtr<FJsonObject>& Result,
                          const TSharedPtr<FJsonObject>& Error, const FHttpResultCallback& Respond)
    {
        CancelUnsafePieRequest(Result);
        TSharedPtr<FJsonObject> Reply = MakeReply(Request ? Request->TryGetField("id") : nullptr);
        if (Error)
        {
            Reply->SetObjectField("error", Error);
        }
        else
        {
            Reply->SetObjectField("result", Result ? Result : MakeShared<FJsonObject>());
        }
        Respond(FHttpServerResponse::Create(JsonToPrettyString(Reply), "application/json"));
    }

    FKIVJsonRpcBody ParseJsonRpcBody(std::string_view Body)
    {
        FKIVJsonRpcBody Parsed;
        const TSharedPtr<FJsonValue> Value = Json::ParseValue(Body);
        if (!Value)
        {
            Parsed.Error = MakeError(ParseError, "Parse error");
        }
        else if (Value->Type == EJson::Object && Value->AsObject())
        {
            Parsed.Request = Value->AsObject();
        }
        else if (Value->Type == EJson::Array && !Value->AsArray().empty())
        {
            Parsed.Batch = Value->AsArray();
        }
        else
        {
            Parsed.Error = MakeError(InvalidRequest, "Invalid Request");
        }
        return Parsed;
    }

    TUniquePtr<FHttpServerResponse> MakeJsonRpcErrorResponse(const TSharedPtr<FJsonObject>& Error)
    {
        TSharedPtr<FJsonObject> Reply = MakeReply(nullptr);
        Reply->SetObjectField("error", Error);
        TUniquePtr<FHttpServerResponse> Response = FHttpServerResponse::Create(JsonToPrettyString(Reply), "application/json");
        Response->Code = EHttpServerResponseCodes::BadRequest;
        return Response;
    }

    void HandleMcpBatch(const FJsonArray& Batch, const FHttpResultCallback& Respond, const FKIVMcpEndpoint& Endpoint)
    {
        const TSharedPtr<FBatchReplies> Replies = MakeShared<FBatchReplies>();
        Replies->Bodies.resize(Batch.size());
        Replies->Remaining = Batch.size();
        Replies->Respond = Respond;
        for (size_t Index = 0; Index < Batch.size(); ++Index)
        {
            FHttpResultCallback Collect = [Replies, Index](TUniquePtr<FHttpServerResponse> Response) {
                Replies->Add(Index, *Response);
            };
            const TSharedPtr<FJsonObject> Request =
                Batch[Index] && Batch[Index]->Type == EJson::Object ? Batch[Index]->AsObject() : nullptr;
            if (Request)
            {
                HandleMcpRequest(Request, Collect, Endpoint);
            }
            else
            {
                TSharedPtr<FJsonObject> Reply = MakeReply(nullptr);
                Reply->SetObjectField("error", MakeError(InvalidRequest, "Invalid Request"));
                Collect(FHttpServerResponse::Create(JsonToPrettyString(Reply), "application/json"));
            }
        }
    }
}
