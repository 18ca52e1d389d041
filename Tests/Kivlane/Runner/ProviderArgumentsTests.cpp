// Each provider's argument list by mode, permissions, parallel agents, session and attachments: what
// the agent program may do is decided here, so the lists are checked whole.
#include "Runner/KIVProviderArguments.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    const char* const Run = "/p/.kivlane/runs/r1";
    const char* const BridgeUrl = "http://127.0.0.1:4000/mcp";
    const char* const InspectorUrl = "http://127.0.0.1:4000/mcp/inspector";

    FKIVProviderArgsInput Input(const char* Provider, const char* Mode, const char* Phase = "answer")
    {
        FKIVProviderArgsInput In;
        In.PhaseProvider = Provider;
        In.PhaseMode = Mode;
        In.Phase = Phase;
        In.RunFolder = Run;
        In.BridgeUrl = BridgeUrl;
        In.InspectorUrl = InspectorUrl;
        In.ClaudeMcpConfigPath = "/p/.mcp.json";
        return In;
    }

    struct FCase
    {
        const char* Name;
        std::function<FKIVProviderArgsInput()> Make;
        TArray<FString> Expected;
    };

    const TArray<FString> ClaudeHead{"-p", "--output-format", "stream-json", "--verbose"};
    const TArray<FString> CodexInspector{"-c", "mcp_servers.kiv-inspector.url=\"http://127.0.0.1:4000/mcp/inspector\"", "-c",
                                         "mcp_servers.kiv-inspector.bearer_token_env_var=\"KIV_MCP_TOKEN\"", "-c",
                                         "mcp_servers.kiv-inspector.default_tools_approval_mode=\"approve\""};
    const TArray<FString> CodexKivlane{"-c", "mcp_servers.kivlane.url=\"http://127.0.0.1:4000/mcp\"", "-c",
                                       "mcp_servers.kivlane.bearer_token_env_var=\"KIV_MCP_TOKEN\"", "-c",
                                       "mcp_servers.kivlane.default_tools_approval_mode=\"approve\""};

    TArray<FString> Concat(std::initializer_list<TArray<FString>> Parts)
    {
        TArray<FString> All;
        for (const TArray<FString>& Part : Parts)
        {
            All.insert(All.end(), Part.begin(), Part.end());
        }
        return All;
    }

    const FCase Cases[] = {
        {"Claude ask: read-only inspector, no tools, two empty arguments",
         [] {
             FKIVProviderArgsInput In = Input("claude", "ask");
             In.ModelArgs = {"--model", "fable"};
             return In;
         },
         Concat({ClaudeHead,
                 {"--model", "fable", "--setting-sources", "", "--disable-slash-commands", "--tools", "", "--permission-mode",
                  "dontAsk", "--allowedTools", "mcp__kiv-inspector", "--strict-mcp-config", "--mcp-config",
                  "/p/.kivlane/runs/r1/inspector.mcp.json", "--settings", "/p/.kivlane/runs/r1/settings.json"}})},
        {"Claude plan with connectors: their tools allowed and denied",
         [] {
             FKIVProviderArgsInput In = Input("claude", "plan");
             In.ConnectorAllowedTools = {"mcp__kiv-github"};
             In.ConnectorDeniedTools = {"mcp__kiv-notion__API-patch-page", "mcp__kiv-notion__API-post-page"};
             return In;
         },
         Concat({ClaudeHead,
                 {"--setting-sources", "", "--disable-slash-commands", "--tools", "", "--permission-mode", "dontAsk",
                  "--allowedTools", "mcp__kiv-inspector,mcp__kiv-github", "--strict-mcp-config", "--mcp-config",
                  "/p/.kivlane/runs/r1/inspector.mcp.json", "--settings", "/p/.kivlane/runs/r1/settings.json",
                  "--disallowedTools", "mcp__kiv-notion__API-patch-page,mcp__kiv-notion__API-post-page"}})},
        {"Claude agent without project servers: no allowed list, source edits denied",
         [] { return Input("claude", "agent"); },
         Concat({ClaudeHead,
                 {"--mcp-config", "/p/.mcp.json", "--strict-mcp-config", "--permission-mode", "acceptEdits",
                  "--disallowedTools", "Edit(/Source/**),Edit(/Plugins/**/Source/**)"}})},
        {"Claude agent alone (1 agent), resumed, with an image",
         [] {
             FKIVProviderArgsInput In = Input("claude", "debug");
             In.ParallelAgents = 1;
             In.Session = "s-1";
             In.Images = {"/p/a.png"};
             In.ProjectMcpServers = {"kivlane", "other"};
             return In;
         },
         Concat({ClaudeHead,
                 {"--input-format", "stream-json", "--mcp-config", "/p/.mcp.json", "--strict-mcp-config", "--permission-mode",
                  "acceptEdits", "--allowedTools", "mcp__kivlane,mcp__other", "--resume", "s-1", "--disallowedTools",
                  "Agent,Task,Workflow,Edit(/Source/**),Edit(/Plugins/**/Source/**)"}})},
        {"Claude agent with full access: no allowed list",
         [] {
             FKIVProviderArgsInput In = Input("claude", "agent");
             In.bFullAccess = true;
             In.ProjectMcpServers = {"kivlane"};
             return In;
         },
         Concat({ClaudeHead,
                 {"--mcp-config", "/p/.mcp.json", "--strict-mcp-config", "--permission-mode", "bypassPermissions",
                  "--disallowedTools", "Edit(/Source/**),Edit(/Plugins/**/Source/**)"}})},
        {"Codex ask: read-only sandbox, tools off, prompt on stdin",
         [] {
             FKIVProviderArgsInput In = Input("codex", "ask");
             In.ModelArgs = {"-m", "gpt-6-astra"};
             In.Images = {"/p/a.png"};
             return In;
         },
         Concat({{"exec", "--image", "/p/a.png", "--json", "--skip-git-repo-check", "--ignore-user-config", "--ignore-rules",
                  "--sandbox", "read-only", "-m", "gpt-6-astra", "--disable", "shell_tool", "--disable", "multi_agent",
                  "--disable", "multi_agent_v2", "--disable", "apps", "--disable", "plugins"},
                 CodexInspector,
                 {"-"}})},
        {"Codex agent, 4 agents: 3 threads per session, depth 1, sandboxed without asking anybody",
         [] {
             FKIVProviderArgsInput In = Input("codex", "agent");
             In.ParallelAgents = 4;
             return In;
         },
         Concat({{"exec", "--enable", "multi_agent", "--disable", "multi_agent_v2", "-c",
                  "agents.max_concurrent_threads_per_session=3", "-c", "agents.max_depth=1", "--json", "--skip-git-repo-check"},
                 CodexKivlane,
                 {"-c", "sandbox_mode=\"workspace-write\"", "-c", "approval_policy=\"never\"", "-"}})},
        {"Codex review: alone, resumed session before the prompt marker, Blender linked",
         [] {
             FKIVProviderArgsInput In = Input("codex", "agent", "review");
             In.ParallelAgents = 1;
             In.Session = "t-9";
             In.BlenderUrl = "http://127.0.0.1:9876/mcp";
             In.bFullAccess = true;
             return In;
         },
         Concat({{"exec", "resume", "--disable", "multi_agent", "--disable", "multi_agent_v2", "--json", "--skip-git-repo-check"},
                 CodexKivlane,
                 {"-c", "mcp_servers.kiv-blender.url=\"http://127.0.0.1:9876/mcp\"", "-c",
                  "mcp_servers.kiv-blender.bearer_token_env_var=\"KIV_BLENDER_TOKEN\"", "-c",
                  "mcp_servers.kiv-blender.default_tools_approval_mode=\"approve\"",
                  "--dangerously-bypass-approvals-and-sandbox", "t-9", "-"}})},
        {"Gemini agent with full access and a session",
         [] {
             FKIVProviderArgsInput In = Input("gemini", "agent");
             In.bFullAccess = true;
             In.Session = "g-2";
             return In;
         },
         {"--output-format", "stream-json", "--approval-mode", "yolo", "--resume", "g-2"}},
        {"Gemini agent without full access", [] { return Input("gemini", "debug"); },
         {"--output-format", "stream-json", "--approval-mode", "auto_edit"}},
        {"The cloud runner takes no provider arguments", [] { return Input("cloud", "agent"); }, {}},
    };

    TEST(KivlaneProviderArguments, WholeListsPerProviderAndMode)
    {
        for (const FCase& Case : Cases)
        {
            EXPECT_EQ(KIVEditor::BuildProviderArguments(Case.Make()), Case.Expected) << Case.Name;
        }
    }

    TEST(KivlaneProviderArguments, ParallelAgentsAndSubAgentLimit)
    {
        struct FAgentsCase
        {
            const char* Agents;
            const char* Provider;
            const char* Mode;
            const char* Phase;
            int32 Parallel;
            int32 SubAgents;
        };
        const FAgentsCase AgentsCases[] = {
            {"4", "codex", "agent", "answer", 4, 3}, {"12", "codex", "agent", "answer", 8, 3},
            {"0", "codex", "agent", "answer", 1, 1}, {"x", "codex", "debug", "answer", 1, 1},
            {"2", "claude", "agent", "build", 2, 1}, {"auto", "claude", "agent", "answer", 0, 3},
            {"4", "claude", "ask", "answer", 0, 3},  {"4", "gemini", "agent", "answer", 0, 3},
            {"4", "cloud", "agent", "answer", 0, 3}, {"auto", "codex", "agent", "review", 1, 0},
        };
        for (const FAgentsCase& Case : AgentsCases)
        {
            const int32 Parallel = KIVEditor::ParallelAgentsForPhase(Case.Agents, Case.Provider, Case.Mode, Case.Phase);
            EXPECT_EQ(Parallel, Case.Parallel) << Case.Agents << " " << Case.Provider << " " << Case.Phase;
            EXPECT_EQ(KIVEditor::SubAgentLimit(Parallel, Case.Phase), Case.SubAgents) << Case.Agents << " " << Case.Phase;
        }
    }
}
