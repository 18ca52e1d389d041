#include "Bridge/KIVBridgeRequestCheck.h"

#include "Bridge/KIVMcpMethodHandler.h"
#include "Core/Crypto/ConstantTime.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"

namespace
{
    constexpr std::string_view BearerPrefix = "Bearer ";
    constexpr std::string_view LoopbackHosts[] = {"127.0.0.1", "localhost", "[::1]"};

    FKIVBridgeRequestCheck Refuse(EHttpServerResponseCodes Status, const char* Text)
    {
        FKIVBridgeRequestCheck Check;
        Check.Status = Status;
        Check.Refusal = Text;
        return Check;
    }

    // The first value of a header, or null when the request has none.
    const FString* FindHeader(const FHttpServerRequest& Request, std::string_view Name)
    {
        const auto Found = Request.Headers.find(Name);
        return Found == Request.Headers.end() || Found->second.empty() ? nullptr : &Found->second.front();
    }

    // A page in a browser can send requests to loopback ports; it always names its own origin, and its
    // Host is the name it resolved (a rebinding attack's domain), never a loopback name.
    bool IsLoopbackHost(std::string_view Host)
    {
        for (std::string_view Name : LoopbackHosts)
        {
            if (Str::StartsWith(Host, Name, ESearchCase::IgnoreCase))
            {
                const std::string_view Rest = Host.substr(Name.size());
                if (Rest.empty() || (Rest[0] == ':' && Rest.size() > 1 && Str::IsNumeric(Rest.substr(1))))
                {
                    return true;
                }
            }
        }
        return false;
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

    FKIVBridgeRequestCheck CheckBridgeRequest(const FHttpServerRequest& Request, const FString& BridgeToken,
                                              bool bSubAgentRoute)
    {
        // Streaming clients probe with GET (and end sessions with DELETE); 405 tells them this server
        // answers each POST in full.
        if (Request.Verb != EHttpServerRequestVerbs::VERB_POST)
        {
            return Refuse(EHttpServerResponseCodes::BadMethod, "Method Not Allowed");
        }
        const FString* Host = FindHeader(Request, "Host");
        if (FindHeader(Request, "Origin") || (Host && !IsLoopbackHost(*Host)))
        {
            return Refuse(EHttpServerResponseCodes::Denied, "Unauthorized");
        }
        const FString* Authorization = FindHeader(Request, "Authorization");
        const std::string_view Presented = Authorization ? std::string_view(*Authorization) : std::string_view();
        const bool bAuthorized = bSubAgentRoute
                                     ? Str::StartsWith(Presented, BearerPrefix, ESearchCase::IgnoreCase)
                                     : !BridgeToken.empty() &&
                                           ConstantTime::Equals(Presented, FString(BearerPrefix) + BridgeToken, ESearchCase::IgnoreCase);
        if (!bAuthorized)
        {
            return Refuse(EHttpServerResponseCodes::Denied, "Unauthorized");
        }
        if (static_cast<int64>(Request.Body.size()) > MaxBridgeRequestBytes)
        {
            return Refuse(EHttpServerResponseCodes::BadRequest, "Request too large");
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
        if (bSubAgentRoute)
        {
            Check.SubAgentToken = FString(Presented.substr(BearerPrefix.size()));
        }
        return Check;
    }
}
