// The skill store from the plug-in's Content/Skills folder and from live content, the kiv_skill tool over
// it, and its export for the Python start-up.
#include "Core/Text/Str.h"
#include "KivlaneSkills.h"
#include "KnowledgeTestFixture.h"

using namespace KIVEditor;

namespace
{
    // Turns key/value pairs into a JSON object of string fields. An empty list gives an empty
    // object, which asks kiv_skill for the list of skills.
    TSharedPtr<FJsonObject> Args(std::initializer_list<std::pair<const char*, const char*>> Members)
    {
        TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
        for (const auto& [Key, Value] : Members)
        {
            Object->SetStringField(Key, Value);
        }
        return Object;
    }
}

// Fixture whose SetUp installs the plug-in and keeps the path of its Content/Skills folder, so
// each test can lay out skill files there.
class KivlaneSkillStore : public FKnowledgeTest
{
protected:
    FString SkillsDir;

    void SetUp() override
    {
        // The base SetUp runs first, since AddKivlanePlugin works inside the project it prepares.
        FKnowledgeTest::SetUp();
        SkillsDir = AddKivlanePlugin() + "/Content/Skills";
    }

    void AddSkillFile(const FString& Path, const FString& Text) { WriteFile(SkillsDir + "/" + Path, Text); }

    // Calls kiv_skill, checks that the result's error flag matches bError, and returns the text.
    FString Skill(std::initializer_list<std::pair<const char*, const char*>> Members, bool bError = false)
    {
        const FKIVToolResult Result = ExecuteSkillTool(Args(Members));
        EXPECT_EQ(IsError(Result), bError) << Text(Result);
        return Text(Result);
    }
};

TEST_F(KivlaneSkillStore, PluginFolderMakesTheSkills)
{
    // The description comes from a line that starts with "description:" at column 0; the key's
    // case is ignored and the value is trimmed. The indented line just before it does not count.
    AddSkillFile("blueprints/SKILL.md", "---\n  description: indented does not count\nDESCRIPTION:   Blueprint graphs  \nbody");
    AddSkillFile("blueprints/references/nodes.md", "nodes");
    AddSkillFile("blueprints/references/table.txt", "table");
    AddSkillFile("blueprints/picture.png", "png");
    AddSkillFile("Audio/SKILL.md", "no description line");
    AddSkillFile("nested/deeper/SKILL.md", "a SKILL.md two folders down");
    AddSkillFile("SKILL.md", "a SKILL.md at the top");
    AddSkillFile("readme.txt", "top-level file");

    // A skill is a folder directly under Skills that holds a SKILL.md. "nested" (its SKILL.md is
    // two levels down) and the top-level SKILL.md make none. Names sort without regard to case, so
    // "Audio" comes before "blueprints".
    EXPECT_EQ(ListSkillNames(), (TArray<FString>{"Audio", "blueprints"}));
    // A skill's files are the .md and .txt files at any depth, sorted without regard to case, so
    // "references/..." comes before "SKILL.md". picture.png is left out.
    EXPECT_EQ(ListSkillFiles("BLUEPRINTS"), (TArray<FString>{"references/nodes.md", "references/table.txt", "SKILL.md"}));
    // Each list line shows the description. Audio has no description line, so its line ends after
    // the colon.
    EXPECT_EQ(Skill({}), "Editor Services skills (2). Load the one for your task with kiv_skill name=..., then its "
                         "reference docs with doc=... They drive the unreal.<Name>Service Python APIs: run them with "
                         "execute_python_code or kiv_python.\n- Audio: \n- blueprints: Blueprint graphs\n");

    // The name as the agent wrote it comes back in the reference line.
    EXPECT_EQ(Skill({{"name", " BluePrints "}}),
              "---\n  description: indented does not count\nDESCRIPTION:   Blueprint graphs  \nbody\n\n---\nReference docs in "
              "this skill (load with kiv_skill name=BluePrints doc=...): references/nodes.md, references/table.txt");
    // A skill with no reference docs gets SKILL.md alone, with no reference line added.
    EXPECT_EQ(Skill({{"name", "Audio"}}), "no description line");
    // A backslash in doc works as a path separator.
    EXPECT_EQ(Skill({{"name", "blueprints"}, {"doc", "references\\nodes.md"}}), "nodes");
    // "nested" has no SKILL.md of its own at the first level, so it is not a skill even though a
    // folder of that name exists.
    EXPECT_EQ(Skill({{"name", "nested"}}, true), "There is no skill named \"nested\". Call kiv_skill with no name for the list.");
    // A doc path of the right form that is not among the skill's files gets a separate message
    // that names the file.
    EXPECT_EQ(Skill({{"name", "blueprints"}, {"doc", "references/missing.md"}}, true),
              "The skill \"blueprints\" has no file \"references/missing.md\".");
    // Docs that climb out of the skill, absolute or drive paths, and files other than .md/.txt are
    // all refused with one shape message. Climbing with backslashes is refused too.
    for (const char* Doc : {"../Audio/SKILL.md", "/etc/passwd.md", "C:/x.md", "picture.png", "references\\..\\..\\x.md"})
    {
        EXPECT_EQ(Skill({{"name", "blueprints"}, {"doc", Doc}}, true),
                  "doc must be one of the files listed with the skill (a .md or .txt path inside it).")
            << Doc;
    }
}

