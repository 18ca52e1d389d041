/*
 * Turns markdown help pages on disk into JSON replies. HandleHelp picks either the tool overview
 * or one action page from the request parameters. Both paths build a file path under the given or
 * default help folder, reject names that are not single path components, read the file, and hand
 * its text to ParseMarkdownToJson. That parser keeps the raw text, the first "# " title and each
 * "## " section. Every reply carries a boolean "success"; failures add error_code and an error
 * message showing the path that was expected.
 */
#include "Utils/HelpFileReader.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Text/Str.h"
#include "Utils/KIVPaths.h"

DEFINE_LOG_CATEGORY_STATIC(LogHelpFileReader, Log, All);

namespace
{
    // One path component: no separator, no "..", not empty.
    bool IsSingleComponent(const FString& Name)
    {
        // Rejecting ".", ".." and any name with a forward or back slash keeps each name to exactly
        // one folder level below its parent.
        return !Name.empty() && Name != "." && Name != ".." && !Str::Contains(Name, "/") && !Str::Contains(Name, "\\");
    }

    // Default is only called when HelpDir is empty, so a caller-supplied folder never triggers the
    // plug-in path lookup.
    FString HelpFolder(const FString& HelpDir, FString (*Default)()) { return HelpDir.empty() ? Default() : HelpDir; }

    void StoreSection(FJsonObject& Sections, const FString& Name, const FString& Body)
    {
        if (!Name.empty())
        {
            // Only spaces become underscores after lower-casing, so the heading "Required Params"
            // is keyed "required_params". The body is trimmed at both ends, so blank lines around
            // a section are dropped. Lines before the first named heading have an empty Name and
            // are never stored.
            Sections.SetStringField(Str::Replace(Str::ToLower(Name), " ", "_"), Str::TrimStartAndEnd(Body));
        }
    }
}

TSharedPtr<FJsonObject> FHelpFileReader::HandleHelp(const FString& ToolName, const TSharedPtr<FJsonObject>& Params,
                                                    const FString& HelpDir)
{
    // A null Params, a missing help_action, or a value of any other JSON type all fall through to
    // the tool overview.
    const TSharedPtr<FJsonValue> Action = Params ? Params->TryGetField("help_action") : nullptr;
    if (Action && Action->Type == EJson::String)
    {
        // Lower-casing means "Create" and "create" both look for create.md.
        return GetActionHelp(ToolName, Str::ToLower(Action->AsString()), HelpDir);
    }
    return GetToolHelp(ToolName, HelpDir);
}

TSharedPtr<FJsonObject> FHelpFileReader::GetToolHelp(const FString& ToolName, const FString& HelpDir)
{
    const FString ToolDir = FPaths::Combine(HelpFolder(HelpDir, &GetHelpBasePath), ToolName);
    const FString Path = FPaths::Combine(ToolDir, "help.md");
    FString Content;
    // The name check runs before any read, so a rejected name yields HELP_NOT_FOUND without
    // touching the disk. The message still shows the path that was built.
    if (!IsSingleComponent(ToolName) || !ReadHelpFile(Path, Content))
    {
        return CreateErrorResponse("HELP_NOT_FOUND",
                                   Str::Printf("Help file not found for tool: %s. Expected at: %s", ToolName.c_str(), Path.c_str()));
    }
    TSharedPtr<FJsonObject> Page = ParseMarkdownToJson(Content, "tool_overview");
    Page->SetStringField("tool", ToolName);
    Page->SetStringField("usage", Str::Printf("For action help: %s(action='help', help_action='action_name')", ToolName.c_str()));
    TArray<TSharedPtr<FJsonValue>> Actions;
    // Lists the .md files found beside help.md. These names are not lower-cased, unlike action
    // names arriving through HandleHelp.
    for (const FString& Action : GetAvailableHelpActions(ToolDir))
    {
        Actions.push_back(MakeShared<FJsonValueString>(Action));
    }
    Page->SetArrayField("available_help_actions", Actions);
    return Page;
}

TSharedPtr<FJsonObject> FHelpFileReader::GetActionHelp(const FString& ToolName, const FString& ActionName, const FString& HelpDir)
{
    // Direct callers pass ActionName as given; only HandleHelp lower-cases it first.
    const FString Path = FPaths::Combine(HelpFolder(HelpDir, &GetHelpBasePath), ToolName, ActionName + ".md");
    FString Content;
    // The tool and the action name are both checked, so "../x" as either one gives
    // ACTION_HELP_NOT_FOUND.
    if (!IsSingleComponent(ToolName) || !IsSingleComponent(ActionName) || !ReadHelpFile(Path, Content))
    {
        return CreateErrorResponse("ACTION_HELP_NOT_FOUND",
                                   Str::Printf("Help file not found for action '%s' in tool '%s'. Expected at: %s",
                                               ActionName.c_str(), ToolName.c_str(), Path.c_str()));
    }
    TSharedPtr<FJsonObject> Page = ParseMarkdownToJson(Content, "action_detail");
    Page->SetStringField("tool", ToolName);
    Page->SetStringField("action", ActionName);
    return Page;
}

