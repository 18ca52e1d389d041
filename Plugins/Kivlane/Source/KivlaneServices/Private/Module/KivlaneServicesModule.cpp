/*
 * Starts the KIV services outside commandlets: it opens the workflow journal, clears the
 * screenshots folder and initialises the tool registry, then, once the engine is up, registers the
 * service toolsets and MCP tools, follows MCP changes and publishes the readiness and health
 * signals. OnPreExit and ShutdownModule tear these down; bStarted records whether start-up got
 * past the commandlet check, and bReadinessPublished gates republishing on MCP server changes.
 */
#include "Module/KivlaneServicesModule.h"

#include "Core/Delegates/CoreDelegates.h"
#include "Core/KIVMCPToolBridge.h"
#include "Core/KIVServiceToolsets.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Misc/GlobalFlags.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/ToolRegistry.h"
#include "Editor/Engine/EditorDelegates.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/MCP/ModelContextProtocolModule.h"
#include "Editor/MCP/ToolsetRegistry.h"
#include "Placeholders/KIVServicesPlaceholders.h"
#include "Tools/PythonTools.h"
#include "Utils/KIVHealthSignal.h"
#include "Utils/KIVPaths.h"
#include "Utils/KIVReadinessSignal.h"

IMPLEMENT_MODULE(FKivlaneServicesModule, KivlaneServices);

namespace
{
    // The class list is built anew each time: the start-up list is not kept.
    TArray<UClass*> ServiceToolsetClasses()
    {
        TArray<UClass*> Classes;
        KIV::CollectServiceToolsetClasses(Classes);
        return Classes;
    }
}

void FKivlaneServicesModule::StartupModule()
{
    UE_LOG(LogTemp, Display, "KIV Module has started");
    // Commandlets get no registry, signals or delegates; bStarted stays false, so ShutdownModule
    // skips removing them.
    if (GIsRunningCommandlet)
    {
        return;
    }
    bStarted = true;
    KIVWorkflow::InitializeJournal();
    FKIVPaths::ClearScreenshotsDir();
    FToolRegistry::Get().Initialize();
    FCoreDelegates::OnPreExit.AddRaw(this, &FKivlaneServicesModule::OnPreExit);
    // When the module loads after the editor already exists, the post-init work runs now instead
    // of waiting for the delegate.
    if (GEditor)
    {
        OnPostEngineInit();
        return;
    }
    FCoreDelegates::GetOnPostEngineInit().AddRaw(this, &FKivlaneServicesModule::OnPostEngineInit);
}

void FKivlaneServicesModule::OnPostEngineInit()
{
    // Absent while the registrations run: readiness means they are done.
    FKIVReadinessSignal::Remove();
    if (UToolsetRegistry::IsAvailable())
    {
        const TArray<UClass*> Classes = ServiceToolsetClasses();
        for (UClass* Class : Classes)
        {
            UToolsetRegistry::RegisterToolsetClass(Class);
        }
        UE_LOG(LogTemp, Display, "KIV: registered %d service toolset(s) with ToolsetRegistry.", static_cast<int32>(Classes.size()));
    }
    else
    {
        UE_LOG(LogTemp, Warning, "KIV: ToolsetRegistry not available; service toolsets not registered.");
    }
    KIVMCPToolBridge::RegisterAll();
    // The handle check keeps a second run from binding the MCP delegates twice.
    if (IModelContextProtocolModule* Mcp = IModelContextProtocolModule::Get(); Mcp && !McpToolsChangedHandle.IsValid())
    {
        McpToolsChangedHandle = Mcp->OnToolsChanged().AddRaw(this, &FKivlaneServicesModule::OnMcpToolsChanged);
        McpServerStateHandle = Mcp->OnServerStateChanged().AddRaw(this, &FKivlaneServicesModule::OnMcpServerStateChanged);
    }
    FKIVReadinessSignal::Publish();
    // bReadinessPublished lets later MCP server changes republish the signal.
    bReadinessPublished = true;
    FKIVHealthSignal::Start();
    if (!MapOpenedHandle.IsValid())
    {
        // Opening a map republishes readiness; the handle check binds the lambda once.
        MapOpenedHandle = FEditorDelegates::OnMapOpened.AddLambda([](const FString&, bool) { FKIVReadinessSignal::Publish(); });
    }
}

void FKivlaneServicesModule::OnMcpToolsChanged()
{
    // The bridge's whole set is rebuilt rather than patched for each change.
    KIVMCPToolBridge::UnregisterAll();
    KIVMCPToolBridge::RegisterAll();
}

// The signal tells outside tools the server's real port and whether it listens, so it follows the
// server, which is often started well after the editor is ready.
void FKivlaneServicesModule::OnMcpServerStateChanged()
{
    if (bReadinessPublished)
    {
        FKIVReadinessSignal::Publish();
    }
}

void FKivlaneServicesModule::OnPreExit()
{
    UE_LOG(LogTemp, Display, "KIV OnPreExit - cleaning up Python services");
    KIVWorkflow::ShutdownJournal();
    FKIVHealthSignal::Stop();
    // Cleared before the signal is removed, so a late server-state change does not publish it
    // again.
    bReadinessPublished = false;
    FKIVReadinessSignal::Remove();
    UPythonTools::Shutdown();
    UE_LOG(LogTemp, Display, "KIV OnPreExit - C++ cleanup complete");
}

void FKivlaneServicesModule::UnbindMcpDelegates()
{
    if (!McpToolsChangedHandle.IsValid())
    {
        return;
    }
    if (IModelContextProtocolModule* Mcp = IModelContextProtocolModule::Get())
    {
        Mcp->OnToolsChanged().Remove(McpToolsChangedHandle);
        Mcp->OnServerStateChanged().Remove(McpServerStateHandle);
    }
    McpToolsChangedHandle.Reset();
    McpServerStateHandle.Reset();
}

void FKivlaneServicesModule::ShutdownModule()
{
    // These run even when start-up stopped at the commandlet check, and may repeat what OnPreExit
    // already did.
    KIVWorkflow::ShutdownJournal();
    FKIVHealthSignal::Stop();
    bReadinessPublished = false;
    FKIVReadinessSignal::Remove();
    KIV::ResetBehaviorTreeNodeClassCache();
    KIV::ResetEnvQueryNodeClassCache();
    if (!bStarted)
    {
        UE_LOG(LogTemp, Display, "KIV Module has shut down");
        return;
    }
    // RemoveAll drops every binding this object made on each delegate, including a post-init
    // binding that never fired.
    FCoreDelegates::OnPreExit.RemoveAll(this);
    FCoreDelegates::GetOnPostEngineInit().RemoveAll(this);
    if (MapOpenedHandle.IsValid())
    {
        FEditorDelegates::OnMapOpened.Remove(MapOpenedHandle);
        MapOpenedHandle.Reset();
    }
    UnbindMcpDelegates();
    // The MCP delegates are unbound first, so no tools-changed call registers the tools again
    // after the bridge is emptied.
    KIVMCPToolBridge::UnregisterAll();
    if (UToolsetRegistry::IsAvailable())
    {
        for (UClass* Class : ServiceToolsetClasses())
        {
            UToolsetRegistry::UnregisterToolsetClass(Class);
        }
    }
    // The queued registrations are kept, so a later start-up in the same process rebuilds the same
    // tools.
    FToolRegistry::Get().Shutdown();
    bStarted = false;
    UE_LOG(LogTemp, Display, "KIV Module has shut down");
}
