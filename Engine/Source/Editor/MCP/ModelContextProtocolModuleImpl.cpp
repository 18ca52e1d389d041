#include "Editor/MCP/ModelContextProtocolModuleImpl.h"

#include "Core/Async/Async.h"
#include "Core/Delegates/CoreDelegates.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/Text/Str.h"
#include "Core/Ticker/Ticker.h"
#include "Editor/MCP/ModelContextProtocolHooks.h"
#include "Editor/MCP/ModelContextProtocolSettings.h"

#include <algorithm>

IMPLEMENT_MODULE(FModelContextProtocolModule, ModelContextProtocol);

DEFINE_LOG_CATEGORY_STATIC(LogModelContextProtocol, Log, All);

namespace
{
    const char* const DefaultServerPath = "/mcp";
    constexpr size_t MaxToolNameLength = 128;

    bool IsValidToolName(const FString& Name)
    {
        return !Name.empty() && Name.size() <= MaxToolNameLength &&
               std::all_of(Name.begin(), Name.end(), [](char C) {
                   return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' ||
                          C == '-' || C == '.';
               });
    }

    UModelContextProtocolSettings* Settings()
    {
        return static_cast<UModelContextProtocolSettings*>(UModelContextProtocolSettings::StaticClass()->GetDefaultObject(true));
    }

    // The completion as the hooks want the answer delivered.
    FModelContextProtocolToolCompletion Deliver(FModelContextProtocolToolCompletion OnComplete)
    {
        const FModelContextProtocolHooks Hooks = StandIn::Hooks::Get<FModelContextProtocolHooks>();
        switch (Hooks.Answer)
        {
        case EMcpToolAnswer::AsTheToolAnswers:
            return OnComplete;
        case EMcpToolAnswer::OnAnotherThread:
            return [OnComplete](TOptional<FJsonObjectWrapper> Result) {
                Async(EAsyncExecution::Thread, [OnComplete, Result] { OnComplete(Result); });
            };
        case EMcpToolAnswer::AfterFrames:
            return [OnComplete, Frames = Hooks.Frames](TOptional<FJsonObjectWrapper> Result) {
                auto Remaining = MakeShared<int32>(Frames);
                FTSTicker::GetCoreTicker().AddTicker("DelayedMcpAnswer", 0.0f, [OnComplete, Result, Remaining](float) {
                    if (--*Remaining > 0)
                    {
                        return true;
                    }
                    OnComplete(Result);
                    return false;
                });
            };
        case EMcpToolAnswer::Twice:
            return [OnComplete](TOptional<FJsonObjectWrapper> Result) {
                OnComplete(Result);
                OnComplete(Result);
            };
        case EMcpToolAnswer::Never:
            return [](TOptional<FJsonObjectWrapper>) {};
        case EMcpToolAnswer::WithoutResult:
            return [OnComplete](TOptional<FJsonObjectWrapper>) { OnComplete(TOptional<FJsonObjectWrapper>()); };
        }
        return OnComplete;
    }
}

IModelContextProtocolModule* IModelContextProtocolModule::Get()
{
    return FModuleManager::GetModulePtr<IModelContextProtocolModule>(ModuleName);
}

namespace UE::ModelContextProtocol
{
    int32 GetServerPortNumber()
    {
        const IModelContextProtocolModule* Module = IModelContextProtocolModule::Get();
        return Module && Module->IsServerRunning() ? Module->GetServerPort() : Settings()->ServerPort;
    }
}

void FModelContextProtocolModule::StartupModule()
{
    PostEngineInitHandle = FCoreDelegates::GetOnPostEngineInit().AddRaw(this, &FModelContextProtocolModule::OnPostEngineInit);
}

void FModelContextProtocolModule::ShutdownModule()
{
    FCoreDelegates::GetOnPostEngineInit().Remove(PostEngineInitHandle);
    PostEngineInitHandle.Reset();
    Server.Stop();
    Tools.clear();
}

void FModelContextProtocolModule::OnPostEngineInit()
{
    const UModelContextProtocolSettings* Current = Settings();
    if (Current->bAutoStartServer && !StartServer(Current->ServerPort, DefaultServerPath))
    {
        UE_LOG(LogModelContextProtocol, Warning, "The MCP server could not start on port %d.", Current->ServerPort);
    }
}

bool FModelContextProtocolModule::StartServer(int32 Port, const FString& Path)
{
    const bool bWasRunning = Server.IsRunning();
    const int32 OldPort = Server.GetPort();
    const bool bStarted = Server.Start(Port, Path);
    BroadcastIfServerMoved(bWasRunning, OldPort);
    return bStarted;
}

void FModelContextProtocolModule::StopServer()
{
    const bool bWasRunning = Server.IsRunning();
    const int32 OldPort = Server.GetPort();
    Server.Stop();
    BroadcastIfServerMoved(bWasRunning, OldPort);
}

// A failed start stops a running server too, so both paths compare before and after.
void FModelContextProtocolModule::BroadcastIfServerMoved(bool bWasRunning, int32 OldPort)
{
    if (bWasRunning != Server.IsRunning() || OldPort != Server.GetPort())
    {
        ServerStateChanged.Broadcast();
    }
}

bool FModelContextProtocolModule::RegisterTool(const TSharedRef<IModelContextProtocolTool>& Tool)
{
    const FString Name = Tool ? Tool->GetName() : FString();
    if (!IsValidToolName(Name) || FindTool(Name))
    {
        return false;
    }
    Tools.push_back(Tool);
    return true;
}

void FModelContextProtocolModule::UnregisterTool(const TSharedRef<IModelContextProtocolTool>& Tool)
{
    Tools.erase(std::remove(Tools.begin(), Tools.end(), Tool), Tools.end());
}

TSharedPtr<IModelContextProtocolTool> FModelContextProtocolModule::FindTool(const FString& Name) const
{
    const auto Found = std::find_if(Tools.begin(), Tools.end(), [&](const TSharedRef<IModelContextProtocolTool>& Tool) {
        return Str::EqualsIgnoreCase(Tool->GetName(), Name);
    });
    return Found == Tools.end() ? nullptr : *Found;
}

void FModelContextProtocolModule::RunToolAsync(const TSharedRef<IModelContextProtocolTool>& Tool,
                                               const TSharedPtr<FJsonValue>& RequestId,
                                               const TSharedPtr<FJsonObject>& Arguments,
                                               FModelContextProtocolToolCompletion OnComplete)
{
    Tool->RunAsync(RequestId, Arguments, Deliver(std::move(OnComplete)));
}
