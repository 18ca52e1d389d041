// kiv_memory: topics in the project's .kivlane/memory folder, paged backwards from the newest notes, with
// its limits and the read-only endpoint's refusals.
#include "Bridge/KIVPaths.h"
#include "Core/Text/Str.h"
#include "Knowledge/KIVMemoryTool.h"
#include "KnowledgeTestFixture.h"

#include <regex>

using namespace KIVEditor;

// Fixture for the kiv_memory tool; every helper is static and calls the tool through
// ExecuteMemoryTool against the fixture's project folder.
class KivlaneMemoryTool : public FKnowledgeTest
{
protected:
    // Builds the tool's JSON arguments. An empty topic or note leaves its field out, so the tool's
    // own default applies: an empty topic reads as "project". A page of 0 sends no page field at
    // all.
    static FKIVToolResult Call(const FString& Operation, const FString& Topic, const FString& Note, bool bReadOnly = false,
                               int32 Page = 0)
    {
        TSharedPtr<FJsonObject> Arguments = MakeShared<FJsonObject>();
        Arguments->SetStringField("operation", Operation);
        if (!Topic.empty())
        {
            Arguments->SetStringField("topic", Topic);
        }
        if (!Note.empty())
        {
            Arguments->SetStringField("text", Note);
        }
        if (Page != 0)
        {
            // The page is sent with a fraction added so that reading a fraction as a whole page is
            // tested too. For example, page 2 is sent as 2.7 and must read as page 2, and 99 is
            // sent as 99.7.
            Arguments->SetNumberField("page", Page + 0.7);
        }
        return ExecuteMemoryTool(Arguments, bReadOnly);
    }

    // Calls the writable endpoint, fails the test on an error result, and still returns the text
    // so the caller can compare it.
    static FString Answer(const FString& Operation, const FString& Topic, const FString& Note = FString(), int32 Page = 0)
    {
        const FKIVToolResult Result = Call(Operation, Topic, Note, false, Page);
        EXPECT_FALSE(IsError(Result)) << Text(Result);
        return Text(Result);
    }

    // Each topic is a Markdown file named after it in the project's memory folder.
    static FString TopicPath(const FString& Topic) { return ProjectDataDir("memory/" + Topic + ".md"); }
};

TEST_F(KivlaneMemoryTool, AppendBuildsTheTopicAndWriteReplacesIt)
{
    EXPECT_EQ(Answer("list", ""), "No project memory yet. Record durable facts with operation append at the end of the task.");
    // An empty topic falls back to "project", which the message names.
    EXPECT_EQ(Answer("read", ""), "No memory topic \"project\" yet.");
    // The operation name is matched without regard to case, and the note is trimmed before it is
    // stored: "  First fact.  " is saved as "First fact.", as the layout below requires.
    EXPECT_EQ(Answer("APPEND", "", "  First fact.  "), "Saved to memory topic \"project\".");
    EXPECT_EQ(Answer("append", "", "Second fact."), "Saved to memory topic \"project\".");
    // Append starts a new topic with a "# <topic>" title. It then adds each note under its own UTC
    // minute heading, with a blank line between notes.
    const std::regex Layout("# project\n\n## \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d UTC\nFirst fact\\.\n\n"
                            "## \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d UTC\nSecond fact\\.\n");
    const FString Stored = ReadFile(TopicPath("project"));
    EXPECT_TRUE(std::regex_match(Stored, Layout)) << Stored;
    // Read returns the stored file unchanged, after a fixed warning line and a blank line.
    EXPECT_EQ(Answer("read", "project"), "Project memory (recorded by earlier tasks; verify against the project before "
                                         "relying on it):\n\n" + Stored);

    // Write replaces the whole topic with no title or heading. The blank lines around the text are
    // trimmed and one newline is kept: "\nLesson one.\n\n" becomes "Lesson one.\n", 12 bytes.
    EXPECT_EQ(Answer("write", "coding-lessons", "\nLesson one.\n\n"), "Saved to memory topic \"coding-lessons\".");
    EXPECT_EQ(ReadFile(TopicPath("coding-lessons")), "Lesson one.\n");
    // The list shows only .md files that sit directly in the memory folder: the .json file and the
    // file in a subfolder are left out. The topic argument is ignored, even an invalid one.
    WriteFile(ProjectDataDir("memory/agent-summary.json"), "{}");
    WriteFile(ProjectDataDir("memory/sub/ignored.md"), "x");
    // Topics are listed in name order with their sizes in bytes; the project size is taken from
    // the file read above.
    EXPECT_EQ(Answer("list", "bad topic ignored"),
              Str::Printf("Memory topics: coding-lessons (12 bytes), project (%d bytes). The last task's summary is given "
                          "with each request.",
                          static_cast<int32>(Stored.size())));
}

