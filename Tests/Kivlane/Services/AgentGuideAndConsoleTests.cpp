// KIV.GenerateAgentConfig over the states a target file can be in, and the registry's console commands.
#include "Core/Console/ConsoleManager.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Logging/StringOutputDevice.h"
#include "Core/ToolRegistry.h"
#include "Module/KIVAgentGuideWriter.h"
#include "Module/KIVConsoleCommands.h"
#include "ServicesTestFixture.h"
#include "Utils/KIVPaths.h"

namespace
{
    const FString Block = "<!-- BEGIN KIV (v1) -->\nguide\n<!-- END KIV -->\n";

    class FAgentGuideTest : public FServicesTest
    {
    protected:
        FString Run(const TArray<FString>& Args)
        {
            FStringOutputDevice Output;
            KIV::HandleGenerateAgentConfigCommand(Args, Output);
            return Output.GetText();
        }
        FString SamplePath() const
        {
            return FPaths::ConvertRelativePathToFull(FPaths::Combine(FKIVPaths::GetPluginContentDir(), "samples", "AGENTS.md.sample"));
        }
    };
}

TEST(FAgentGuideMergeTest, TargetStates)
{
    struct FCase
    {
        const char* Existing;
        KIV::EAgentGuideMerge Outcome;
        FString Expected;
    };
    const FCase Cases[] = {
        {"", KIV::EAgentGuideMerge::Appended, "\n" + Block},
        {"# Notes", KIV::EAgentGuideMerge::Appended, "# Notes\n\n" + Block},
        {"# Notes\n", KIV::EAgentGuideMerge::Appended, "# Notes\n\n" + Block},
        {"top\n<!-- begin kiv (v0) -->\nold\n<!-- end kiv -->\nafter\n", KIV::EAgentGuideMerge::Refreshed, "top\n" + Block + "after\n"},
        // Only a line feed right after the end line is consumed.
        {"<!-- BEGIN KIV (v0) -->\nold\n<!-- END KIV -->\r\nafter", KIV::EAgentGuideMerge::Refreshed, Block + "\r\nafter"},
        // A begin line without its end: the user's text after it is not cut away.
        {"top\n<!-- BEGIN KIV (v0) -->\nmine\n", KIV::EAgentGuideMerge::Unbalanced, ""},
    };
    for (const FCase& Case : Cases)
    {
        FString Out;
        EXPECT_EQ(KIV::MergeAgentGuideBlock(Case.Existing, Block, Out), Case.Outcome) << Case.Existing;
        if (Case.Outcome != KIV::EAgentGuideMerge::Unbalanced)
        {
            EXPECT_EQ(Out, Case.Expected) << Case.Existing;
        }
    }
}

TEST_F(FAgentGuideTest, WritesTheChosenFilesAndRefreshesInPlace)
{
    ASSERT_FALSE(FKIVPaths::GetPluginContentDir().empty());
    FString Output = Run({});
    for (const char* Name : {"CLAUDE.md", "GEMINI.md", "AGENTS.md"})
    {
        const FString Text = ReadFile(ProjectPath(Name));
        EXPECT_EQ(Text.rfind("<!-- BEGIN KIV (v", 0), 0u) << Name;
        EXPECT_NE(Text.find("list_toolsets"), FString::npos) << Name;
    }
    EXPECT_NE(Output.find("GenerateClientConfig All' to write .mcp.json."), FString::npos) << Output;

    Output = Run({"all", "import"});
    EXPECT_NE(ReadFile(ProjectPath("CLAUDE.md")).find("\n@" + SamplePath() + "\n"), FString::npos);
    EXPECT_NE(Output.find("AGENTS.md does not resolve @-imports — copying the guide in instead."), FString::npos) << Output;
    EXPECT_NE(Output.find("refreshed KIV block in"), FString::npos);
    const FString Agents = ReadFile(ProjectPath("AGENTS.md"));
    EXPECT_EQ(Agents.find("<!-- BEGIN KIV"), Agents.rfind("<!-- BEGIN KIV"));

    Output = Run({"Hermes"});
    EXPECT_NE(Output.find("GenerateClientConfig Codex'"), FString::npos) << Output;
    Output = Run({"copilot"});
    EXPECT_TRUE(Exists(ProjectPath(".github/copilot-instructions.md")));
    Output = Run({"Vim"});
    EXPECT_NE(Output.find("unknown client 'vim'. Use: ClaudeCode | Gemini | Codex | Hermes | Cursor | Copilot | All."), FString::npos);
}

TEST_F(FAgentGuideTest, LeavesFilesItCannotMergeUntouched)
{
    WriteFile(ProjectPath("CLAUDE.md"), "mine\n<!-- BEGIN KIV (v0) -->\nkeep me\n");
    const FString Output = Run({"claude"});
    EXPECT_EQ(ReadFile(ProjectPath("CLAUDE.md")), "mine\n<!-- BEGIN KIV (v0) -->\nkeep me\n");
    EXPECT_NE(Output.find("left unchanged"), FString::npos) << Output;
    EXPECT_NE(Output.find("done (source:"), FString::npos);
}

TEST_F(FServicesTest, TestToolParsesNameValueArguments)
{
    const FToolParameterMap Params = KIV::ParseTestToolParameters({"tool", "source=game", "loose", "expr=a=b", "SOURCE=window"});
    EXPECT_EQ(Params.size(), 2u);
    EXPECT_EQ(Params.at("source"), "window");
    EXPECT_EQ(Params.at("expr"), "a=b");
    EXPECT_TRUE(KIV::ParseTestToolParameters({"tool"}).empty());
}

TEST_F(FServicesTest, ListAndRefreshAgree)
{
    FToolRegistry& Registry = FToolRegistry::Get();
    const bool bWasInitialized = Registry.IsInitialized();
    Registry.Shutdown();
    FLogCapture Log;
    FStringOutputDevice Output;
    IConsoleManager::Get().ProcessUserConsoleInput("KIV.ListTools", Output, nullptr);
    EXPECT_TRUE(Log.Contains("Tool Registry not initialized", "LogTemp"));
    IConsoleManager::Get().ProcessUserConsoleInput("KIV.TestTool capture_image", Output, nullptr);
    EXPECT_NE(Output.GetText().find("Tool Registry not initialized"), FString::npos);

    IConsoleManager::Get().ProcessUserConsoleInput("KIV.RefreshTools", Output, nullptr);
    EXPECT_TRUE(Log.Contains("Tool Registry refreshed. Total tools: 8", "LogTemp"));
    IConsoleManager::Get().ProcessUserConsoleInput("KIV.RefreshTools", Output, nullptr);
    EXPECT_EQ(Log.Count("Tool Registry refreshed. Total tools: 8", "LogTemp"), 2);
    IConsoleManager::Get().ProcessUserConsoleInput("KIV.ListTools", Output, nullptr);
    EXPECT_TRUE(Log.Contains("Total tools: 8", "LogTemp"));
    EXPECT_TRUE(Log.Contains("      - code (string, required)", "LogTemp"));

    FStringOutputDevice TestOutput;
    IConsoleManager::Get().ProcessUserConsoleInput("KIV.TestTool execute_python_code", TestOutput, nullptr);
    EXPECT_NE(TestOutput.GetText().find("Executing tool: execute_python_code"), FString::npos) << TestOutput.GetText();
    EXPECT_NE(TestOutput.GetText().find("Missing required parameter: code"), FString::npos) << TestOutput.GetText();
    if (!bWasInitialized)
    {
        Registry.Shutdown();
    }
}