TSharedPtr<FJsonObject> FHelpFileReader::ParseMarkdownToJson(const FString& Content, const FString& HelpType)
{
    TSharedPtr<FJsonObject> Page = CreateSuccessResponse();
    Page->SetStringField("help_type", HelpType);
    Page->SetStringField("content", Content);
    const TArray<FString> Lines = Str::ParseIntoArray(Content, "\n", false);
    for (const FString& Line : Lines)
    {
        const FString Trimmed = Str::TrimStartAndEnd(Line);
        // Only the first "# " line sets the title. "## Usage" does not match, because its second
        // character is '#', not a space. A page with no such line gets no title field.
        if (Str::StartsWith(Trimmed, "# ", ESearchCase::CaseSensitive))
        {
            Page->SetStringField("title", Str::TrimStartAndEnd(Trimmed.substr(2)));
            break;
        }
    }
    auto Sections = MakeShared<FJsonObject>();
    FString Section;
    FString Body;
    for (const FString& Line : Lines)
    {
        const FString Trimmed = Str::TrimStartAndEnd(Line);
        // A bare "##" is a heading without a name: it ends the section and opens none.
        if (Trimmed == "##" || Str::StartsWith(Trimmed, "## ", ESearchCase::CaseSensitive))
        {
            StoreSection(*Sections, Section, Body);
            // substr(2) drops the two hashes: "## Usage" becomes "Usage", and a bare "##" becomes
            // empty. "### Notes" matches neither test and is kept as body text.
            Section = Str::TrimStartAndEnd(Trimmed.substr(2));
            Body.clear();
        }
        else if (!Section.empty())
        {
            // The untrimmed line is appended, so indentation inside a section survives; only the
            // body's outer ends are trimmed later.
            Body += Line + "\n";
        }
    }
    // Flushes the last section, which no following heading closes.
    StoreSection(*Sections, Section, Body);
    Page->SetObjectField("sections", Sections);
    return Page;
}

TArray<FString> FHelpFileReader::GetAvailableHelpActions(const FString& ToolDir)
{
    TArray<FString> Files;
    IFileManager::Get().FindFiles(Files, FPaths::Combine(ToolDir, "*.md"), true, false);
    TArray<FString> Actions;
    for (const FString& File : Files)
    {
        // The base name drops folder and extension, so "create.md" is listed as "create".
        const FString Action = FPaths::GetBaseFilename(File);
        // help.md is the overview itself. The test ignores case, so HELP.md is left out as well.
        if (!Str::EqualsIgnoreCase(Action, "help"))
        {
            Actions.push_back(Action);
        }
    }
    return Actions;
}

bool FHelpFileReader::ReadHelpFile(const FString& Path, FString& OutContent)
{
    // Existence is tested first, so a missing page logs a warning while a page that exists but
    // fails to load logs an error.
    if (!IFileManager::Get().FileExists(Path))
    {
        UE_LOG(LogHelpFileReader, Warning, "Help file not found: %s", Path.c_str());
        return false;
    }
    if (!FFileHelper::LoadFileToString(OutContent, Path))
    {
        UE_LOG(LogHelpFileReader, Error, "Failed to read help file: %s", Path.c_str());
        return false;
    }
    return true;
}

FString FHelpFileReader::GetHelpBasePath() { return FKIVPaths::GetHelpDir(); }

// Error replies carry only success, error_code and error; success replies start with success set
// to true and get their fields from the caller.
TSharedPtr<FJsonObject> FHelpFileReader::CreateErrorResponse(const FString& ErrorCode, const FString& Message)
{
    auto Answer = MakeShared<FJsonObject>();
    Answer->SetBoolField("success", false);
    Answer->SetStringField("error_code", ErrorCode);
    Answer->SetStringField("error", Message);
    return Answer;
}

TSharedPtr<FJsonObject> FHelpFileReader::CreateSuccessResponse()
{
    auto Answer = MakeShared<FJsonObject>();
    Answer->SetBoolField("success", true);
    return Answer;
}
