#include "Runner/KIVGeminiStreamParser.h"

#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Runner/KIVJsonFields.h"
#include "Runner/KIVStreamState.h"
#include "Runner/KIVTimelineLimits.h"
#include "Runner/KIVToolCallText.h"

#include <initializer_list>
#include <string_view>

namespace
{
    using KIVEditor::JsonStringField;

    // Gemini's built-in tools, shown under short card names with their main argument.
    struct FGeminiToolCard
    {
        std::initializer_list<std::string_view> Tools;
        std::string_view CardName;
        std::string_view Field;
        EKIVToolDetail Kind;
    };

    const FGeminiToolCard GeminiToolCards[] = {
        {{"run_shell_command"}, "shell", "command", EKIVToolDetail::FirstLine},
        {{"write_file", "replace", "edit"}, "edit", "file_path", EKIVToolDetail::ProjectPath},
        {{"read_file"}, "read", "file_path", EKIVToolDetail::ProjectPath},
        {{"glob"}, "glob", "pattern", EKIVToolDetail::Text},
        {{"search_file_content", "grep"}, "search", "pattern", EKIVToolDetail::Text},
        {{"list_directory"}, "list", "path", EKIVToolDetail::ProjectPath},
        {{"google_web_search"}, "web_search", "query", EKIVToolDetail::Text},
    };

    const FGeminiToolCard* FindToolCard(std::string_view ToolName)
    {
        for (const FGeminiToolCard& Card : GeminiToolCards)
        {
            for (std::string_view Tool : Card.Tools)
            {
                if (Str::EqualsIgnoreCase(ToolName, Tool))
                {
                    return &Card;
                }
            }
        }
        return nullptr;
    }

    // Gemini names an MCP tool "mcp_<server>_<tool>" and, as Gemini itself reads it back, the server's
    // part ends at the first underscore. Older releases said "<server>__<tool>".
    FKIVToolDescription SplitGeminiToolName(const FString& ToolName)
    {
        constexpr std::string_view McpPrefix = "mcp_";
        const std::string_view Name = ToolName;
        if (Str::Contains(ToolName, "__") || !Str::StartsWith(ToolName, McpPrefix))
        {
            return KIVEditor::SplitServerTool(Name);
        }
        const std::string_view Qualified = Name.substr(McpPrefix.size());
        const size_t Split = Qualified.find('_');
        if (Split == std::string_view::npos || Split == 0 || Split + 1 == Qualified.size())
        {
            return {FString(), ToolName, FString()};
        }
        return {FString(Qualified.substr(0, Split)), FString(Qualified.substr(Split + 1)), FString()};
    }

    FKIVToolDescription DescribeGeminiTool(const FString& ToolName, const TSharedPtr<FJsonObject>& Parameters)
    {
        FKIVToolDescription Tool;
        if (const FGeminiToolCard* Card = FindToolCard(ToolName))
        {
            Tool.Name = FString(Card->CardName);
            Tool.Detail = KIVEditor::ToolInputDetail(Parameters, Card->Field, Card->Kind);
        }
        else
        {
            Tool = SplitGeminiToolName(ToolName);
            Tool.Detail = KIVEditor::SummariseToolInput(Parameters);
        }
        Tool.Detail = KIVEditor::TruncateWithEllipsis(Tool.Detail, KIVTimelineLimits::ToolDetail);
        return Tool;
    }

    void AssistantMessage(FKIVStreamState& State, const TSharedPtr<FJsonObject>& Line)
    {
        if (!Str::EqualsIgnoreCase(JsonStringField(Line, "role"), "assistant"))
        {
            return;
        }
        const FString Content = JsonStringField(Line, "content");
        // A whole message repeats the text so far and extends it; a delta only extends it.
        if (!KIVEditor::JsonBoolField(Line, "delta") && Str::StartsWith(Content, State.PendingText))
        {
            State.PendingText = Content;
        }
        else
        {
            State.PendingText += Content;
        }
    }

