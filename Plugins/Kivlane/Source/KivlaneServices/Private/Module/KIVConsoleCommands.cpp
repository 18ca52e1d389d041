/*
 * Registers the KIV.* console commands as static objects and implements the handlers that list,
 * refresh and test tools in the shared registry and rerun the plug-in's Python start-up file.
 * KIV.TestTool turns "Name=Value" words into a parameter map and prints the registry's JSON
 * answer; listing and testing refuse to run before the registry is initialised.
 */
#include "Module/KIVConsoleCommands.h"

#include "Core/Console/ConsoleManager.h"
#include "Core/Files/Paths.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/ToolRegistry.h"
#include "Module/KIVAgentGuideWriter.h"
#include "Python/IPythonScriptPlugin.h"
#include "Utils/KIVPaths.h"

namespace
{
    const char* const TestToolUsage = "Usage: KIV.TestTool <ToolName> [ParamName=Value ...]";

    // The argument handling for this command lives in the agent guide writer.
    FAutoConsoleCommandWithArgsAndOutputDevice GenerateAgentConfigCommand(
        "KIV.GenerateAgentConfig",
        "Write the KIV agent guide to the project root from the bundled sample. Usage: KIV.GenerateAgentConfig "
        "[ClaudeCode|Gemini|Codex|Hermes|Cursor|Copilot|All] [import]. Default All -> CLAUDE.md + GEMINI.md + "
        "AGENTS.md. 'import' writes a one-line @import for Claude/Gemini (others copy).",
        FConsoleCommandWithArgsAndOutputDeviceDelegate::CreateStatic(&KIV::HandleGenerateAgentConfigCommand));
    FAutoConsoleCommand ListToolsCommand("KIV.ListTools", "List all registered KIV tools",
                                         FConsoleCommandDelegate::CreateStatic(&KIV::HandleListToolsCommand));
    FAutoConsoleCommand RefreshToolsCommand("KIV.RefreshTools", "Refresh the KIV tool registry",
                                            FConsoleCommandDelegate::CreateStatic(&KIV::HandleRefreshToolsCommand));
    FAutoConsoleCommand ReloadSkillsCommand(
        "KIV.ReloadSkills",
        "Re-register the KIV skill packs in Unreal's AgentSkill system (no editor restart needed).",
        FConsoleCommandDelegate::CreateStatic(&KIV::HandleReloadSkillsCommand));
    FAutoConsoleCommandWithArgsAndOutputDevice TestToolCommand(
        "KIV.TestTool", "Test a KIV tool: KIV.TestTool <ToolName> [ParamName=Value ...]",
        FConsoleCommandWithArgsAndOutputDeviceDelegate::CreateStatic(&KIV::HandleTestToolCommand));
}

namespace KIV
{
    void HandleListToolsCommand()
    {
        const FToolRegistry& Registry = FToolRegistry::Get();
        if (!Registry.IsInitialized())
        {
            UE_LOG(LogTemp, Warning, "Tool Registry not initialized");
            return;
        }
        // All tools, disabled ones included; output goes to LogTemp rather than to an output
        // device.
        const TArray<FToolMetadata>& Tools = Registry.GetAllTools();
        UE_LOG(LogTemp, Display, "=== KIV Tool Registry ===");
        UE_LOG(LogTemp, Display, "Total tools: %d", static_cast<int32>(Tools.size()));
        for (const FToolMetadata& Tool : Tools)
        {
            UE_LOG(LogTemp, Display, "  Tool: %s", Tool.Name.c_str());
            UE_LOG(LogTemp, Display, "    Category: %s", Tool.Category.c_str());
            UE_LOG(LogTemp, Display, "    Description: %s", Tool.Description.c_str());
            UE_LOG(LogTemp, Display, "    Parameters: %d", static_cast<int32>(Tool.Parameters.size()));
            for (const FToolParameter& Parameter : Tool.Parameters)
            {
                UE_LOG(LogTemp, Display, "      - %s (%s, %s)", Parameter.Name.c_str(), Parameter.Type.c_str(),
                       Parameter.bRequired ? "required" : "optional");
            }
        }
    }

    void HandleRefreshToolsCommand()
    {
        // Replays the kept registrations and rereads the disabled list from the ini file.
        FToolRegistry::Get().Refresh();
        UE_LOG(LogTemp, Display, "Tool Registry refreshed. Total tools: %d",
               static_cast<int32>(FToolRegistry::Get().GetAllTools().size()));
    }

    void HandleReloadSkillsCommand()
    {
        IPythonScriptPlugin* Python = FModuleManager::GetModulePtr<IPythonScriptPlugin>(IPythonScriptPlugin::ModuleName);
        // The Python module may be absent or loaded without an interpreter; either ends the
        // command with a warning.
        if (!Python || !Python->IsPythonAvailable())
        {
            UE_LOG(LogTemp, Warning, "KIV.ReloadSkills: Python is not available.");
            return;
        }
        const FString ContentDir = FKIVPaths::GetPluginContentDir();
        // Without the plug-in's folder the path would be relative, and whatever Python/init_unreal.py
        // the working folder holds would run.
        if (ContentDir.empty())
        {
            UE_LOG(LogTemp, Warning, "KIV.ReloadSkills: could not locate the KIV plugin.");
            return;
        }
        // The full path to init_unreal.py is passed as the command, so Python runs that file,
        // which registers the skill packs again.
        Python->ExecPythonCommand(FPaths::Combine(ContentDir, "Python", "init_unreal.py").c_str());
    }

    FToolParameterMap ParseTestToolParameters(const TArray<FString>& Args)
    {
        FToolParameterMap Params;
        // Starts at index 1 because index 0 is the tool name.
        for (size_t Index = 1; Index < Args.size(); ++Index)
        {
            // Split at the first "=", so the value may hold more: "Path=/Game/A=B" gives key Path
            // and value "/Game/A=B"; a repeated name keeps its last value.
            const size_t Equals = Args[Index].find('=');
            if (Equals != FString::npos)
            {
                Params.insert_or_assign(Args[Index].substr(0, Equals), Args[Index].substr(Equals + 1));
            }
        }
        return Params;
    }

    void HandleTestToolCommand(const TArray<FString>& Args, FOutputDevice& Ar)
    {
        if (Args.empty())
        {
            // Without a tool name only the usage line is printed.
            Ar.Log(TestToolUsage);
            return;
        }
        FToolRegistry& Registry = FToolRegistry::Get();
        if (!Registry.IsInitialized())
        {
            Ar.Log("Tool Registry not initialized");
            return;
        }
        const FString& ToolName = Args[0];
        const FToolParameterMap Params = ParseTestToolParameters(Args);
        Ar.Logf("Executing tool: %s", ToolName.c_str());
        // Runs through ExecuteTool, so disabled tools, unknown names and missing required
        // parameters come back as the same JSON failures any other caller sees.
        const FString Result = Registry.ExecuteTool(ToolName, Params);
        Ar.Logf("Result: %s", Result.c_str());
    }
}
