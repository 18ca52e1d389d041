#pragma once
// The bridge: the editor's own MCP endpoint on 127.0.0.1. Decides whether this editor may serve the
// project at all (bridge.lock), binds the routes, checks every request on the HTTP threads and queues
// the accepted ones, runs one of them per frame on the game thread, keeps the project's wiring pointed
// at itself, and stops. What a request means is the method handler's.
#include "Bridge/KIVBridgeInfo.h"
#include "Core/Ticker/Ticker.h"
#include "Net/HttpServer/HttpRouter.h"

class FKIVBridgeServer
{
public:
    FKIVBridgeServer();
    // Stops serving; requests still queued are answered as refused, never run.
    ~FKIVBridgeServer();
    FKIVBridgeServer(const FKIVBridgeServer&) = delete;
    FKIVBridgeServer& operator=(const FKIVBridgeServer&) = delete;

    // Serves the project, or, while another editor serves it, waits and takes over once it is gone.
    // Game thread.
    void Start();
    // Game thread. The take-over wait, if any, goes on (the module ends it at shut-down).
    void Stop();
    // Ends a take-over wait.
    void CancelTakeover();

    bool IsRunning() const { return bRunning; }
    bool IsWaitingForTakeover() const { return TakeoverTicker.IsValid(); }
    // What the running bridge serves (port, path, token, protected mode).
    const FKIVBridgeInfo& GetRecord() const { return Record; }
    // Requests accepted by the HTTP threads and not yet run.
    int32 NumQueuedRequests() const;

private:
    struct FShared;
    struct FRequestTask;

    bool Serve();
    void WaitForOtherEditor();
    void BindRoute(const FString& Route, bool bInspector, bool bSubAgent);
    bool PumpRequestQueue();
    void RunQueuedRequest(FRequestTask& Task);
    bool ResyncWiringTick();
    bool RetryBridgeTakeover();
    void DrainQueue();

    // Shared with the route handlers, which may still run on HTTP threads after a route is unbound.
    TSharedPtr<FShared> Shared;
    TSharedPtr<IHttpRouter> Router;
    TArray<FHttpRouteHandle> RouteHandles;
    FKIVBridgeInfo Record;
    FTSTicker::FDelegateHandle PumpTicker;
    FDelegateHandle QueuedWork;
    FTSTicker::FDelegateHandle ResyncTicker;
    FTSTicker::FDelegateHandle TakeoverTicker;
    bool bRunning = false;
};
