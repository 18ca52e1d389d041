#include "Net/HttpServer/HttpRouter.h"

#include "Core/Hooks/Hooks.h"
#include "Net/HttpServer/HttpServerHooks.h"

#include <algorithm>
#include <exception>

FHttpRouteHandle FHttpRouter::BindRoute(const FString& Path, EHttpServerRequestVerbs Verbs, FHttpRequestHandler Handler,
                                        FHttpRouteOptions Options)
{
    const FHttpServerHooks& Hooks = StandIn::Hooks::Get<FHttpServerHooks>();
    if (Path.empty() || Verbs == EHttpServerRequestVerbs::VERB_NONE || !Handler || Options.MaxBodyBytes < 0 ||
        (Hooks.FailBindRoute && Hooks.FailBindRoute(Path)))
    {
        return nullptr;
    }
    std::lock_guard<std::mutex> Lock(Mutex);
    const bool bTaken = std::any_of(Routes.begin(), Routes.end(), [&](const FHttpRouteHandle& R) { return R->Path == Path; });
    if (bTaken)
    {
        return nullptr;
    }
    FHttpRouteHandle Route = std::make_shared<const FHttpRouteBinding>(
        FHttpRouteBinding{Path, Verbs, std::move(Handler), std::move(Options)});
    Routes.push_back(Route);
    return Route;
}

void FHttpRouter::UnbindRoute(const FHttpRouteHandle& Handle)
{
    std::lock_guard<std::mutex> Lock(Mutex);
    std::erase(Routes, Handle);
}

FHttpRouteMatch FHttpRouter::Match(const FHttpServerRequest& Head) const
{
    FHttpRouteMatch Found;
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        const auto It = std::find_if(Routes.begin(), Routes.end(),
                                     [&](const FHttpRouteHandle& R) { return R->Path == Head.RelativePath; });
        if (It != Routes.end())
        {
            Found.Route = *It;
        }
    }
    if (!Found.Route)
    {
        Found.Refusal = FHttpServerResponse::Status(EHttpServerResponseCodes::NotFound);
    }
    else if (!HasAnyVerb(Found.Route->Verbs, Head.Verb))
    {
        Found.Refusal = FHttpServerResponse::Status(EHttpServerResponseCodes::BadMethod);
    }
    else if (Found.Route->Options.CheckHeaders)
    {
        Found.Refusal = Found.Route->Options.CheckHeaders(Head);
    }
    if (Found.Refusal)
    {
        Found.Route.reset();
    }
    return Found;
}

void FHttpRouter::Dispatch(const FHttpRouteBinding& Route, const FHttpServerRequest& Request,
                           const FHttpResultCallback& OnComplete)
{
    // The handler is the caller's code: its exceptions stop here.
    bool bHandled = false;
    try
    {
        bHandled = Route.Handler(Request, OnComplete);
    }
    catch (const std::exception&)
    {
        OnComplete(FHttpServerResponse::Status(EHttpServerResponseCodes::ServerError));
    }
    if (!bHandled)
    {
        OnComplete(FHttpServerResponse::Status(EHttpServerResponseCodes::NotFound));
    }
}
