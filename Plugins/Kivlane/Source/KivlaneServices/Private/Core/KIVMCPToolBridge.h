#pragma once
// Publishes the registry tools on the engine's MCP server. Three conversions need nothing but JSON
// (input schema, argument map, result content); the rest binds them to the engine MCP module, the
// game-thread check and the game-thread task queue. Game thread, except RunAsync (any thread).
#include "Core/ToolMetadata.h"
#include "Editor/MCP/ModelContextProtocolTool.h"

class FJsonObject;

// One call of a bridge tool, carried to the game thread when it arrives elsewhere.
struct FRegistryMcpCall
{
    FString ToolName;
    FToolParameterMap Params;
    FModelContextProtocolToolCompletion OnComplete;
};

// A registry tool as the engine MCP module sees it. Every call takes the asynchronous road.
class FRegistryMcpTool : public IModelContextProtocolTool
{
public:
    FRegistryMcpTool(const FToolMetadata& Tool);

    FString GetName() const override { return Name; }
    FString GetDescription() const override { return Description; }
    TSharedPtr<FJsonObject> GetInputSchema() const override { return InputSchema; }
    void RunAsync(const TSharedPtr<FJsonValue>& RequestId, const TSharedPtr<FJsonObject>& Arguments,
                  FModelContextProtocolToolCompletion OnComplete) override;

private:
    const FString Name;
    const FString Description;
    // Built once; shared by every schema request and never changed.
    const TSharedPtr<FJsonObject> InputSchema;
};

namespace KIVMCPToolBridge
{
    // Offers every registry tool that is neither internal-only nor for editor testing to the MCP module.
    void RegisterAll();
    // Takes the accepted tools off the MCP module (when loaded) and forgets them.
    void UnregisterAll();

    TSharedPtr<FJsonObject> BuildInputSchema(const FToolMetadata& Tool);
    FString MapParameterType(const FString& ParameterType);
    FToolParameterMap ArgumentsToParamMap(const TSharedPtr<FJsonObject>& Arguments);
    // The MCP result for a registry answer: an error when `success` reads false, an image when a
    // complete `kiv_image` comes with it, else the answer as text.
    FJsonObjectWrapper ConvertResult(const FString& Answer);
    void ExecuteAndComplete(const FRegistryMcpCall& Call);

    // The tools the MCP module accepted, in registration order.
    const TArray<TSharedRef<FRegistryMcpTool>>& GetRegisteredTools();
}
