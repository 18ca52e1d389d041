#include "Bridge/KIVBridgeServer.h"

#include "Bridge/KIVBridgeRequestCheck.h"
#include "Bridge/KIVEngineMcpBridge.h"
#include "Bridge/KIVMcpMethodHandler.h"
#include "Bridge/KIVSafety.h"
#include "Bridge/KIVSettings.h"
#include "Core/Containers/Queue.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Text.h"
#include "Core/Ticker/EngineLoop.h"
#include "KIVLog.h"
#include "KivlaneEditorModule.h"
#include "Knowledge/KIVGuideTool.h"
#include "Knowledge/KIVSkillStore.h"
#include "Net/HttpServer/HttpServerModule.h"
#include "Placeholders/KIVModuleServices.h"
#include "Placeholders/KIVToolFamilies.h"
#include "UI/Framework/Notifications/NotificationManager.h"

#include <atomic>

namespace
{
    constexpr float ResyncSeconds = 20.0f;
    constexpr float TakeoverSeconds = 15.0f;
    constexpr float TakeoverNoticeSeconds = 15.0f;

    // Answer of a request still queued when the bridge stops: the client learns at once that it was not
    // run, instead of waiting on a connection nobody will answer.
    const char* const StoppedRefusal = "Bridge stopped";

    const char* const TakeoverNoticeEnglish =
        "Kivlane is already active in another Unreal window open on this project: the AI works through that "
        "window. When you close it, Kivlane moves here by itself.";
    const char* const TakeoverNoticeItalian =
        "Kivlane \u00e8 gi\u00e0 attivo in un'altra finestra di Unreal aperta su questo progetto: l'AI lavora con "
        "quella. Quando la chiudi, Kivlane passa da solo a questa.";

    // Process-wide: a tool that lets the engine tick from inside its own call must not run a second
    // request inside the first.
    bool GPumping = false;
}

struct FKIVBridgeServer::FRequestTask
{
    TSharedPtr<FJsonObject> Request;
    FJsonArray Batch;
    FHttpResultCallback Respond;
    bool bInspector = false;
    bool bSubAgent = false;
    FString Token;
};

struct FKIVBridgeServer::FShared
{
    std::atomic<bool> bStopping{false};
    std::atomic<int32> NumQueued{0};
    TQueue<FRequestTask, EQueueMode::Mpsc> Queue;
};

FKIVBridgeServer::FKIVBridgeServer() : Shared(MakeShared<FShared>())
{
}

FKIVBridgeServer::~FKIVBridgeServer()
{
    Stop();
    CancelTakeover();
}

int32 FKIVBridgeServer::NumQueuedRequests() const
{
    return Shared->NumQueued.load();
}

void FKIVBridgeServer::Start()
{
    if (bRunning)
    {
        return;
    }
    // The lock is taken before anything is served, so two editors opening the project together cannot
    // both serve it and rewrite each other's wiring.
    FString Error;
    const EKIVLockClaim Claim = KIVEditor::ClaimBridgeLock(Error);
    if (Claim == EKIVLockClaim::HeldByOther)
    {
        WaitForOtherEditor();
        return;
    }
    // A project folder that cannot be written cannot hold the bridge's record either: no bridge until
    // the editor restarts, and no take-over ticker that would repeat the notice for good.
    if (Claim == EKIVLockClaim::Failed)
    {
        UE_LOG(LogKivlane, Error, "Kivlane: %s", Error.c_str());
        return;
    }
    if (!Serve())
    {
        KIVEditor::DeleteBridgeLock();
    }
}

