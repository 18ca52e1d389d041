#pragma once
// The engine's MCP module ("ModelContextProtocol"): a registry of tools by name, the way to run one,
// and the engine's own MCP server (JSON-RPC over HTTP on a loopback port) that serves them. Game
// thread, except where a completion says otherwise.
#include "Core/Delegates/Delegate.h"
#include "Core/Modules/ModuleInterface.h"
#include "Editor/MCP/ModelContextProtocolTool.h"

class IModelContextProtocolModule : public IModuleInterface
{
public:
    static constexpr const char* ModuleName = "ModelContextProtocol";

    // The loaded module, or null (it is never loaded by this call).
    static IModelContextProtocolModule* Get();

    // False when the name is taken (ASCII case ignored) or invalid: empty, longer than 128
    // characters, or holding anything but letters, digits, '_', '-' and '.'.
    virtual bool RegisterTool(const TSharedRef<IModelContextProtocolTool>& Tool) = 0;
    virtual void UnregisterTool(const TSharedRef<IModelContextProtocolTool>& Tool) = 0;
    // In registration order.
    virtual TArray<TSharedRef<IModelContextProtocolTool>> GetTools() const = 0;
    // ASCII case ignored; null when no tool has that name.
    virtual TSharedPtr<IModelContextProtocolTool> FindTool(const FString& Name) const = 0;
    // Fired by RefreshTools: whoever contributes tools registers them again.
    virtual FSimpleMulticastDelegate& OnToolsChanged() = 0;
    virtual void RefreshTools() = 0;

    // Runs the tool; the completion receives its answer, possibly on another thread, later, twice or
    // never (the tool's choice, or FModelContextProtocolHooks).
    virtual void RunToolAsync(const TSharedRef<IModelContextProtocolTool>& Tool, const TSharedPtr<FJsonValue>& RequestId,
                              const TSharedPtr<FJsonObject>& Arguments, FModelContextProtocolToolCompletion OnComplete) = 0;

    // Serves POST requests at Path on the loopback port; false when the port or the path cannot be
    // taken. A running server moves to the new port and path.
    virtual bool StartServer(int32 Port, const FString& Path) = 0;
    virtual void StopServer() = 0;
    virtual bool IsServerRunning() const = 0;
    // 0 while stopped.
    virtual int32 GetServerPort() const = 0;
    // Fired on the game thread after StartServer or StopServer changed whether the server runs or
    // its port.
    virtual FSimpleMulticastDelegate& OnServerStateChanged() = 0;
};

namespace UE::ModelContextProtocol
{
    // The port the server runs on, else the port the settings give it.
    int32 GetServerPortNumber();
}