// The order of checks is shown by cases that break two rules. Topic validity comes first, even for
// a read-only read. The read-only refusal beats both a missing text and an unknown operation.
// Empty text comes before the length limit, and only then is the operation name checked.
TEST_F(KivlaneMemoryTool, RefusalsComeInOrder)
{
    struct FCase
    {
        const char* Label;
        FString Operation;
        FString Topic;
        FString Note;
        bool bReadOnly;
        FString Error;
    };
    // One message covers every topic rule: too long, a space, a dot, or a path separator.
    const FString Invalid = "Invalid topic: use letters, digits, - and _ (at most 48).";
    // The length case is 20,000 characters plus a space. It is refused, so the 20,000 limit is
    // checked before the trailing space is trimmed away.
    const FCase Cases[] = {
        {"49 characters", "read", FString(49, 'a'), "", false, Invalid},
        {"a space", "append", "two words", "x", false, Invalid},
        {"a dot", "read", "a.b", "", true, Invalid},
        {"a slash", "write", "../escape", "x", false, Invalid},
        {"read-only append, empty text", "append", "", "", true, "Ask and Plan can only read memory."},
        {"read-only write", "write", "notes", "x", true, "Ask and Plan can only read memory."},
        {"read-only unknown", "delete", "notes", "x", true, "Ask and Plan can only read memory."},
        {"empty text", "append", "", "   \n", false, "text is required."},
        {"20,001 characters with trailing space", "append", "", FString(20000, 'x') + " ", false,
         "text is limited to 20000 characters: record facts, not transcripts."},
        {"unknown operation", "delete", "notes", "x", false, "Unknown operation: list, read, append or write."},
    };
    for (const FCase& Case : Cases)
    {
        const FKIVToolResult Result = Call(Case.Operation, Case.Topic, Case.Note, Case.bReadOnly);
        EXPECT_TRUE(IsError(Result)) << Case.Label;
        EXPECT_EQ(Text(Result), Case.Error) << Case.Label;
    }
    // Exactly 48 topic characters and 20,000 text characters are accepted, so both limits are
    // inclusive.
    EXPECT_FALSE(IsError(Call("write", FString(48, 'a'), FString(20000, 'x')))) << "48 and 20,000 are within the limits";
    // Topic letters may be non-ASCII, such as é.
    EXPECT_FALSE(IsError(Call("append", "\u00E9t\u00E9_notes-2", "x"))) << "letters of any script";
    // Read and list stay allowed on the read-only endpoint.
    EXPECT_FALSE(IsError(Call("read", "project", "", true)));
    EXPECT_FALSE(IsError(Call("list", "", "", true)));
}

// The topic already holds 110,000 characters, so appending a 10,000-character note and its heading
// would take it past 120,000. The append is refused and the file is left byte for byte as it was.
TEST_F(KivlaneMemoryTool, TopicOverTheLimitIsNotWritten)
{
    WriteFile(TopicPath("big"), FString(110000, 'x'));
    const FKIVToolResult Result = Call("append", "big", FString(10000, 'y'));
    EXPECT_TRUE(IsError(Result));
    EXPECT_EQ(Text(Result), "This topic is over 120000 characters: rewrite it shorter with operation write, or use another topic.");
    EXPECT_EQ(ReadFile(TopicPath("big")), FString(110000, 'x'));
}

