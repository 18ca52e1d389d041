// Built-in tests that pin down fixes spanning the runner and its neighbours without starting an agent
// program: failure recognition and the closing of interrupted runs, the connector wiring, and (once
// their subsystems are in this build) the widget-GUID repair and the run-end graph tidy.
#include "Bridge/KIVPaths.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Runner/KIVConnectorEntries.h"
#include "Runner/KIVConnectors.h"
#include "Runner/KIVFailureRecognition.h"
#include "Runner/KIVInterruptedRuns.h"
#include "Runner/KIVJsonFields.h"
#include "Runner/KIVRunRecord.h"
#include "Runner/KIVRunnerUtils.h"

#include <algorithm>
#include <optional>

namespace
{
    const uint32 FixTestFlags = EAutomationTestFlags::EditorContext | EAutomationTestFlags::EngineFilter;
    const char* const NeedsDataFolder = "Skipped: set KIVLANE_DATA.";
    const char* const TestRunId = "kivlane-test-interrupted";
    // Dummy tokens of the services' shapes.
    const char* const GitHubTestToken = "ghp_KivlaneTest0123456789abcdefABCDEF";
    const char* const NotionTestToken = "ntn_KivlaneTest0123456789abcdefA";

    bool HasName(const TArray<FString>& Names, const char* Name)
    {
        return std::any_of(Names.begin(), Names.end(), [Name](const FString& Each) { return Str::EqualsIgnoreCase(Each, Name); });
    }

    FString VariableOf(const FKIVEnvironment& Environment, const char* Name)
    {
        for (const auto& [Key, Value] : Environment)
        {
            if (Key == Name)
            {
                return Value;
            }
        }
        return FString();
    }

    void CheckFailureRecognition(FAutomationTestBase& Test)
    {
        Test.TestTrue("Claude OAuth expiry",
                      KIVEditor::IsSignInError("Failed to authenticate: OAuth session expired and could not be refreshed"));
        Test.TestFalse("A game's login screen is not a sign-in failure",
                       KIVEditor::IsSignInError("The player sees the login screen until the server answers"));
        Test.TestTrue("Codex hint names its command", Str::Contains(KIVEditor::SignInHelpText("codex"), "codex login"));
        Test.TestTrue("Claude model not available",
                      KIVEditor::IsModelError("There's an issue with the selected model (opus). It may not exist or you may "
                                              "not have access to it."));
        Test.TestTrue("API 404 for a model", KIVEditor::IsModelError("{\"type\":\"not_found_error\",\"message\":\"model: claude-x\"}"));
        Test.TestTrue("Codex model not supported",
                      KIVEditor::IsModelError("The 'gpt-6-astra' model is not supported when using Codex with a ChatGPT account."));
        Test.TestFalse("Talking about a 3D model is not a failure",
                       KIVEditor::IsModelError("The character model was imported and its LODs generated"));
        Test.TestTrue("Switch hint names the model", Str::Contains(KIVEditor::ModelErrorMessage("claude", "opus", true), "(opus)"));
        Test.TestTrue("Other models: pick another",
                      Str::Contains(KIVEditor::ModelErrorMessage("codex", "gpt-6-sol", false), "gpt-6-sol"));
    }

