#pragma once
// The module behind IModelContextProtocolModule.
#include "Editor/MCP/McpHttpServer.h"
#include "Editor/MCP/ModelContextProtocolModule.h"

class FModelContextProtocolModule : public IModelContextProtocolModule
{
public:
    void StartupModule() override;
    void ShutdownModule() override;

    bool RegisterTool(const TSharedRef<IModelContextProtocolTool>& Tool) override;
    void UnregisterTool(const TSharedRef<IModelContextProtocolTool>& Tool) override;
    TArray<TSharedRef<IModelContextProtocolTool>> GetTools() const override { return Tools; }
    TSharedPtr<IModelContextProtocolTool> FindTool(const FString& Name) const override;
    FSimpleMulticastDelegate& OnToolsChanged() override { return ToolsChanged; }
    void RefreshTools() override { ToolsChanged.Broadcast(); }
    void RunToolAsync(const TSharedRef<IModelContextProtocolTool>& Tool, const TSharedPtr<FJsonValue>& RequestId,
                      const TSharedPtr<FJsonObject>& Arguments, FModelContextProtocolToolCompletion OnComplete) override;

    bool StartServer(int32 Port, const FString& Path) override;
    void StopServer() override;
    bool IsServerRunning() const override { return Server.IsRunning(); }
    int32 GetServerPort() const override { return Server.GetPort(); }
    FSimpleMulticastDelegate& OnServerStateChanged() override { return ServerStateChanged; }

private:
    void OnPostEngineInit();
    void BroadcastIfServerMoved(bool bWasRunning, int32 OldPort);

    TArray<TSharedRef<IModelContextProtocolTool>> Tools;
    FSimpleMulticastDelegate ToolsChanged;
    FSimpleMulticastDelegate ServerStateChanged;
    FMcpHttpServer Server;
    FDelegateHandle PostEngineInitHandle;
};
