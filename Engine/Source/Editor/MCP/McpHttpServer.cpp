#include "Editor/MCP/McpHttpServer.h"

#include "Core/Async/TaskGraph.h"
#include "Editor/MCP/McpJsonRpc.h"
#include "Editor/MCP/ModelContextProtocolModule.h"
#include "Net/HttpServer/HttpRequestChecks.h"
#include "Net/HttpServer/HttpServerModule.h"

namespace
{
    // Messages are small; the cap holds before anything is read or parsed.
    constexpr int64 MaxMessageBytes = 1 << 20;

    // Refused before the body is read: a page in a browser must not drive the editor, neither from
    // another site nor through a name that resolves to this machine (DNS rebinding). Only a page this
    // server served itself may send an Origin, and the Host must be a loopback name.
    FHttpRouteOptions RouteOptions(uint32 Port)
    {
        FHttpRouteOptions Options;
        Options.MaxBodyBytes = MaxMessageBytes;
        Options.CheckHeaders = [Port](const FHttpServerRequest& Head) -> TUniquePtr<FHttpServerResponse> {
            using namespace HttpRequestChecks;
            const FString* Host = SingleHeader(Head, "Host");
            const FString* Origin = SingleHeader(Head, "Origin");
            const bool bHostAllowed = CountHeader(Head, "Host") == 0 || (Host && IsLoopbackHost(*Host));
            const bool bOriginAllowed = CountHeader(Head, "Origin") == 0 || (Origin && IsOwnOrigin(*Origin, Port));
            return bHostAllowed && bOriginAllowed ? nullptr : FHttpServerResponse::Status(EHttpServerResponseCodes::Forbidden);
        };
        return Options;
    }

    TUniquePtr<FHttpServerResponse> AnswerFor(FString Answer)
    {
        if (Answer.empty())
        {
            return FHttpServerResponse::Status(EHttpServerResponseCodes::Accepted);
        }
        return FHttpServerResponse::Create(Answer, "application/json");
    }

    bool HandleRequest(const FHttpServerRequest& Request, const FHttpResultCallback& OnComplete)
    {
        FString Message(Request.Body.begin(), Request.Body.end());
        AsyncTask(ENamedThreads::GameThread, [Message = std::move(Message), OnComplete] {
            // The module may have gone between the request and this frame.
            IModelContextProtocolModule* Module = IModelContextProtocolModule::Get();
            if (!Module)
            {
                OnComplete(FHttpServerResponse::Status(EHttpServerResponseCodes::ServiceUnavail));
                return;
            }
            McpJsonRpc::HandleMessage(*Module, Message, [OnComplete](FString Answer) { OnComplete(AnswerFor(std::move(Answer))); });
        });
        return true;
    }
}

FMcpHttpServer::~FMcpHttpServer() { Stop(); }

bool FMcpHttpServer::Start(int32 InPort, const FString& Path)
{
    Stop();
    if (InPort <= 0 || InPort > 65535)
    {
        return false;
    }
    TSharedPtr<IHttpRouter> NewRouter = FHttpServerModule::Get().GetHttpRouter(static_cast<uint32>(InPort));
    if (!NewRouter)
    {
        return false;
    }
    FHttpRouteHandle NewRoute = NewRouter->BindRoute(Path, EHttpServerRequestVerbs::VERB_POST, &HandleRequest,
                                                    RouteOptions(static_cast<uint32>(InPort)));
    if (!NewRoute)
    {
        return false;
    }
    FHttpServerModule::Get().StartAllListeners();
    Router = std::move(NewRouter);
    Route = std::move(NewRoute);
    Port = InPort;
    return true;
}

void FMcpHttpServer::Stop()
{
    if (Router && Route)
    {
        Router->UnbindRoute(Route);
    }
    Router.reset();
    Route.reset();
    Port = 0;
}
