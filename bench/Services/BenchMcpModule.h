#pragma once
// What the services' MCP benchmarks share: the engine MCP module with the registry's tools bridged onto
// it and a tool beside them that only echoes its action (the floor the registry tools are held to).
#include "Core/Json/JsonObject.h"
#include "Core/KIVMCPToolBridge.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/ToolRegistry.h"
#include "Editor/MCP/McpJsonRpc.h"
#include "Editor/MCP/ModelContextProtocolModule.h"
#include "Editor/MCP/ToolsetRegistry.h"

namespace KIVBench
{
    class FEchoTool final : public IModelContextProtocolTool
    {
    public:
        FString GetName() const override { return "bench_echo"; }
        FString GetDescription() const override { return "Echoes its action."; }
        FJsonObjectWrapper Run(const TSharedPtr<FJsonObject>& Arguments) override
        {
            return McpToolResult::Text(Arguments ? Arguments->GetStringField("action") : FString());
        }
    };

    // Loads the modules and registers the tools; call once, on the thread that is to be the game thread.
    inline IModelContextProtocolModule& LoadMcpModule()
    {
        FModuleManager::Get().LoadModule(UToolsetRegistry::ModuleName);
        FModuleManager::Get().LoadModule(IModelContextProtocolModule::ModuleName);
        FToolRegistry::Get().Initialize();
        KIVMCPToolBridge::RegisterAll();
        IModelContextProtocolModule* Module = IModelContextProtocolModule::Get();
        Module->RegisterTool(MakeShared<FEchoTool>());
        return *Module;
    }

    // The in-process benchmarks' one server: the modules up and the tools registered, for the program's life.
    inline IModelContextProtocolModule& Server()
    {
        static IModelContextProtocolModule& Module = LoadMcpModule();
        return Module;
    }

    // One JSON-RPC message through that server's JSON-RPC layer (no HTTP); the answer comes back at once
    // since the caller is the game thread.
    inline FString Ask(const FString& Message)
    {
        FString Answer;
        McpJsonRpc::HandleMessage(Server(), Message, [&](FString Text) { Answer = std::move(Text); });
        return Answer;
    }
}
