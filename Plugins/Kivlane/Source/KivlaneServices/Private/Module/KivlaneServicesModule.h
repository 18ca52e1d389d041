#pragma once
// The services module: loaded by name by the editor module once the engine has initialised. It opens
// the run journal, empties the screenshots folder and initialises the tool registry; once the editor
// engine exists it registers its service toolsets, bridges the registry tools onto the engine's MCP
// server, publishes the readiness signal and starts the health heartbeat. Pre-exit and shut-down
// undo it. Game thread.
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

private:
    bool bStarted = false;
    FDelegateHandle McpToolsChangedHandle;
    FDelegateHandle MapOpenedHandle;
};
