/*
 * Keeps the process-wide list of AI tools: registrations queue until Initialize, which reads the
 * disabled-tool names from Saved/Config/KIV.ini and turns each queued registration into a metadata
 * record, a name-to-index entry and an execute function. ExecuteTool checks the disabled set,
 * finds the tool, checks its required parameters and calls its function, answering failures as
 * JSON. Registrations are never dropped, so Refresh, or Shutdown followed by Initialize, rebuilds
 * the same tools from them, while the disabled set lives in the ini file and is rewritten on every
 * change.
 */
#include "Core/ToolRegistry.h"

#include "Core/Config/ConfigCache.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/Str.h"
#include "Core/ToolRegistryLog.h"

DEFINE_LOG_CATEGORY(LogToolRegistry);

namespace
{
    // The ini section and key that hold the comma-separated disabled names.
    const char* const ConfigSection = "KIV.Tools";
    const char* const DisabledToolsKey = "DisabledTools";
    // A parameter under this name carries a JSON object whose fields also count as supplied
    // parameters.
    const char* const ParamsJsonKey = "ParamsJson";

    // The registry's own failure answer: {"success": false, "error": ..., "error_code": ...}.
    FString Failure(const FString& Error, const char* ErrorCode = nullptr)
    {
        auto Object = MakeShared<FJsonObject>();
        Object->SetBoolField("success", false);
        Object->SetStringField("error", Error);
        // The code is optional: of the failures below, only the disabled answer sets one.
        if (ErrorCode)
        {
            Object->SetStringField("error_code", ErrorCode);
        }
        return Json::WritePretty(Object);
    }

    const char* YesNo(bool bValue) { return bValue ? "Yes" : "No"; }
    const char* TrueFalse(bool bValue) { return bValue ? "true" : "false"; }
}

FToolRegistry& FToolRegistry::Get()
{
    // A function-local static is built on first call in a thread-safe way, so static registrars in
    // other files can reach it whatever the initialisation order.
    static FToolRegistry Instance;
    return Instance;
}

FToolRegistry::~FToolRegistry() { Shutdown(); }

FString FToolRegistry::GetConfigPath() { return FPaths::Combine(FPaths::ProjectSavedDir(), "Config", "KIV.ini"); }

void FToolRegistry::Initialize()
{
    if (bInitialized)
    {
        UE_LOG(LogToolRegistry, Log, "Tool Registry already initialized with %d tools", static_cast<int32>(Tools.size()));
        return;
    }
    UE_LOG(LogToolRegistry, Log, "Initializing Tool Registry...");
    // The disabled set is loaded before the tools are built, so the per-tool log below reports
    // each state from the file just read.
    LoadDisabledToolsFromConfig();
    ProcessRegistrations();
    bInitialized = true;
    const int32 Count = static_cast<int32>(Tools.size());
    const int32 Disabled = static_cast<int32>(DisabledTools.size());
    // Disabled counts every name in the set, registered or not: 10 tools and 3 disabled names, one
    // of them unknown, log 7 enabled.
    UE_LOG(LogToolRegistry, Log, "Tool Registry initialized with %d tools (%d enabled, %d disabled)", Count,
           Count - Disabled, Disabled);
    for (const FToolMetadata& Tool : Tools)
    {
        UE_LOG(LogToolRegistry, Log, "  Tool: %s (Category: %s) - %d params [%s]", Tool.Name.c_str(),
               Tool.Category.c_str(), static_cast<int32>(Tool.Parameters.size()),
               IsToolEnabled(Tool.Name) ? "ENABLED" : "DISABLED");
    }
}

void FToolRegistry::Shutdown()
{
    if (!bInitialized)
    {
        return;
    }
    // Returns at once before Initialize, including from the destructor of a registry that was
    // never initialised.
    ClearTools();
    UE_LOG(LogToolRegistry, Log, "Tool Registry shut down");
}

void FToolRegistry::Refresh()
{
    UE_LOG(LogToolRegistry, Log, "Refreshing Tool Registry");
    ClearTools();
    // ClearTools resets bInitialized, so this call rebuilds from the kept registrations instead of
    // returning early.
    Initialize();
}

