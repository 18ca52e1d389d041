#include "Bridge/KIVBridgeRequestCheck.h"

#include "Bridge/KIVMcpMethodHandler.h"
#include "Core/Crypto/ConstantTime.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Net/HttpServer/HttpRequestChecks.h"

namespace
{
    constexpr std::string_view BearerPrefix = "Bearer ";
    constexpr const char* TooLargeRefusal = "Request too large";

    FKIVBridgeRequestCheck Refuse(EHttpServerResponseCodes Status, const char* Text)
    {
        FKIVBridgeRequestCheck Check;
        Check.Status = Status;
        Check.Refusal = Text;
        return Check;
    }

    using HttpRequestChecks::CountHeader;

    // Status Ok: the head passes (SubAgentToken set on the sub-agent route).
    FKIVBridgeRequestCheck CheckHead(const FHttpServerRequest& Head, const FString& BridgeToken, bool bSubAgentRoute)
    {
        // Streaming clients probe with GET (and end sessions with DELETE); 405 tells them this server
        // answers each POST in full.
        if (Head.Verb != EHttpServerRequestVerbs::VERB_POST)
        {
            return Refuse(EHttpServerResponseCodes::BadMethod, "Method Not Allowed");
        }
        // Two hosts or two credentials would let the checks here and a proxy or client disagree.
        if (CountHeader(Head, "Host") > 1)
        {
            return Refuse(EHttpServerResponseCodes::BadRequest, "Bad Request");
        }
        const FString* Authorization = HttpRequestChecks::SingleHeader(Head, "Authorization");
        const std::string_view Presented = Authorization ? std::string_view(*Authorization) : std::string_view();
        const bool bAuthorized = bSubAgentRoute
                                     ? Str::StartsWith(Presented, BearerPrefix, ESearchCase::IgnoreCase)
                                     : !BridgeToken.empty() &&
                                           ConstantTime::Equals(Presented, FString(BearerPrefix) + BridgeToken, ESearchCase::IgnoreCase);
        if (!bAuthorized)
        {
            return Refuse(EHttpServerResponseCodes::Denied, "Unauthorized");
        }
        // Any Origin, even an empty one, means a browser page sent it. A page's Host is the name it
        // resolved (a rebinding attack's domain), never a loopback name.
        const FString* Host = HttpRequestChecks::SingleHeader(Head, "Host");
        if (CountHeader(Head, "Origin") > 0 || (Host && !HttpRequestChecks::IsLoopbackHost(*Host)))
        {
            return Refuse(EHttpServerResponseCodes::Forbidden, "Forbidden");
        }
        FKIVBridgeRequestCheck Check;
        if (bSubAgentRoute)
        {
            Check.SubAgentToken = FString(Presented.substr(BearerPrefix.size()));
        }
        return Check;
    }
}

TUniquePtr<FHttpServerResponse> FKIVBridgeRequestCheck::MakeRefusal() const
{
    if (JsonRpcError)
    {
        return KIVEditor::MakeJsonRpcErrorResponse(JsonRpcError);
    }
    TUniquePtr<FHttpServerResponse> Response = KIVEditor::MakePlainTextResponse(Status, Refusal);
    if (Status == EHttpServerResponseCodes::BadMethod)
    {
        Response->Headers["Allow"] = {"POST"};
    }
    return Response;
}

namespace KIVEditor
{
    TUniquePtr<FHttpServerResponse> MakePlainTextResponse(EHttpServerResponseCodes Status, const FString& Text)
    {
        TUniquePtr<FHttpServerResponse> Response = FHttpServerResponse::Create(Text, "text/plain");
        Response->Code = Status;
        return Response;
    }

    TUniquePtr<FHttpServerResponse> CheckBridgeRequestHead(const FHttpServerRequest& Head, const FString& BridgeToken,
                                                           bool bSubAgentRoute)
    {
        const FKIVBridgeRequestCheck Check = CheckHead(Head, BridgeToken, bSubAgentRoute);
        return Check.Status == EHttpServerResponseCodes::Ok ? nullptr : Check.MakeRefusal();
    }

    FHttpRouteOptions MakeBridgeRouteOptions(const FString& BridgeToken, bool bSubAgentRoute)
    {
        FHttpRouteOptions Options;
        Options.MaxBodyBytes = MaxBridgeRequestBytes;
        Options.CheckHeaders = [BridgeToken, bSubAgentRoute](const FHttpServerRequest& Head) {
            return CheckBridgeRequestHead(Head, BridgeToken, bSubAgentRoute);
        };
        Options.TooLarge = [] { return MakePlainTextResponse(EHttpServerResponseCodes::BadRequest, TooLargeRefusal); };
        return Options;
    }

    FKIVBridgeRequestCheck CheckBridgeRequest(const FHttpServerRequest& Request, const FString& BridgeToken,
                                              bool bSubAgentRoute)
    {
        FKIVBridgeRequestCheck Head = CheckHead(Request, BridgeToken, bSubAgentRoute);
        if (Head.Status != EHttpServerResponseCodes::Ok)
        {
            return Head;
        }
        if (static_cast<int64>(Request.Body.size()) > MaxBridgeRequestBytes)
        {
            return Refuse(EHttpServerResponseCodes::BadRequest, TooLargeRefusal);
        }
        std::string_view Body(reinterpret_cast<const char*>(Request.Body.data()), Request.Body.size());
        if (!Body.empty() && Body.back() == '\0')
        {
            Body.remove_suffix(1);
        }
        FKIVJsonRpcBody Parsed = ParseJsonRpcBody(Body);
        FKIVBridgeRequestCheck Check;
        Check.Request = std::move(Parsed.Request);
        Check.Batch = std::move(Parsed.Batch);
        Check.JsonRpcError = std::move(Parsed.Error);
        if (Check.JsonRpcError)
        {
            return Check;
        }
        Check.SubAgentToken = std::move(Head.SubAgentToken);
        return Check;
    }
}
