#pragma once
// Markdown help pages shipped in the plug-in's Content/Help folder: <tool>/help.md is a tool's
// overview and <tool>/<action>.md the page of one action. A page becomes a JSON object with its
// title, its "## " sections (keyed in lower case with underscores) and the raw text. Tool and action
// names are single path components: anything else names no page and nothing is read.
#include "Core/CoreTypes.h"

class FJsonObject;

class FHelpFileReader
{
public:
    // The action page for a string help_action member (lower-cased), else the overview.
    // HelpDir: the help folder; empty for the plug-in's own.
    static TSharedPtr<FJsonObject> HandleHelp(const FString& ToolName, const TSharedPtr<FJsonObject>& Params,
                                              const FString& HelpDir = FString());
    static TSharedPtr<FJsonObject> GetToolHelp(const FString& ToolName, const FString& HelpDir = FString());
    static TSharedPtr<FJsonObject> GetActionHelp(const FString& ToolName, const FString& ActionName,
                                                 const FString& HelpDir = FString());

private:
    static TSharedPtr<FJsonObject> ParseMarkdownToJson(const FString& Content, const FString& HelpType);
    static TArray<FString> GetAvailableHelpActions(const FString& ToolDir);
    static bool ReadHelpFile(const FString& Path, FString& OutContent);
    static FString GetHelpBasePath();
    static TSharedPtr<FJsonObject> CreateErrorResponse(const FString& ErrorCode, const FString& Message);
    static TSharedPtr<FJsonObject> CreateSuccessResponse();
};
