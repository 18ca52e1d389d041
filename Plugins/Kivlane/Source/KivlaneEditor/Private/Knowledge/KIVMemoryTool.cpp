/*
 * Serves the memory tool's operations on Markdown topic files in the memory folder of the project
 * data directory. ExecuteMemoryTool reads the operation, defaults and validates the topic, then
 * routes to List, Read or Change. List and read work on the read-only endpoint; append and write
 * do not. Read pages long topics back from the end of the file, so page 1 holds the newest
 * appended notes, and Change replaces a file only after every length check passes.
 */
#include "Knowledge/KIVMemoryTool.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVToolArgs.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Text/Str.h"
#include "Core/Text/Utf8.h"
#include "Core/Time/DateTime.h"

namespace
{
    constexpr const char* MemoryFolder = "memory";
    constexpr const char* DefaultTopic = "project";
    constexpr const char* SummaryFile = "agent-summary.json";
    // These limits are compared with Str::Len, the same code-point count that Slice uses, not with
    // byte sizes.
    constexpr int32 MaxTopicNameLength = 48;
    constexpr int32 MaxTextLength = 20000;
    constexpr int32 MaxTopicLength = 120000;
    constexpr int32 PageLength = 20000;

    const char* const InvalidTopic = "Invalid topic: use letters, digits, - and _ (at most 48).";
    const char* const ReadOnly = "Ask and Plan can only read memory.";
    const char* const TextRequired = "text is required.";
    const char* const TextTooLong = "text is limited to 20000 characters: record facts, not transcripts.";
    const char* const UnknownOperation = "Unknown operation: list, read, append or write.";
    const char* const TopicTooLong = "This topic is over 120000 characters: rewrite it shorter with operation write, or "
                                     "use another topic.";
    const char* const Saved = "Saved to memory topic \"%s\".";
    const char* const NoMemory = "No project memory yet. Record durable facts with operation append at the end of the task.";
    const char* const SummaryNote = ". The last task's summary is given with each request.";
    const char* const NoTopic = "No memory topic \"%s\" yet.";
    const char* const ReadPreamble = "Project memory (recorded by earlier tasks; verify against the project before relying on it):\n\n";
    const char* const PageHeader = "[Topic \"%s\" is %d characters: page %d of %d, newest notes first.%s]\n\n";
    const char* const OlderPages = " Older notes: read with page=%d.";
    const char* const OldestPage = " These are the oldest notes.";
    const char* const LongTopicAdvice = "[This topic is long: when the task ends, rewrite it shorter with operation write, "
                                        "keeping the facts that are still true.]\n\n";

    FString MemoryPath(const FString& Name)
    {
        return KIVEditor::ProjectDataDir(FString(MemoryFolder) + "/" + Name);
    }

    // The length is checked on code points first, then each decoded code point must be
    // alphanumeric, '-' or '_', so a topic can never carry '/' or '.' into the file name.
    bool IsValidTopic(const FString& Topic)
    {
        const int32 Length = Str::Len(Topic);
        if (Length < 1 || Length > MaxTopicNameLength)
        {
            return false;
        }
        for (size_t Pos = 0; Pos < Topic.size();)
        {
            const char32_t C = Utf8::Decode(Topic, Pos);
            if (!Str::IsAlnum(C) && C != U'-' && C != U'_')
            {
                return false;
            }
        }
        return true;
    }

    // Only *.md files are listed, not folders, and the three-character ".md" is cut off for
    // display; the sizes are bytes on disk. An empty folder is a normal result, not an error.
    FKIVToolResult List()
    {
        TArray<FString> Names;
        IFileManager::Get().FindFiles(Names, MemoryPath("*.md"), true, false);
        if (Names.empty())
        {
            return KIVEditor::BuildToolResult(NoMemory, false);
        }
        TArray<FString> Entries;
        for (const FString& Name : Names)
        {
            Entries.push_back(Str::Printf("%s (%lld bytes)", Str::LeftChop(Name, 3).c_str(),
                                          static_cast<long long>(IFileManager::Get().FileSize(MemoryPath(Name)))));
        }
        FString Text = "Memory topics: " + Str::Join(Entries, ", ");
        // agent-summary.json does not match *.md, so it is mentioned here rather than listed.
        if (IFileManager::Get().FileExists(MemoryPath(SummaryFile)))
        {
            Text += SummaryNote;
        }
        return KIVEditor::BuildToolResult(Text, false);
    }

    // Characters [Start, End) of the text, counted in code points.
    FString Slice(const FString& Text, int32 Start, int32 End)
    {
        const size_t From = Utf8::ByteOffset(Text, Start);
        return Text.substr(From, Utf8::ByteOffset(Text, End) - From);
    }