    void CheckInterruptedRuns(FAutomationTestBase& Test)
    {
        const FString SessionsPath = KIVEditor::SessionsFilePath();
        std::optional<FString> KeptSessions;
        if (FString Text; FFileHelper::LoadFileToString(Text, SessionsPath))
        {
            KeptSessions = Text;
        }
        const FString Folder = KIVEditor::RunFolderPath(TestRunId);
        auto Record = MakeShared<FJsonObject>();
        Record->SetStringField("status", "started");
        Record->SetStringField("mode", "agent");
        Record->SetStringField("provider", "claude");
        Record->SetStringField("startedAt", KIVEditor::UtcNowIso8601());
        // A process that is not an editor.
        Record->SetNumberField("editorPid", 4);
        KIVEditor::SaveJsonFile(FPaths::Combine(Folder, KIVRunFiles::RunRecord), Record);
        FFileHelper::SaveStringToFile("{\"kind\":\"init\",\"session\":\"kivlane-test-session\"}\n",
                                      FPaths::Combine(Folder, KIVRunFiles::EventLog));
        FFileHelper::SaveStringToFile("{\"mcpServers\":{}}", FPaths::Combine(Folder, KIVRunFiles::RunMcp));

        bool bOffer = false;
        Test.TestTrue("Interrupted run closed", KIVEditor::CloseInterruptedRuns(bOffer) > 0);
        Test.TestTrue("Recent Agent task reported", bOffer);
        Test.TestEqual("Status",
                       KIVEditor::JsonStringField(KIVEditor::LoadJsonFile(FPaths::Combine(Folder, KIVRunFiles::RunRecord)), "status"),
                       FString("interrupted"));
        Test.TestFalse("Per-run MCP file deleted", FPaths::FileExists(FPaths::Combine(Folder, KIVRunFiles::RunMcp)));
        Test.TestEqual("Continue resumes the interrupted task", KIVEditor::LoadProviderSession("claude"),
                       FString("kivlane-test-session"));

        IFileManager::Get().DeleteDirectory(Folder, false, true);
        if (KeptSessions)
        {
            FFileHelper::SaveStringToFile(*KeptSessions, SessionsPath);
        }
        else
        {
            KIVEditor::DeleteProviderSessions();
        }
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKivlaneFixesRunsTest, "Kivlane.Fixes.MemoryAuthRuns", FixTestFlags)

bool FKivlaneFixesRunsTest::RunTest(const FString&)
{
    if (FPlatformMisc::GetEnvironmentVariable("KIVLANE_DATA").empty())
    {
        MarkSkipped(NeedsDataFolder);
        return true;
    }
    CheckFailureRecognition(*this);
    CheckInterruptedRuns(*this);
    // The memory paging check joins when the project memory tool is in this build; until then the
    // test has not checked all it is for, so it does not pass.
    MarkSkipped("Skipped: memory paging needs the project memory tool, which is not available in this build of Kivlane.");
    return true;
}

// These two check subsystems that are not in this build yet (Widget Blueprints with their GUID repair,
// the Blueprint graph tidy); they are registered now so the automation window lists them, and their
// checks join when those subsystems land.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKivlaneFixesWidgetGuidsTest, "Kivlane.Fixes.WidgetGuids", FixTestFlags)

bool FKivlaneFixesWidgetGuidsTest::RunTest(const FString&)
{
    MarkSkipped("Skipped: Widget Blueprints and their GUID repair are not available in this build of Kivlane.");
    return true;
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKivlaneAutoLayoutTest, "Kivlane.AutoLayout.RunEnd", FixTestFlags)

bool FKivlaneAutoLayoutTest::RunTest(const FString&)
{
    MarkSkipped("Skipped: the Blueprint graph tidy is not available in this build of Kivlane.");
    return true;
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKivlaneConnectorsTest, "Kivlane.Connectors.Wiring", FixTestFlags)

bool FKivlaneConnectorsTest::RunTest(const FString&)
{
    if (FPlatformMisc::GetEnvironmentVariable("KIVLANE_DATA").empty())
    {
        MarkSkipped("Skipped: set KIVLANE_DATA (isolated user data).");
        return true;
    }
    FString Error;
    TestFalse("A token with spaces is refused", KIVEditor::SaveConnector({"github", "not a token at all, really", ""}, Error));
    TestFalse("An unknown service is refused", KIVEditor::SaveConnector({"jira", GitHubTestToken, ""}, Error));
    Error.clear();
    TestTrue("GitHub saved: " + Error, KIVEditor::SaveConnector({"github", GitHubTestToken, "octocat"}, Error));
    Error.clear();
    TestTrue("Notion saved: " + Error, KIVEditor::SaveConnector({"notion", NotionTestToken, "KIV"}, Error));

    FString Stored;
    FFileHelper::LoadFileToString(Stored, KIVEditor::UserDataDir("connectors.json"));
    TestTrue("The token is sealed on disk", !Str::Contains(Stored, GitHubTestToken) && !Str::Contains(Stored, NotionTestToken));
    const FKIVConnector GitHub = KIVEditor::LoadConnector("github");
    TestEqual("GitHub token opens", GitHub.Token, FString(GitHubTestToken));
    TestEqual("Account kept", GitHub.Account, FString("octocat"));
    TestEqual("Both linked", static_cast<int32>(KIVEditor::LinkedConnectors().size()), 2);

    auto Servers = MakeShared<FJsonObject>();
    KIVEditor::AddConnectorMcpServers(Servers);
    const FString ClaudeFile = Json::WriteCondensed(Servers);
    TestTrue("GitHub read-only endpoint", Str::Contains(ClaudeFile, "/mcp/readonly"));
    TestTrue("Notion server pinned", Str::Contains(ClaudeFile, "@notionhq/notion-mcp-server@2."));
    // GitHub's header must carry its token; Notion's server takes its token from the agent's environment.
    TestTrue("Claude file carries the GitHub token", Str::Contains(ClaudeFile, GitHubTestToken));
    TestTrue("Claude file names Notion's token by variable",
             !Str::Contains(ClaudeFile, NotionTestToken) && Str::Contains(ClaudeFile, "${NOTION_TOKEN}"));

    const TArray<FString> Allowed = KIVEditor::ConnectorAllowedTools();
    TestTrue("GitHub allowed", HasName(Allowed, "mcp__kiv-github"));
    TestTrue("Notion search allowed", HasName(Allowed, "mcp__kiv-notion__API-post-search"));
    TestFalse("Notion page writes not allowed", HasName(Allowed, "mcp__kiv-notion__API-patch-page"));
    TestTrue("Notion page writes denied", HasName(KIVEditor::ConnectorDeniedTools(), "mcp__kiv-notion__API-patch-page"));
    for (const FString& Write : KIVEditor::NotionWriteTools())
    {
        TestFalse("Read and write lists do not overlap: " + Write, HasName(KIVEditor::NotionReadTools(), Write.c_str()));
    }

    const FString Codex = Str::Join(KIVEditor::ConnectorCodexOverrides(), " ");
    TestTrue("Codex GitHub token by variable", Str::Contains(Codex, "bearer_token_env_var=\"KIV_GITHUB_TOKEN\""));
    TestTrue("Codex Notion token by variable", Str::Contains(Codex, "env_vars=[\"NOTION_TOKEN\"]"));
    TestTrue("Codex Notion writes disabled", Str::Contains(Codex, "disabled_tools=["));
    TestTrue("No token on Codex's command line", !Str::Contains(Codex, GitHubTestToken) && !Str::Contains(Codex, NotionTestToken));

    // The tokens go to the agent's own environment, never the editor's.
    TestEqual("GitHub variable exported", VariableOf(KIVEditor::ConnectorEnvironment(), "KIV_GITHUB_TOKEN"),
              FString(GitHubTestToken));
    TestFalse("The editor keeps no token", FPlatformMisc::GetEnvironmentVariable("KIV_GITHUB_TOKEN") == GitHubTestToken);
    TestFalse("Instructions describe the services", KIVEditor::ConnectorInstructions().empty());

    TestTrue("GitHub removed", KIVEditor::RemoveConnector("github", Error));
    TestTrue("Notion removed", KIVEditor::RemoveConnector("notion", Error));
    TestTrue("Nothing linked", KIVEditor::LinkedConnectors().empty());
    TestTrue("No Codex overrides", KIVEditor::ConnectorCodexOverrides().empty());
    TestTrue("Variables cleared", KIVEditor::ConnectorEnvironment().empty());
    TestTrue("Instructions gone", KIVEditor::ConnectorInstructions().empty());
    return true;
}
