#include "Runner/KIVProviderArguments.h"

#include "Bridge/KIVPaths.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Panel/KIVComposerLabels.h"
#include "Placeholders/KIVRunnerPlaceholders.h"
#include "Runner/KIVJsonFields.h"
#include "Runner/KIVRunRecord.h"
#include "Runner/KIVRunnerUtils.h"

#include <algorithm>

namespace
{
    constexpr int32 MaxParallelAgents = 8;
    constexpr int32 MaxSubAgents = 3;
    const char* const CodexFeaturesOffWhenReadOnly[] = {"shell_tool", "multi_agent", "multi_agent_v2", "apps", "plugins"};
    // Source files change only through the C++ agent's proposals, which the user approves.
    const char* const SourceEditsDenied[] = {"Edit(/Source/**)", "Edit(/Plugins/**/Source/**)"};
    const char* const SubAgentToolsDenied[] = {"Agent", "Task", "Workflow"};

    bool Is(const FString& Text, const char* Id)
    {
        return Str::EqualsIgnoreCase(Text, Id);
    }

    void Append(TArray<FString>& Args, const TArray<FString>& More)
    {
        Args.insert(Args.end(), More.begin(), More.end());
    }

    TArray<FString> Prefixed(const char* Prefix, const TArray<FString>& Names)
    {
        TArray<FString> Result;
        for (const FString& Name : Names)
        {
            Result.push_back(Prefix + Name);
        }
        return Result;
    }

    void AddClaudeReadOnly(TArray<FString>& Args, const FKIVProviderArgsInput& In)
    {
        TArray<FString> Allowed{"mcp__kiv-inspector"};
        Append(Allowed, In.ConnectorAllowedTools);
        Append(Args, {"--setting-sources", "", "--disable-slash-commands", "--tools", "", "--permission-mode", "dontAsk",
                      "--allowedTools", Str::Join(Allowed, ","), "--strict-mcp-config", "--mcp-config",
                      FPaths::Combine(In.RunFolder, KIVRunFiles::InspectorMcp), "--settings",
                      FPaths::Combine(In.RunFolder, KIVRunFiles::ClaudeSettings)});
        if (!In.ConnectorDeniedTools.empty())
        {
            Append(Args, {"--disallowedTools", Str::Join(In.ConnectorDeniedTools, ",")});
        }
    }

    void AddClaudeEdit(TArray<FString>& Args, const FKIVProviderArgsInput& In)
    {
        Append(Args, {"--mcp-config", In.ClaudeMcpConfigPath, "--strict-mcp-config"});
        if (In.bFullAccess)
        {
            Append(Args, {"--permission-mode", "bypassPermissions"});
        }
        else
        {
            Append(Args, {"--permission-mode", "acceptEdits"});
            TArray<FString> Allowed = Prefixed("mcp__", In.ProjectMcpServers);
            Append(Allowed, In.ConnectorAllowedTools);
            if (!Allowed.empty())
            {
                Append(Args, {"--allowedTools", Str::Join(Allowed, ",")});
            }
        }
        if (!In.Session.empty())
        {
            Append(Args, {"--resume", In.Session});
        }
        TArray<FString> Denied = In.ConnectorDeniedTools;
        if (In.ParallelAgents == 1)
        {
            Denied.insert(Denied.end(), std::begin(SubAgentToolsDenied), std::end(SubAgentToolsDenied));
        }
        Denied.insert(Denied.end(), std::begin(SourceEditsDenied), std::end(SourceEditsDenied));
        Append(Args, {"--disallowedTools", Str::Join(Denied, ",")});
    }

    TArray<FString> ClaudeArguments(const FKIVProviderArgsInput& In)
    {
        TArray<FString> Args{"-p", "--output-format", "stream-json", "--verbose"};
        if (!In.Images.empty())
        {
            Append(Args, {"--input-format", "stream-json"});
        }
        Append(Args, In.ModelArgs);
        if (KIVEditor::IsEditMode(In.PhaseMode))
        {
            AddClaudeEdit(Args, In);
        }
        else
        {
            AddClaudeReadOnly(Args, In);
        }
        return Args;
    }

    void AddImages(TArray<FString>& Args, const TArray<FString>& Images)
    {
        for (const FString& Image : Images)
        {
            Append(Args, {"--image", Image});
        }
    }

