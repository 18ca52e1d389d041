#pragma once
// The services module: loaded by name by the editor module once the engine has initialised. It opens
// the run journal, empties the screenshots folder and initialises the tool registry; once the editor
// engine exists it registers its service toolsets, bridges the registry tools onto the engine's MCP
// server, publishes the readiness signal and starts the health heartbeat; the signal is published
// again when a map opens or the engine's MCP server starts or stops. Pre-exit and shut-down undo it.
// Game thread.
#include "Core/Delegates/Delegate.h"
#include "Core/Modules/ModuleInterface.h"

class FKivlaneServicesModule : public IModuleInterface
{
public:
    void StartupModule() override;
    void ShutdownModule() override;

    void OnPostEngineInit();
    void OnPreExit();
    void OnMcpToolsChanged();
    void OnMcpServerStateChanged();

private:
    void UnbindMcpDelegates();

    bool bStarted = false;
    // Between publication after engine init and pre-exit: a server start or stop re-publishes.
    bool bReadinessPublished = false;
    FDelegateHandle McpToolsChangedHandle;
    FDelegateHandle McpServerStateHandle;
    FDelegateHandle MapOpenedHandle;
};