TEST_F(KivlaneMemoryTool, ReadPagesBackwardsFromTheNewestNotes)
{
    // 900 short notes, oldest first: about 52,000 characters.
    FString Topic = "# log\n";
    // Each note is 49 characters, so the topic is 6 + 900 × 49 = 44,106 characters. With at most
    // 20,000 characters to a page (see ExactlyOnePageIsReturnedWhole), that makes three pages.
    for (int32 Note = 1; Note <= 900; ++Note)
    {
        Topic += Str::Printf("\n## 2026-01-01 00:00 UTC\nnote %03d %s\n", Note, "fact fact fact");
    }
    WriteFile(TopicPath("log"), Topic);
    const int32 Length = Str::Len(Topic);
    ASSERT_GT(Length, 40000);
    ASSERT_LE(Length, 60000);

    // Page 1 has a header with the topic's full length, the page count and how to ask for older
    // notes.
    const FString First = Answer("read", "log");
    EXPECT_LT(Str::Len(First), 24000);
    EXPECT_TRUE(Str::Contains(First, Str::Printf("[Topic \"log\" is %d characters: page 1 of 3, newest notes first. Older "
                                                 "notes: read with page=2.]\n\n", Length)));
    // Rewrite advice is added when a topic needs paging and the endpoint may write.
    EXPECT_TRUE(Str::Contains(First, "[This topic is long: when the task ends"));
    EXPECT_TRUE(Str::Contains(First, "note 900")) << "page 1 holds the newest note";
    EXPECT_FALSE(Str::Contains(First, "note 001"));
    // Page 1 ends with the topic's own last 100 characters, so the newest text is not cut or
    // reordered.
    EXPECT_TRUE(Str::EndsWith(First, Str::Right(Topic, 100)));

    // A page past the end, 99 here, is clamped to the last page. The last page's header says it
    // holds the oldest notes instead of pointing further back.
    const FString Last = Answer("read", "log", FString(), 99);
    EXPECT_TRUE(Str::Contains(Last, "page 3 of 3, newest notes first. These are the oldest notes.]"));
    EXPECT_TRUE(Str::Contains(Last, "note 001"));
    EXPECT_FALSE(Str::Contains(Last, "note 900"));
    // Page 2 (from a fraction cut toward zero) starts with a whole line.
    const FString Middle = Answer("read", "log", FString(), 2);
    EXPECT_TRUE(Str::Contains(Middle, "page 2 of 3"));
    // The body starts after the last "]\n\n", which closes the page header. If its first 40
    // characters are found right after a newline in the topic, the page began on a whole line.
    const FString Body = Middle.substr(Middle.rfind("]\n\n") + 3);
    EXPECT_NE(Topic.find("\n" + Body.substr(0, 40)), FString::npos) << Body.substr(0, 40);

    // The same long topic, read through the read-only endpoint.
    const FKIVToolResult ReadOnly = Call("read", "log", "", true);
    EXPECT_FALSE(Str::Contains(Text(ReadOnly), "[This topic is long")) << "no rewrite advice where writing is refused";
}

TEST_F(KivlaneMemoryTool, ExactlyOnePageIsReturnedWhole)
{
    // A topic of exactly 20,000 characters is returned whole, with only the warning line and no
    // page header.
    WriteFile(TopicPath("edge"), FString(20000, 'e'));
    EXPECT_EQ(Answer("read", "edge"), "Project memory (recorded by earlier tasks; verify against the project before relying "
                                      "on it):\n\n" + FString(20000, 'e'));
    // This is 19,999 'e' plus two 'é': 20,001 characters but 20,003 bytes in UTF-8. Paging is
    // triggered by the character count.
    WriteFile(TopicPath("edge"), FString(19999, 'e') + "\u00E9\u00E9");
    const FString Paged = Answer("read", "edge");
    EXPECT_TRUE(Str::Contains(Paged, "[Topic \"edge\" is 20001 characters: page 1 of 2")) << "characters, not bytes";
    // Page 1 holds the last 20,000 characters: the two 'é' and the 19,998 'e' before them. Only
    // the first 'e' is left for page 2.
    EXPECT_TRUE(Str::EndsWith(Paged, FString(19998, 'e') + "\u00E9\u00E9"));
}