void FKIVBridgeServer::WaitForOtherEditor()
{
    if (TakeoverTicker.IsValid())
    {
        return;
    }
    uint32 Pid = 0;
    int32 Port = 0;
    KIVEditor::IsBridgeHeldByOtherEditor(Pid, Port);
    UE_LOG(LogKivlane, Warning,
           "Kivlane: another Unreal Editor (process %u) already serves this project on port %d; this window leaves "
           "the AI tools to it.",
           Pid, Port);
    FNotificationInfo Notice(FText::FromString(KIVEditor::UiText(TakeoverNoticeEnglish, TakeoverNoticeItalian)));
    Notice.ExpireDuration = TakeoverNoticeSeconds;
    FSlateNotificationManager::Get().AddNotification(Notice);
    TakeoverTicker = FTSTicker::GetCoreTicker().AddTicker("KivlaneBridgeTakeover", TakeoverSeconds,
                                                          [this](float) { return RetryBridgeTakeover(); });
}

bool FKIVBridgeServer::Serve()
{
    FKIVBridgeInfo Info;
    FString Error;
    if (!KIVEditor::PickBridgePorts(Info, Error))
    {
        UE_LOG(LogKivlane, Error, "Kivlane: %s", Error.c_str());
        return false;
    }
    Info.bProtectedMode = KIVEditor::IsProtectedMode();
    // The engine's HTTP server binds loopback only; nothing is written into its configuration, so other
    // listeners of the engine keep their own bind address.
    TSharedPtr<IHttpRouter> NewRouter = FHttpServerModule::Get().GetHttpRouter(static_cast<uint32>(Info.Port), true);
    if (!NewRouter)
    {
        UE_LOG(LogKivlane, Error, "Kivlane: port %d is not available for the bridge.", Info.Port);
        return false;
    }
    Record = Info;
    Router = NewRouter;
    Shared->bStopping.exchange(false);
    PumpTicker = FTSTicker::GetCoreTicker().AddTicker("KivlaneBridgePump", 0.0f, [this](float) { return PumpRequestQueue(); });
    // Still one request per frame, but a burst is not paced at the frame rate: frames follow at once
    // while requests wait.
    QueuedWork = FEngineLoop::Get().AddPendingWorkCheck([Shared = Shared] { return Shared->NumQueued.load() > 0; });
    BindRoute(Record.Path, false, false);
    BindRoute(Record.Path + "/editor", false, false);
    BindRoute(Record.Path + "/inspector", true, false);
    BindRoute(Record.Path + "/agent", false, true);
    FHttpServerModule::Get().StartAllListeners();
    bRunning = true;
    Record.WriteBridgeLock();
    if (!Record.WriteAgentWiring(Error))
    {
        UE_LOG(LogKivlane, Warning, "Kivlane: project files not updated: %s", Error.c_str());
    }
    ResyncTicker = FTSTicker::GetCoreTicker().AddTicker("KivlaneWiringResync", ResyncSeconds,
                                                        [this](float) { return ResyncWiringTick(); });
    FString Ignored;
    KIVEditor::ControlEngineMcpServer("stop", 0, "/mcp", Ignored);
    KIVEditor::PrefetchGuideList();
    UE_LOG(LogKivlane, Display, "Kivlane: bridge on %s (%d Epic tools, %d skills, protected %s)", Record.Url().c_str(),
           Record.bProtectedMode ? 0 : KIVEditor::EngineMcpToolCount(),
           static_cast<int32>(KIVEditor::ListSkillNames().size()), Record.bProtectedMode ? "on" : "off");
    return true;
}

void FKIVBridgeServer::BindRoute(const FString& Route, bool bInspector, bool bSubAgent)
{
    // The handler holds its own copy of what it reads, so it never races a restart on the game thread.
    FHttpRequestHandler Handler = [Shared = Shared, Token = Record.Token, bInspector,
                                   bSubAgent](const FHttpServerRequest& Request, const FHttpResultCallback& Respond) {
        const FKIVBridgeRequestCheck Check = KIVEditor::CheckBridgeRequest(Request, Token, bSubAgent);
        if (!Check.IsAccepted())
        {
            Respond(Check.MakeRefusal());
            return true;
        }
        ++Shared->NumQueued;
        Shared->Queue.Enqueue(
            FRequestTask{Check.Request, Check.Batch, Respond, bInspector, bSubAgent, Check.SubAgentToken});
        FEngineLoop::Get().Wake();
        return true;
    };
    const EHttpServerRequestVerbs Verbs =
        EHttpServerRequestVerbs::VERB_POST | EHttpServerRequestVerbs::VERB_GET | EHttpServerRequestVerbs::VERB_DELETE;
    FHttpRouteHandle Handle =
        Router->BindRoute(Route, Verbs, std::move(Handler), KIVEditor::MakeBridgeRouteOptions(Record.Token, bSubAgent));
    if (!Handle)
    {
        UE_LOG(LogKivlane, Error, "Kivlane: failed to register %s", Route.c_str());
        return;
    }
    RouteHandles.push_back(Handle);
}