void FToolRegistry::ClearTools()
{
    // Registrations is left alone: it is the source every rebuild replays.
    Tools.clear();
    ToolIndexByName.clear();
    ExecuteFunctions.clear();
    bInitialized = false;
}

void FToolRegistry::RegisterTool(const FToolRegistration& Registration)
{
    // Queued without a duplicate check; when the queue is processed AddTool skips a repeated name,
    // keeping the first registration.
    if (!bInitialized)
    {
        // No log line here: queued registrations arrive from other files' static initialisers, which
        // may run before this file's log category is constructed.
        Registrations.push_back(Registration);
        return;
    }
    if (AddTool(Registration))
    {
        // Kept only when added, so Refresh rebuilds this tool too; a rejected duplicate is not
        // queued.
        Registrations.push_back(Registration);
        UE_LOG(LogToolRegistry, Log, "Registered tool: %s (Category: %s)", Registration.Name.c_str(),
               Registration.Category.c_str());
    }
}

void FToolRegistry::ProcessRegistrations()
{
    UE_LOG(LogToolRegistry, Log, "Processing %d pending tool registrations...", static_cast<int32>(Registrations.size()));
    for (const FToolRegistration& Registration : Registrations)
    {
        if (AddTool(Registration))
        {
            UE_LOG(LogToolRegistry, Log, "Registered tool: %s (Category: %s, InternalOnly: %s)", Registration.Name.c_str(),
                   Registration.Category.c_str(), YesNo(Registration.bInternalOnly));
        }
    }
}

bool FToolRegistry::AddTool(const FToolRegistration& Registration)
{
    // A duplicate name is refused rather than replacing the earlier tool, its function or its
    // index.
    if (ToolIndexByName.contains(Registration.Name))
    {
        UE_LOG(LogToolRegistry, Warning, "Tool '%s' already registered, skipping", Registration.Name.c_str());
        return false;
    }
    FToolMetadata Tool;
    Tool.Name = Registration.Name;
    Tool.Description = Registration.Description;
    Tool.Category = Registration.Category;
    Tool.Parameters = Registration.Parameters;
    Tool.bInternalOnly = Registration.bInternalOnly;
    Tool.bEditorTestingOnly = Registration.bEditorTestingOnly;
    // The index is taken before push_back, so it is the new record's position: with three tools
    // already held, the new one sits at index 3.
    ToolIndexByName[Tool.Name] = static_cast<int32>(Tools.size());
    ExecuteFunctions[Tool.Name] = Registration.ExecuteFunction;
    Tools.push_back(std::move(Tool));
    return true;
}

const FToolMetadata* FToolRegistry::FindTool(const FString& ToolName) const
{
    const auto Found = ToolIndexByName.find(ToolName);
    if (Found == ToolIndexByName.end() || Found->second < 0 || Found->second >= static_cast<int32>(Tools.size()))
    {
        return nullptr;
    }
    // The pointer points into Tools; a later add or clear may move or drop the record, so it
    // should not be kept.
    return &Tools[Found->second];
}

FString FToolRegistry::ExecuteTool(const FString& ToolName, const FToolParameterMap& Params)
{
    // The enabled check runs before the lookup, so a name IsToolEnabled rejects gets the
    // TOOL_DISABLED answer even when it is not registered.
    if (!IsToolEnabled(ToolName))
    {
        UE_LOG(LogToolRegistry, Warning, "Attempted to execute disabled tool: %s", ToolName.c_str());
        return Failure("Tool '" + ToolName + "' is disabled", "TOOL_DISABLED");
    }
    const FToolMetadata* Tool = FindTool(ToolName);
    if (!Tool)
    {
        return Failure("Tool '" + ToolName + "' not found");
    }
    FString Missing;
    // Only presence is checked here; types and values are left to the tool's function.
    if (!ValidateParameters(*Tool, Params, Missing))
    {
        return Failure(Missing);
    }
    // The function is looked up apart from the metadata, and a registration with an empty function
    // is reported rather than called.
    const auto Function = ExecuteFunctions.find(ToolName);
    if (Function == ExecuteFunctions.end() || !Function->second)
    {
        return Failure("Tool '" + ToolName + "' has no execute function");
    }
    UE_LOG(LogToolRegistry, Verbose, "Executing tool: %s", ToolName.c_str());
    // A copy: the tool may change the registry (a refresh) while it runs.
    const FToolExecuteFunction Execute = Function->second;
    return Execute(Params);
}

