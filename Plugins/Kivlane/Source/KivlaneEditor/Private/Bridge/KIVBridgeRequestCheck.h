#pragma once
// The transport checks of one bridge request, made on the HTTP server's thread before anything is
// queued: verb, browser origin, host name, bearer token, body size and JSON. Touches no editor state.
#include "Core/CoreTypes.h"
#include "Core/Json/JsonValue.h"
#include "Net/HttpServer/HttpServerRequest.h"
#include "Net/HttpServer/HttpServerResponse.h"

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

    // BridgeToken guards the editor routes; on the sub-agent route only the "Bearer " scheme is checked
    // here, the token itself on the game thread.
    FKIVBridgeRequestCheck CheckBridgeRequest(const FHttpServerRequest& Request, const FString& BridgeToken,
                                              bool bSubAgentRoute);
}