    FKIVToolResult Read(const FString& Topic, int32 RequestedPage, bool bReadOnly)
    {
        FString Text;
        if (!FFileHelper::LoadFileToString(Text, MemoryPath(Topic + ".md")))
        {
            return KIVEditor::BuildToolResult(Str::Printf(NoTopic, Topic.c_str()), false);
        }
        FString Answer = ReadPreamble;
        const int32 Length = Str::Len(Text);
        if (Length <= PageLength)
        {
            return KIVEditor::BuildToolResult(Answer + Text, false);
        }
        // Pages run backwards from the end. With Length 45000 there are 3 pages: page 1 is [25000,
        // 45000), page 2 is [5000, 25000) and page 3 is [0, 5000). A requested page 0 reads page 1
        // and page 9 reads page 3.
        const int32 Pages = (Length + PageLength - 1) / PageLength;
        const int32 Page = std::clamp(RequestedPage, 1, Pages);
        const int32 End = Length - (Page - 1) * PageLength;
        int32 Start = std::max(End - PageLength, 0);
        if (Start > 0)
        {
            // The page starts with a whole line when a line break lies inside the window.
            const size_t Break = Text.find('\n', Utf8::ByteOffset(Text, Start));
            // Break is a byte offset, so Start becomes the code-point count up to and including
            // that newline; a window with no newline keeps its mid-line cut.
            if (Break != FString::npos && Break < Utf8::ByteOffset(Text, End))
            {
                Start = Str::Len(std::string_view(Text).substr(0, Break + 1));
            }
        }
        const FString Tail = Page < Pages ? Str::Printf(OlderPages, Page + 1) : FString(OldestPage);
        Answer += Str::Printf(PageHeader, Topic.c_str(), Length, Page, Pages, Tail.c_str());
        // The advice is left out on the read-only endpoint, where write would be refused.
        if (!bReadOnly)
        {
            Answer += LongTopicAdvice;
        }
        return KIVEditor::BuildToolResult(Answer + Slice(Text, Start, End), false);
    }

    FKIVToolResult Change(const FString& Operation, const FString& Topic, const FString& Text)
    {
        // Emptiness is judged on the trimmed text and the limit on the untrimmed text, both before
        // the operation is known, so an unknown operation with empty text reports TextRequired.
        const FString Trimmed = Str::TrimStartAndEnd(Text);
        if (Trimmed.empty())
        {
            return KIVEditor::BuildToolErrorResult(TextRequired);
        }
        if (Str::Len(Text) > MaxTextLength)
        {
            return KIVEditor::BuildToolErrorResult(TextTooLong);
        }
        const FString Path = MemoryPath(Topic + ".md");
        FString Loaded;
        // A failed load leaves Loaded empty, and append then starts a new topic with a "# Topic"
        // title.
        FFileHelper::LoadFileToString(Loaded, Path);
        FString NewTopic;
        if (Str::EqualsIgnoreCase(Operation, "append"))
        {
            const FString Block =
                Str::Printf("\n## %s\n%s\n", FDateTime::UtcNow().ToString("%Y-%m-%d %H:%M UTC").c_str(), Trimmed.c_str());
            // Each note gets its own level-two heading with the UTC minute. Trimming the old
            // text's end and the block's leading newline leave exactly one blank line before that
            // heading.
            NewTopic = Loaded.empty() ? Str::Printf("# %s\n", Topic.c_str()) + Block : Str::TrimEnd(Loaded) + "\n" + Block;
        }
        else if (Str::EqualsIgnoreCase(Operation, "write"))
        {
            NewTopic = Trimmed + "\n";
        }
        else
        {
            return KIVEditor::BuildToolErrorResult(UnknownOperation);
        }
        // The limit applies to the resulting topic, so an append that would pass 120000 is refused
        // and the file stays as it was.
        if (Str::Len(NewTopic) > MaxTopicLength)
        {
            return KIVEditor::BuildToolErrorResult(TopicTooLong);
        }
        FString Error;
        if (!KIVEditor::WriteFileAtomic(Path, NewTopic, &Error))
        {
            return KIVEditor::BuildToolErrorResult(Error);
        }
        return KIVEditor::BuildToolResult(Str::Printf(Saved, Topic.c_str()), false);
    }
}

namespace KIVEditor
{
    FKIVToolResult ExecuteMemoryTool(const TSharedPtr<FJsonObject>& Arguments, bool bReadOnly)
    {
        const FString Operation = GetStringArg(Arguments, "operation", FString());
        // list is handled before the topic is read, so it ignores topic and works on both
        // endpoints.
        if (Str::EqualsIgnoreCase(Operation, "list"))
        {
            return List();
        }
        FString Topic = GetStringArg(Arguments, "topic", FString());
        if (Topic.empty())
        {
            Topic = DefaultTopic;
        }
        if (!IsValidTopic(Topic))
        {
            return BuildToolErrorResult(InvalidTopic);
        }
        if (Str::EqualsIgnoreCase(Operation, "read"))
        {
            return Read(Topic, GetIntArg(Arguments, "page", 1), bReadOnly);
        }
        // On the read-only endpoint every other operation, unknown ones included, gets this error
        // before Change can check it.
        if (bReadOnly)
        {
            return BuildToolErrorResult(ReadOnly);
        }
        return Change(Operation, Topic, GetStringArg(Arguments, "text", FString()));
    }
}
