#pragma once
// One accepted bridge request as a JSON-RPC 2.0 answer following the Model Context Protocol: initialize,
// tools/list, ping and tools/call. Game thread, one request per frame.
#include "Core/Json/JsonValue.h"
#include "Net/HttpServer/HttpRouter.h"

#include <string_view>

class FJsonObject;

// Which endpoint a request came in on.
struct FKIVMcpEndpoint
{
    // The read-only Inspector route.
    bool bInspector = false;
    // The sub-agent run whose token the request carried; empty on the other routes.
    FString RunId;
};

// A request body read as JSON-RPC: one request object, a batch (a non-empty array of them), or the
// error that answers it at once (parse error, invalid request).
struct FKIVJsonRpcBody
{
    TSharedPtr<FJsonObject> Request;
    FJsonArray Batch;
    TSharedPtr<FJsonObject> Error;
};

namespace KIVEditor
{
    // The family a tools/call of this name goes to, in routing order: "agent", "guide", "memory",
    // "skill" (answered before the graph tidy counts the call), "pie", "production", "generation",
    // "ai3d", "code_examples" (on the thread pool), "ai_player", "net_test", "test", "cpp" (through a
    // completion), "engine_mcp" (the engine's MCP module) or "dispatcher" (KIV::Call).
    const char* BridgeRouteOf(const FString& ToolName);

    FKIVJsonRpcBody ParseJsonRpcBody(std::string_view Body);
    // The answer to a body that is no request at all: the JSON-RPC error with a null id, status 400.
    TUniquePtr<FHttpServerResponse> MakeJsonRpcErrorResponse(const TSharedPtr<FJsonObject>& Error);
    // Each request of a batch runs as a request of its own; one answer holds every reply, in order (none
    // for notifications; 202 without body when all were notifications).
    void HandleMcpBatch(const FJsonArray& Batch, const FHttpResultCallback& Respond, const FKIVMcpEndpoint& Endpoint);

    // Answers through Respond, now or (tools/call of a deferred family) frames later.
    void HandleMcpRequest(const TSharedPtr<FJsonObject>& Request, const FHttpResultCallback& Respond,
                          const FKIVMcpEndpoint& Endpoint);
    // Every JSON-RPC answer: the Play In Editor check first, then {jsonrpc, id, error | result}.
    void SendJsonRpcReply(const TSharedPtr<FJsonObject>& Request, const TSharedPtr<FJsonObject>& Result,
                          const TSharedPtr<FJsonObject>& Error, const FHttpResultCallback& Respond);
}
