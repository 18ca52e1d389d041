#pragma once
// The short texts of a tool card: who serves the tool, what it was asked and how it answered. The
// three agent programs describe their calls differently; these functions turn their inputs and
// results into the same one-line texts.
#include "Core/CoreTypes.h"

#include <string_view>

class FJsonObject;
class FJsonValue;

struct FKIVToolDescription
{
    FString Server;
    FString Name;
    FString Detail;
};

// How a tool card shows the main argument of a built-in tool.
enum class EKIVToolDetail
{
    Text,
    FirstLine,
    ProjectPath,
    StepCount,
    // Claude Code's tool search: "select:<name>,<name>" loads tools by name, anything else is a query.
    ToolSearch,
};

namespace KIVEditor
{
    // From a Claude Code tool name and input: an MCP name is split into server and tool, a built-in
    // tool shows its main argument.
    FKIVToolDescription DescribeClaudeTool(const FString& Name, const TSharedPtr<FJsonValue>& Input);

    // "server__tool" as server and tool; without the separator, the whole name is the tool.
    FKIVToolDescription SplitServerTool(std::string_view QualifiedName);
    // The input field shown the given way (not yet cut).
    FString ToolInputDetail(const TSharedPtr<FJsonObject>& Input, std::string_view Field, EKIVToolDetail Kind);

    // The input's text, number and text-list fields, in order, joined with " · ".
    FString SummariseToolInput(const TSharedPtr<FJsonValue>& Input);
    FString SummariseToolInput(const TSharedPtr<FJsonObject>& Input);

    FString ProjectRelativePath(std::string_view Path);

    // One line for a tool's result content (a text, or a list of content items).
    FString SummariseToolResult(const TSharedPtr<FJsonValue>& Content, bool bError);
    // One line for a tool's JSON answer object.
    FString ToolResultSummary(const TSharedPtr<FJsonObject>& Result);
    // A text, or the non-empty `text` fields of a list of content items joined with line feeds.
    FString ToolResultText(const TSharedPtr<FJsonValue>& Content);

    FString PythonCodeFromInput(const TSharedPtr<FJsonObject>& Input);
    // The command a shell call runs, without a PowerShell wrapper and its quotes.
    FString ShellCommandSummary(std::string_view Command);
    // The output of a command that succeeded: "ok" without lines, the line itself when there is one,
    // else the number of lines.
    FString OutputLinesSummary(std::string_view Output);

    // A number as the timeline writes it: whole numbers without decimals, others with at least one.
    FString NumberText(double Value);
    // "1 file", "3 files".
    FString CountText(int64 Count, std::string_view Noun);
}
