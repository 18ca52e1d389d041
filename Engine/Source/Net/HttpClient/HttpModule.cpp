#include "Net/HttpClient/HttpModule.h"

#include "Core/Ticker/EngineLoop.h"
#include "Net/HttpClient/CurlHttpRequest.h"
#include "Net/HttpClient/CurlMultiThread.h"

namespace
{
    // Game-thread completions are delivered at the frame driver's HTTP step. Registered when the
    // library loads, which happens on the game thread.
    const FDelegateHandle HttpCompletionStep = FEngineLoop::Get().AddFrameStep(
        EFrameStage::HttpCompletions, [](float DeltaSeconds) { FHttpModule::Get().GetHttpManager().Tick(DeltaSeconds); });
    const FDelegateHandle HttpCompletionsWaiting =
        FEngineLoop::Get().AddPendingWorkCheck([] { return FHttpModule::Get().GetHttpManager().HasQueuedCompletions(); });
}

FHttpModule& FHttpModule::Get()
{
    static FHttpModule Module;
    return Module;
}

FHttpModule::FHttpModule() : Transfers(MakeUnique<FCurlMultiThread>()) {}

FHttpModule::~FHttpModule() = default;

TSharedRef<IHttpRequest> FHttpModule::CreateRequest()
{
    return MakeShared<FCurlHttpRequest>(*Transfers, Manager);
}