    TArray<FString> CodexReadOnlyArguments(const FKIVProviderArgsInput& In)
    {
        TArray<FString> Args{"exec"};
        AddImages(Args, In.Images);
        Append(Args, {"--json", "--skip-git-repo-check", "--ignore-user-config", "--ignore-rules", "--sandbox", "read-only"});
        Append(Args, In.ModelArgs);
        for (const char* Feature : CodexFeaturesOffWhenReadOnly)
        {
            Append(Args, {"--disable", Feature});
        }
        Append(Args, {"-c", "mcp_servers.kiv-inspector.url=" + KIVEditor::QuoteTomlString(In.InspectorUrl), "-c",
                      "mcp_servers.kiv-inspector.bearer_token_env_var=\"KIV_MCP_TOKEN\"", "-c",
                      "mcp_servers.kiv-inspector.default_tools_approval_mode=\"approve\""});
        Append(Args, In.ConnectorCodexOverrides);
        Args.push_back("-");
        return Args;
    }

    TArray<FString> CodexEditArguments(const FKIVProviderArgsInput& In)
    {
        TArray<FString> Args{"exec"};
        if (!In.Session.empty())
        {
            Args.push_back("resume");
        }
        AddImages(Args, In.Images);
        if (In.ParallelAgents == 1)
        {
            Append(Args, {"--disable", "multi_agent", "--disable", "multi_agent_v2"});
        }
        else if (In.ParallelAgents > 1)
        {
            Append(Args, {"--enable", "multi_agent", "--disable", "multi_agent_v2", "-c",
                          Str::Printf("agents.max_concurrent_threads_per_session=%d", In.ParallelAgents - 1), "-c",
                          "agents.max_depth=1"});
        }
        Append(Args, {"--json", "--skip-git-repo-check"});
        Append(Args, In.ModelArgs);
        KIVEditor::AddCodexMcpServer(Args, "kivlane", In.BridgeUrl, "KIV_MCP_TOKEN");
        if (!In.BlenderUrl.empty())
        {
            KIVEditor::AddCodexMcpServer(Args, "kiv-blender", In.BlenderUrl, "KIV_BLENDER_TOKEN");
        }
        Append(Args, In.ConnectorCodexOverrides);
        if (In.bFullAccess)
        {
            Args.push_back("--dangerously-bypass-approvals-and-sandbox");
        }
        else
        {
            // exec has nobody to ask: without "never" the program warns on every start that it rejects
            // approval requests, and a command the sandbox blocks fails back to the model either way.
            Append(Args, {"-c", "sandbox_mode=\"workspace-write\"", "-c", "approval_policy=\"never\""});
        }
        if (!In.Session.empty())
        {
            Args.push_back(In.Session);
        }
        Args.push_back("-");
        return Args;
    }

    TArray<FString> GeminiArguments(const FKIVProviderArgsInput& In)
    {
        TArray<FString> Args{"--output-format", "stream-json", "--approval-mode", In.bFullAccess ? "yolo" : "auto_edit"};
        Append(Args, In.ModelArgs);
        if (!In.Session.empty())
        {
            Append(Args, {"--resume", In.Session});
        }
        return Args;
    }
}

namespace KIVEditor
{
    TArray<FString> BuildProviderArguments(const FKIVProviderArgsInput& Input)
    {
        if (Is(Input.PhaseProvider, "claude"))
        {
            return ClaudeArguments(Input);
        }
        if (Is(Input.PhaseProvider, "codex"))
        {
            // The team's plan phase runs in plan mode, its review phase in agent mode.
            return IsEditMode(Input.PhaseMode) ? CodexEditArguments(Input) : CodexReadOnlyArguments(Input);
        }
        if (Is(Input.PhaseProvider, "gemini"))
        {
            return GeminiArguments(Input);
        }
        return {};
    }

    int32 ParallelAgentsForPhase(const FString& Agents, const FString& PhaseProvider, const FString& PhaseMode,
                                 const FString& Phase)
    {
        if (Is(Phase, "review"))
        {
            return 1;
        }
        if (!IsEditMode(PhaseMode) || Is(Agents, "auto") || Is(PhaseProvider, "gemini") || Is(PhaseProvider, "cloud"))
        {
            return 0;
        }
        return std::clamp(Str::Atoi(Agents), 1, MaxParallelAgents);
    }

    int32 SubAgentLimit(int32 ParallelAgents, const FString& Phase)
    {
        if (Is(Phase, "review"))
        {
            return 0;
        }
        return ParallelAgents == 0 ? MaxSubAgents : std::clamp(ParallelAgents - 1, 1, MaxSubAgents);
    }

    FString ProjectMcpConfigPath()
    {
        return FPaths::Combine(ProjectDirFull(), ".mcp.json");
    }

    TArray<FString> ProjectMcpServerNames()
    {
        TArray<FString> Names;
        const TSharedPtr<FJsonObject> Servers = GetObjectField(LoadJsonFile(ProjectMcpConfigPath()), "mcpServers");
        if (Servers)
        {
            for (const FJsonMember& Member : Servers->Values)
            {
                Names.push_back(Member.Key);
            }
        }
        return Names;
    }
}