    void ToolUse(FKIVStreamState& State, const TSharedPtr<FJsonObject>& Line, TArray<FKIVRunEvent>& Out)
    {
        KIVEditor::FlushPendingAgentText(State, Out);
        const FString Id = JsonStringField(Line, "tool_id");
        FString ToolName = JsonStringField(Line, "tool_name");
        if (ToolName.empty())
        {
            ToolName = "tool";
        }
        const TSharedPtr<FJsonObject> Parameters = KIVEditor::GetObjectField(Line, "parameters");
        const FKIVToolDescription Tool = DescribeGeminiTool(ToolName, Parameters);

        State.MarkToolStarted(Id);
        State.ToolNames[Id] = ToolName;

        FKIVRunEvent Event = KIVEditor::MakeToolEvent(Id, Tool.Server, Tool.Name, Tool.Detail);
        if (KIVEditor::IsPythonToolName(Tool.Name))
        {
            State.PythonToolIds.insert(Id);
            Event->SetStringField("code", KIVEditor::PythonCodeFromInput(Parameters));
        }
        Out.push_back(Event);
    }

    void ToolResult(FKIVStreamState& State, const TSharedPtr<FJsonObject>& Line, TArray<FKIVRunEvent>& Out)
    {
        const FString Id = JsonStringField(Line, "tool_id");
        FString ToolName;
        if (const auto Found = State.ToolNames.find(Id); Found != State.ToolNames.end())
        {
            ToolName = std::move(Found->second);
            State.ToolNames.erase(Found);
        }
        const FString Output = JsonStringField(Line, "output");
        const bool bOk = Str::EqualsIgnoreCase(JsonStringField(Line, "status"), "success");
        const TSharedPtr<FJsonValue> OutputValue = MakeShared<FJsonValueString>(Output);

        FString Summary;
        if (!bOk)
        {
            FString Message = JsonStringField(KIVEditor::GetObjectField(Line, "error"), "message");
            Summary = KIVEditor::TruncateWithEllipsis(KIVEditor::FirstNonEmptyLine(Message.empty() ? Output : Message),
                                                      KIVTimelineLimits::ErrorSummary);
        }
        else if (Str::EqualsIgnoreCase(ToolName, "run_shell_command"))
        {
            Summary = KIVEditor::OutputLinesSummary(Output);
        }
        else
        {
            Summary = KIVEditor::SummariseToolResult(OutputValue, false);
        }
        Out.push_back(KIVEditor::MakeToolDoneEvent(State, Id, bOk, Summary, State.TakeToolSeconds(Id), OutputValue));
    }

    void Result(FKIVStreamState& State, const TSharedPtr<FJsonObject>& Line, TArray<FKIVRunEvent>& Out)
    {
        const bool bOk = Str::EqualsIgnoreCase(JsonStringField(Line, "status"), "success");
        FString Text = Str::TrimStartAndEnd(State.PendingText);
        State.PendingText.clear();
        if (!bOk && Text.empty())
        {
            Text = JsonStringField(KIVEditor::GetObjectField(Line, "error"), "message");
            if (Text.empty())
            {
                Text = "Gemini CLI could not finish this request";
            }
        }
        double DurationMs = 0.0;
        const double Seconds = KIVEditor::JsonNumberField(KIVEditor::GetObjectField(Line, "stats"), "duration_ms", DurationMs)
                                   ? DurationMs / 1000.0
                                   : State.SecondsSinceStart();
        Out.push_back(KIVEditor::MakeDoneEvent(bOk, Text, State.SessionId, Seconds));
    }
}

namespace KIVEditor
{
    void ParseGeminiStreamEvent(FKIVStreamState& State, const TSharedPtr<FJsonObject>& Line, TArray<FKIVRunEvent>& Out)
    {
        const FString Type = JsonStringField(Line, "type");
        if (Str::EqualsIgnoreCase(Type, "init"))
        {
            State.SessionId = JsonStringField(Line, "session_id");
            Out.push_back(MakeInitEvent(State.SessionId, JsonStringField(Line, "model")));
        }
        else if (Str::EqualsIgnoreCase(Type, "message"))
        {
            AssistantMessage(State, Line);
        }
        else if (Str::EqualsIgnoreCase(Type, "tool_use"))
        {
            ToolUse(State, Line, Out);
        }
        else if (Str::EqualsIgnoreCase(Type, "tool_result"))
        {
            ToolResult(State, Line, Out);
        }
        else if (Str::EqualsIgnoreCase(Type, "error"))
        {
            FString Message = JsonStringField(Line, "message");
            if (Message.empty())
            {
                Message = JsonStringField(GetObjectField(Line, "error"), "message");
            }
            Out.push_back(MakeStderrEvent(Message));
        }
        else if (Str::EqualsIgnoreCase(Type, "result"))
        {
            Result(State, Line, Out);
        }
    }
}
