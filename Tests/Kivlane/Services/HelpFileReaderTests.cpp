// Help pages read from a help folder of fixture pages.
#include "ServicesTestFixture.h"

#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Logging/LogCapture.h"
#include "Utils/HelpFileReader.h"

namespace
{
    // The fixture writes a capitalised Help.md, an action page, a non-Markdown file and a page
    // outside the tool folder.
    class FHelpFileReaderTest : public FServicesTest
    {
    protected:
        void SetUp() override
        {
            FServicesTest::SetUp();
            HelpDir = Root + "/Help";
            // The first "# " heading, trimmed, becomes the title and the second is ignored.
            // "##nospace" stays as body text, and the empty "## " heading drops what follows. The
            // repeated "## Notes" replaces the first one's body, so notes ends as "last" with the
            // \r stripped.
            WriteFile(HelpDir + "/kiv_tool/Help.md",
                      "intro\n# Tool Title \n# Second\n## Parameters And Usage\nuse it\n  indented\n##nospace\n## \n"
                      "dropped\n## Notes\n### deeper\nnote\n## Notes\nlast\r\n");
            WriteFile(HelpDir + "/kiv_tool/create.md", "## Steps\n1. go");
            WriteFile(HelpDir + "/kiv_tool/notes.txt", "x");
            WriteFile(HelpDir + "/secret.md", "outside the tool");
        }

        FString HelpDir;
    };
}

TEST_F(FHelpFileReaderTest, PagesBecomeTitledSections)
{
    // The overview page is help.md; the disk is case-sensitive, so Help.md is not it.
    WriteFile(HelpDir + "/kiv_tool/help.md", ReadFile(HelpDir + "/kiv_tool/Help.md"));
    // With null params, the tool overview is returned.
    const TSharedPtr<FJsonObject> Overview = FHelpFileReader::HandleHelp("kiv_tool", nullptr, HelpDir);
    EXPECT_TRUE(Overview->GetBoolField("success"));
    EXPECT_EQ(Overview->GetStringField("help_type"), "tool_overview");
    EXPECT_EQ(Overview->GetStringField("title"), "Tool Title");
    EXPECT_EQ(Json::WriteCondensed(Overview->GetObjectField("sections")),
              "{\"parameters_and_usage\":\"use it\\n  indented\\n##nospace\",\"notes\":\"last\"}");
    EXPECT_EQ(Overview->GetStringField("usage"), "For action help: kiv_tool(action='help', help_action='action_name')");
    // Only .md pages other than the overview are listed as actions, so notes.txt is left out.
    EXPECT_EQ(Json::WriteCondensed(Overview).find("\"available_help_actions\":[\"create\"]") != FString::npos, true)
        << Json::WriteCondensed(Overview);

    auto Params = MakeShared<FJsonObject>();
    Params->SetStringField("help_action", "Create");
    // The action name is matched ignoring case and reported in lower case; action pages carry
    // sections but no title.
    const TSharedPtr<FJsonObject> Action = FHelpFileReader::HandleHelp("kiv_tool", Params, HelpDir);
    EXPECT_EQ(Action->GetStringField("action"), "create");
    EXPECT_EQ(Action->GetStringField("help_type"), "action_detail");
    EXPECT_FALSE(Action->HasField("title"));
    EXPECT_EQ(Action->GetObjectField("sections")->GetStringField("steps"), "1. go");
}

TEST_F(FHelpFileReaderTest, NamesThatLeaveTheToolFolderReadNothing)
{
    FLogCapture Log;
    // Only Help.md exists here, so the lookup of help.md fails and logs once.
    const TSharedPtr<FJsonObject> Missing = FHelpFileReader::GetToolHelp("kiv_tool", HelpDir);
    EXPECT_EQ(Missing->GetStringField("error_code"), "HELP_NOT_FOUND");
    EXPECT_EQ(Log.Count("Help file not found: ", "LogHelpFileReader"), 1);
    for (const char* Action : {"../secret", "..", "a/b", "a\\b", ""})
    {
        const TSharedPtr<FJsonObject> Refused = FHelpFileReader::GetActionHelp("kiv_tool", Action, HelpDir);
        EXPECT_EQ(Refused->GetStringField("error_code"), "ACTION_HELP_NOT_FOUND") << Action;
        EXPECT_FALSE(Refused->GetBoolField("success"));
    }
    EXPECT_EQ(FHelpFileReader::GetToolHelp("../Help/kiv_tool", HelpDir)->GetStringField("error_code"), "HELP_NOT_FOUND");
    // The count is still 1, so refused names are rejected before any file lookup is tried or
    // logged.
    EXPECT_EQ(Log.Count("Help file not found: ", "LogHelpFileReader"), 1) << "refused names read nothing";
}