bool FToolRegistry::ValidateParameters(const FToolMetadata& Tool, const FToolParameterMap& Params, FString& OutError) const
{
    TSharedPtr<FJsonObject> ParamsJson;
    if (const auto Found = Params.find(ParamsJsonKey); Found != Params.end())
    {
        ParamsJson = Json::ParseObject(Found->second);
    }
    for (const FToolParameter& Parameter : Tool.Parameters)
    {
        // A required parameter passes when it is a direct key or a field of the ParamsJson object:
        // required Path is met by Path=/Game as well as by ParamsJson={"Path":"/Game"}. Without a
        // ParamsJson object only direct keys count, and the first missing name ends the check.
        if (Parameter.bRequired && !Params.contains(Parameter.Name) && !(ParamsJson && ParamsJson->HasField(Parameter.Name)))
        {
            OutError = "Missing required parameter: " + Parameter.Name;
            return false;
        }
    }
    return true;
}

TArray<FToolMetadata> FToolRegistry::GetEnabledTools() const
{
    UE_LOG(LogToolRegistry, Verbose, "GetEnabledTools: Total tools=%d, Disabled count=%d", static_cast<int32>(Tools.size()),
           static_cast<int32>(DisabledTools.size()));
    TArray<FToolMetadata> Enabled;
    for (const FToolMetadata& Tool : Tools)
    {
        if (IsToolEnabled(Tool.Name))
        {
            // Each enabled record is copied, so the result does not change with later registry
            // changes.
            Enabled.push_back(Tool);
        }
        else
        {
            UE_LOG(LogToolRegistry, Log, "  SKIPPING disabled tool: %s", Tool.Name.c_str());
        }
    }
    UE_LOG(LogToolRegistry, Verbose, "GetEnabledTools: Returning %d enabled tools", static_cast<int32>(Enabled.size()));
    return Enabled;
}

TArray<FToolMetadata> FToolRegistry::GetToolsByCategory(const FString& Category) const
{
    TArray<FToolMetadata> Found;
    for (const FToolMetadata& Tool : Tools)
    {
        // Categories match in any letter case: "Blueprint" finds tools filed under "blueprint".
        if (Str::EqualsIgnoreCase(Tool.Category, Category))
        {
            Found.push_back(Tool);
        }
    }
    return Found;
}

void FToolRegistry::SetToolEnabled(const FString& ToolName, bool bEnabled)
{
    // The name need not belong to a registered tool; an unknown name is stored and saved like any
    // other.
    const bool bCurrentlyDisabled = DisabledTools.contains(ToolName);
    UE_LOG(LogToolRegistry, Log, "SetToolEnabled called: Tool='%s', bEnabled=%s, CurrentlyDisabled=%s", ToolName.c_str(),
           TrueFalse(bEnabled), TrueFalse(bCurrentlyDisabled));
    if (bEnabled)
    {
        if (!bCurrentlyDisabled)
        {
            UE_LOG(LogToolRegistry, Log, "Tool %s already enabled, no change needed", ToolName.c_str());
            return;
        }
        DisabledTools.erase(ToolName);
        UE_LOG(LogToolRegistry, Log, "Enabled tool: %s (removed from disabled set)", ToolName.c_str());
    }
    else
    {
        if (bCurrentlyDisabled)
        {
            UE_LOG(LogToolRegistry, Log, "Tool %s already disabled, no change needed", ToolName.c_str());
            return;
        }
        DisabledTools.insert(ToolName);
        UE_LOG(LogToolRegistry, Log, "Disabled tool: %s (added to disabled set)", ToolName.c_str());
    }
    UE_LOG(LogToolRegistry, Log, "Tool state changed, saving to config...");
    // Saved before the broadcast; neither happens when the state was already as asked.
    SaveDisabledToolsToConfig();
    OnToolEnabledChanged.Broadcast(ToolName, bEnabled);
}

