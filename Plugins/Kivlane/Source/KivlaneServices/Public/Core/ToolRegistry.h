#pragma once
// The services module's process-wide registry of string-parameter tools. Registrations made before
// Initialize are queued; Initialize loads the disabled set from the project's saved KIV.ini and adds
// them. Callers run a tool by name and get one JSON object as text; the registry's own refusals
// (disabled, unknown, a required parameter missing, no execute function) use the same form.
// Game thread; no lock.
#include "Core/Delegates/Delegate.h"
#include "Core/ToolMetadata.h"

DECLARE_MULTICAST_DELEGATE_TwoParams(FOnToolEnabledChanged, const FString& /*ToolName*/, bool /*bEnabled*/);

class FToolRegistry
{
public:
    // The process-wide registry the registrars fill while the library loads.
    static FToolRegistry& Get();

    // Tests make registries of their own; the module uses Get's.
    FToolRegistry() = default;
    ~FToolRegistry();

    FToolRegistry(const FToolRegistry&) = delete;
    FToolRegistry& operator=(const FToolRegistry&) = delete;

    void Initialize();
    void Shutdown();
    // Rebuilds the tools from every registration received so far and re-reads the disabled set.
    void Refresh();
    bool IsInitialized() const { return bInitialized; }

    void RegisterTool(const FToolRegistration& Registration);
    FString ExecuteTool(const FString& ToolName, const FToolParameterMap& Params);

    // Valid until the tool list next changes.
    const FToolMetadata* FindTool(const FString& ToolName) const;
    const TArray<FToolMetadata>& GetAllTools() const { return Tools; }
    TArray<FToolMetadata> GetEnabledTools() const;
    TArray<FToolMetadata> GetToolsByCategory(const FString& Category) const;

    bool IsToolEnabled(const FString& ToolName) const { return !DisabledTools.contains(ToolName); }
    void SetToolEnabled(const FString& ToolName, bool bEnabled);
    const TCaseInsensitiveSet& GetDisabledTools() const { return DisabledTools; }
    void SetDisabledToolsAndSave(const TCaseInsensitiveSet& NewDisabledTools);

    // The project's saved Config/KIV.ini.
    static FString GetConfigPath();

    FOnToolEnabledChanged OnToolEnabledChanged;

private:
    void ProcessRegistrations();
    bool AddTool(const FToolRegistration& Registration);
    void ClearTools();
    void LoadDisabledToolsFromConfig();
    void SaveDisabledToolsToConfig();
    bool ValidateParameters(const FToolMetadata& Tool, const FToolParameterMap& Params, FString& OutError) const;

    TArray<FToolMetadata> Tools;
    TCaseInsensitiveMap<int32> ToolIndexByName;
    TCaseInsensitiveMap<FToolExecuteFunction> ExecuteFunctions;
    // Every registration received, in arrival order. They are kept (not only queued) so that a refresh
    // or a later Initialize rebuilds every tool, not just those registered since the last one.
    TArray<FToolRegistration> Registrations;
    TCaseInsensitiveSet DisabledTools;
    bool bInitialized = false;
};