TEST_F(KivlaneSkillStore, LongDescriptionIsCutWithAnEllipsis)
{
    // Only the first 900 characters of the 1,000-character description are listed, followed by an
    // ellipsis character.
    AddSkillFile("long/SKILL.md", "description: " + FString(1000, 'd'));
    EXPECT_EQ(Skill({}), Str::Printf("Editor Services skills (1). Load the one for your task with kiv_skill name=..., then "
                                     "its reference docs with doc=... They drive the unreal.<Name>Service Python APIs: "
                                     "run them with execute_python_code or kiv_python.\n- long: %s\xE2\x80\xA6\n",
                                     FString(900, 'd').c_str()));
}

TEST_F(KivlaneSkillStore, NoSkillsIsAnAnswerAndHidesTheTool)
{
    // A file with no skill folder leaves the store empty. Asking kiv_skill is then answered as a
    // normal result, not an error.
    AddSkillFile("notes.txt", "not a skill");
    EXPECT_EQ(Skill({{"name", "anything"}}), "This Unreal version has no Editor Services skill packs (they need Unreal "
                                             "5.8 or later). Use kiv_guide and the kiv_* tools.");
    FJsonArray Tools;
    // With no skills, AppendGuideTools leaves kiv_skill out of the tool list.
    AppendGuideTools(Tools, false);
    TArray<FString> Names;
    for (const TSharedPtr<FJsonValue>& Tool : Tools)
    {
        Names.push_back(Tool->AsObject()->GetStringField("name"));
    }
    EXPECT_EQ(Names, (TArray<FString>{"kiv_guide", "kiv_memory"}));

    // ResetSkillStore comes before the new file, so that the next AppendGuideTools call scans the
    // folder again and finds the skill.
    ResetSkillStore();
    AddSkillFile("one/SKILL.md", "x");
    Tools.clear();
    AppendGuideTools(Tools, false);
    ASSERT_EQ(Tools.size(), 3u);
    EXPECT_EQ(Tools[2]->AsObject()->GetStringField("name"), "kiv_skill");
}

// An empty store exports the empty string, not an empty JSON object.
TEST_F(KivlaneSkillStore, ExportHoldsEveryFileOrNothing)
{
    EXPECT_EQ(UKivlaneSkills::ExportSkills(), "") << "an empty store exports the empty text";
    ResetSkillStore();
    AddSkillFile("a/SKILL.md", "A \"quoted\"");
    AddSkillFile("top.md", "top");
    // The export maps every file's relative path to its text, quotes escaped. That includes
    // top.md, which belongs to no skill.
    EXPECT_EQ(UKivlaneSkills::ExportSkills(), "{\"files\":{\"a/SKILL.md\":\"A \\\"quoted\\\"\",\"top.md\":\"top\"}}");
}

TEST_F(KivlaneSkillStore, LiveSkillsReplaceThePluginFolderButKeepItsCodingSkill)
{
    AddSkillFile("KIVCoding/SKILL.md", "plugin coding");
    AddSkillFile("KIVCoding/references/universal-lessons.md", "plugin lessons");
    AddSkillFile("blueprints/SKILL.md", "plugin blueprints");
    ASSERT_EQ(ListSkillNames(), (TArray<FString>{"blueprints", "KIVCoding"}));

    // Live bundle version 7 replaces the plug-in's skills: blueprints disappears and materials
    // appears. KIVCoding stays because it is the plug-in's.
    ASSERT_TRUE(Apply(FFakePublisher::LiveBundle(
        "7", "\"skills\":{\"materials/SKILL.md\":\"live materials\",\"kivcoding/references/universal-lessons.md\":\"live lessons\","
             "\"KIVCoding/references/extra.md\":\"live extra\"}")));
    EXPECT_EQ(ListSkillNames(), (TArray<FString>{"KIVCoding", "materials"}));
    FString Read;
    // The live path differs only in case, and the plug-in's file of that path is still the one
    // read, so paths match without regard to case.
    ASSERT_TRUE(ReadSkillFile("KIVCoding/references/universal-lessons.md", Read));
    EXPECT_EQ(Read, "plugin lessons") << "the plug-in's file of the same path wins";
    // A live file with no plug-in counterpart is added to the kept coding skill.
    ASSERT_TRUE(ReadSkillFile("KIVCoding/references/extra.md", Read));
    EXPECT_EQ(Read, "live extra");

    // The same version is not read again; a new one is.
    AddSkillFile("KIVCoding/references/late.md", "late");
    // The store is not scanned again for the same bundle version, so a file added after the scan
    // is not found.
    EXPECT_FALSE(ReadSkillFile("KIVCoding/references/late.md", Read));
    // In version 8 the live bundle has its own KIVCoding/SKILL.md, so none of the plug-in's coding
    // files are kept, late.md included.
    ASSERT_TRUE(Apply(FFakePublisher::LiveBundle("8", "\"skills\":{\"KIVCoding/SKILL.md\":\"live coding\",\"x/SKILL.md\":\"x\"}")));
    EXPECT_EQ(ListSkillNames(), (TArray<FString>{"KIVCoding", "x"})) << "a live coding skill replaces the plug-in's whole";
    EXPECT_FALSE(ReadSkillFile("KIVCoding/references/late.md", Read));
    // Reading by skill and file path ignores case.
    ASSERT_TRUE(ReadSkillFile("kivcoding/skill.md", Read));
    EXPECT_EQ(Read, "live coding");
}
