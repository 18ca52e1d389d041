#pragma once
// The routes of one port: which handler answers which path and verbs, and what a route refuses
// before its body is read.
#include "Net/HttpServer/HttpServerRequest.h"
#include "Net/HttpServer/HttpServerResponse.h"

#include <mutex>

// Answers the request once, from any thread, now or any number of frames later. A second call
// is ignored. When every copy is gone without a call, the request is answered 503 and closed.
using FHttpResultCallback = TFunction<void(TUniquePtr<FHttpServerResponse> Response)>;

// Runs on the listener's thread and must not block. True: the request is handled (now or later
// through OnComplete). False: the request is answered 404.
using FHttpRequestHandler = TFunction<bool(const FHttpServerRequest& Request, const FHttpResultCallback& OnComplete)>;

// Sees a request's head (verb, path, query, headers; no body yet). A response refuses the request
// there and then: its body is never read and the connection closes after the answer. Null lets it in.
using FHttpHeaderCheck = TFunction<TUniquePtr<FHttpServerResponse>(const FHttpServerRequest& Head)>;

struct FHttpRouteOptions
{
    static constexpr int64 DefaultMaxBodyBytes = 16 << 20;

    // Largest body the route reads. A body declared larger, or streamed past it, is refused as soon
    // as that is known, with TooLarge (413 when unset).
    int64 MaxBodyBytes = DefaultMaxBodyBytes;
    FHttpHeaderCheck CheckHeaders;
    TFunction<TUniquePtr<FHttpServerResponse>()> TooLarge;
};

struct FHttpRouteBinding
{
    FString Path;
    EHttpServerRequestVerbs Verbs = EHttpServerRequestVerbs::VERB_NONE;
    FHttpRequestHandler Handler;
    FHttpRouteOptions Options;
};

// Null when the binding failed.
using FHttpRouteHandle = TSharedPtr<const FHttpRouteBinding>;

class IHttpRouter
{
public:
    virtual ~IHttpRouter() = default;

    // Paths match exactly. Fails when the path is already bound, the path or verbs are empty, or
    // a hook refuses it.
    virtual FHttpRouteHandle BindRoute(const FString& Path, EHttpServerRequestVerbs Verbs, FHttpRequestHandler Handler,
                                       FHttpRouteOptions Options) = 0;
    FHttpRouteHandle BindRoute(const FString& Path, EHttpServerRequestVerbs Verbs, FHttpRequestHandler Handler)
    {
        return BindRoute(Path, Verbs, std::move(Handler), FHttpRouteOptions());
    }
    virtual void UnbindRoute(const FHttpRouteHandle& Handle) = 0;
};

// A request head's route, or the answer that refuses it before its body is read.
struct FHttpRouteMatch
{
    FHttpRouteHandle Route;
    TUniquePtr<FHttpServerResponse> Refusal;
};

class FHttpRouter final : public IHttpRouter
{
public:
    using IHttpRouter::BindRoute;
    FHttpRouteHandle BindRoute(const FString& Path, EHttpServerRequestVerbs Verbs, FHttpRequestHandler Handler,
                               FHttpRouteOptions Options) override;
    void UnbindRoute(const FHttpRouteHandle& Handle) override;

    // 404 (no such path), 405 (the path is bound for other verbs), or the route's own header check.
    FHttpRouteMatch Match(const FHttpServerRequest& Head) const;
    // Hands the whole request to the route's handler; 404 when it declines, 500 when it throws.
    static void Dispatch(const FHttpRouteBinding& Route, const FHttpServerRequest& Request,
                         const FHttpResultCallback& OnComplete);

private:
    mutable std::mutex Mutex;
    TArray<FHttpRouteHandle> Routes;
};