void FToolRegistry::SetDisabledToolsAndSave(const TCaseInsensitiveSet& NewDisabledTools)
{
    UE_LOG(LogToolRegistry, Log, "=== SetDisabledToolsAndSave called ===");
    UE_LOG(LogToolRegistry, Log, "Old disabled count: %d, New disabled count: %d", static_cast<int32>(DisabledTools.size()),
           static_cast<int32>(NewDisabledTools.size()));
    for (const FString& Name : NewDisabledTools)
    {
        if (!DisabledTools.contains(Name))
        {
            UE_LOG(LogToolRegistry, Log, "  NEWLY DISABLED: %s", Name.c_str());
        }
    }
    for (const FString& Name : DisabledTools)
    {
        if (!NewDisabledTools.contains(Name))
        {
            UE_LOG(LogToolRegistry, Log, "  NEWLY ENABLED: %s", Name.c_str());
        }
    }
    // The set is replaced wholesale and always saved, even when nothing differs, and unlike
    // SetToolEnabled no OnToolEnabledChanged is broadcast; the two loops above only log the
    // difference.
    DisabledTools = NewDisabledTools;
    SaveDisabledToolsToConfig();
    UE_LOG(LogToolRegistry, Log, "=== SetDisabledToolsAndSave complete ===");
}

void FToolRegistry::LoadDisabledToolsFromConfig()
{
    // Cleared first, so a file without the key leaves every tool enabled.
    DisabledTools.clear();
    const FString Path = GetConfigPath();
    UE_LOG(LogToolRegistry, Log, "=== LOADING DISABLED TOOLS ===");
    UE_LOG(LogToolRegistry, Log, "Config path: %s", Path.c_str());
    // Read from disk each time: the user may have edited the file since the last load.
    GConfig->LoadFile(Path);
    FString Value;
    if (GConfig->GetString(ConfigSection, DisabledToolsKey, Value, Path))
    {
        UE_LOG(LogToolRegistry, Log, "INI value: [%s]", Value.c_str());
        // Pieces are split on commas, trimmed and dropped when empty: " A, ,B" gives A and B.
        for (const FString& Piece : Str::ParseIntoArray(Value, ","))
        {
            const FString Name = Str::TrimStartAndEnd(Piece);
            if (!Name.empty())
            {
                DisabledTools.insert(Name);
                UE_LOG(LogToolRegistry, Log, "  Added to DisabledTools: [%s]", Name.c_str());
            }
        }
        UE_LOG(LogToolRegistry, Log, "Total disabled tools loaded: %d", static_cast<int32>(DisabledTools.size()));
    }
    else
    {
        UE_LOG(LogToolRegistry, Log, "No disabled tools found in config - first run or all tools enabled");
    }
    UE_LOG(LogToolRegistry, Log, "=== END LOADING DISABLED TOOLS ===");
}

void FToolRegistry::SaveDisabledToolsToConfig()
{
    const FString Path = GetConfigPath();
    UE_LOG(LogToolRegistry, Log, "=== SaveDisabledToolsToConfig ===");
    UE_LOG(LogToolRegistry, Log, "Config path: %s", Path.c_str());
    FString Joined;
    for (const FString& Name : DisabledTools)
    {
        // Names are joined with bare commas in the set's iteration order; an empty set writes an
        // empty value, which loads back as no disabled tools.
        Joined += (Joined.empty() ? "" : ",") + Name;
    }
    UE_LOG(LogToolRegistry, Log, "DisabledTools string: [%s]", Joined.c_str());
    // Only this key changes: the file's other sections and keys are written back as they were.
    GConfig->SetString(ConfigSection, DisabledToolsKey, Joined.c_str(), Path);
    // A failed flush is only logged; the in-memory set keeps the change.
    if (GConfig->Flush(false, Path))
    {
        UE_LOG(LogToolRegistry, Log, "Successfully wrote to file: %s", Path.c_str());
    }
    else
    {
        UE_LOG(LogToolRegistry, Error, "FAILED to write to file: %s", Path.c_str());
    }
    UE_LOG(LogToolRegistry, Log, "Saved %d disabled tools", static_cast<int32>(DisabledTools.size()));
}