bool FKIVBridgeServer::PumpRequestQueue()
{
    if (GPumping)
    {
        return true;
    }
    GPumping = true;
    FRequestTask Task;
    if (!Shared->bStopping.load() && Shared->Queue.Dequeue(Task))
    {
        --Shared->NumQueued;
        RunQueuedRequest(Task);
    }
    GPumping = false;
    return true;
}

void FKIVBridgeServer::RunQueuedRequest(FRequestTask& Task)
{
    FKIVMcpEndpoint Endpoint;
    Endpoint.bInspector = Task.bInspector;
    if (Task.bSubAgent)
    {
        Endpoint.RunId = KIVSubAgents::FindRunByToken(Task.Token);
        if (Endpoint.RunId.empty())
        {
            Task.Respond(KIVEditor::MakePlainTextResponse(EHttpServerResponseCodes::Denied, "Unauthorized"));
            return;
        }
        Endpoint.bInspector = false;
    }
    if (Task.Request)
    {
        KIVEditor::HandleMcpRequest(Task.Request, Task.Respond, Endpoint);
        return;
    }
    KIVEditor::HandleMcpBatch(Task.Batch, Task.Respond, Endpoint);
}

bool FKIVBridgeServer::ResyncWiringTick()
{
    if (!bRunning)
    {
        return true;
    }
    bool bChanged = false;
    FString Error;
    if (!Record.SyncProjectWiring(bChanged, Error))
    {
        UE_LOG(LogKivlane, Warning, "Kivlane: project files not updated: %s", Error.c_str());
    }
    else if (bChanged)
    {
        UE_LOG(LogKivlane, Display, "Kivlane: the project files pointed away from this bridge; restored to %s.",
               Record.Url().c_str());
    }
    return true;
}

bool FKIVBridgeServer::RetryBridgeTakeover()
{
    uint32 Pid = 0;
    int32 Port = 0;
    if (bRunning || KIVEditor::IsBridgeHeldByOtherEditor(Pid, Port))
    {
        return true;
    }
    TakeoverTicker.Reset();
    UE_LOG(LogKivlane, Display, "Kivlane: the other Unreal window no longer serves this project; this one takes over.");
    KIVEditor::LoadServicesModule();
    Start();
    return false;
}

void FKIVBridgeServer::Stop()
{
    Shared->bStopping.exchange(true);
    FTSTicker::RemoveTicker(PumpTicker);
    FTSTicker::RemoveTicker(ResyncTicker);
    FEngineLoop::Get().RemovePendingWorkCheck(QueuedWork);
    PumpTicker.Reset();
    ResyncTicker.Reset();
    KIVEditor::DeleteBridgeLock();
    DrainQueue();
    if (Router)
    {
        for (const FHttpRouteHandle& Handle : RouteHandles)
        {
            Router->UnbindRoute(Handle);
        }
        RouteHandles.clear();
        Router.reset();
    }
    bRunning = false;
}

void FKIVBridgeServer::CancelTakeover()
{
    FTSTicker::RemoveTicker(TakeoverTicker);
    TakeoverTicker.Reset();
}

void FKIVBridgeServer::DrainQueue()
{
    FRequestTask Task;
    while (Shared->Queue.Dequeue(Task))
    {
        --Shared->NumQueued;
        Task.Respond(KIVEditor::MakePlainTextResponse(EHttpServerResponseCodes::ServiceUnavail, StoppedRefusal));
    }
}
