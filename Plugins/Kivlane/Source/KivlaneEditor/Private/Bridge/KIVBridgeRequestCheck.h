#pragma once
// The transport checks of one bridge request, made on the HTTP server's thread before anything is
// queued: verb, bearer token, browser origin, host name (all from the head, before the body is read),
// then body size and JSON. Touches no editor state.
#include "Core/CoreTypes.h"
#include "Core/Json/JsonValue.h"
#include "Net/HttpServer/HttpRouter.h"

class FJsonObject;

struct FKIVBridgeRequestCheck
{
    // Set when the request is accepted: one JSON-RPC request, or a batch of them.
    TSharedPtr<FJsonObject> Request;
    FJsonArray Batch;
    // The bearer token of a sub-agent request, for the game thread to look up.
    FString SubAgentToken;

    // Set when the request is refused: answered at once, in plain text, or with this JSON-RPC error when
    // the body is no JSON-RPC request.
    EHttpServerResponseCodes Status = EHttpServerResponseCodes::Ok;
    FString Refusal;
    TSharedPtr<FJsonObject> JsonRpcError;

    bool IsAccepted() const { return Request != nullptr || !Batch.empty(); }
    TUniquePtr<FHttpServerResponse> MakeRefusal() const;
};

namespace KIVEditor
{
    inline constexpr int64 MaxBridgeRequestBytes = 1048576;

    // The bridge's transport answers: plain text with a status.
    TUniquePtr<FHttpServerResponse> MakePlainTextResponse(EHttpServerResponseCodes Status, const FString& Text);

    // The refusal a request's head earns (verb, token, origin, host), or null. A wrong or missing token
    // is 401; with the right one, a browser origin or a foreign host is 403. A second Authorization or
    // Host header is refused rather than one of them chosen.
    TUniquePtr<FHttpServerResponse> CheckBridgeRequestHead(const FHttpServerRequest& Head, const FString& BridgeToken,
                                                           bool bSubAgentRoute);

    // What a bridge route refuses before reading the body: the head checks above and a body over the cap.
    FHttpRouteOptions MakeBridgeRouteOptions(const FString& BridgeToken, bool bSubAgentRoute);

    // BridgeToken guards the editor routes; on the sub-agent route only the "Bearer " scheme is checked
    // here, the token itself on the game thread.
    FKIVBridgeRequestCheck CheckBridgeRequest(const FHttpServerRequest& Request, const FString& BridgeToken,
                                              bool bSubAgentRoute);
}
