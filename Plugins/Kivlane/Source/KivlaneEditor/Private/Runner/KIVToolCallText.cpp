#include "Runner/KIVToolCallText.h"

#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/Str.h"
#include "Runner/KIVJsonFields.h"
#include "Runner/KIVTimelineLimits.h"

#include <cmath>
#include <initializer_list>

namespace
{
    constexpr std::string_view PartSeparator = " · ";

    struct FClaudeToolDetailRule
    {
        std::initializer_list<std::string_view> Tools;
        std::string_view Field;
        EKIVToolDetail Kind;
        // The card's name where the tool's own name says little to the user; empty keeps it.
        std::string_view CardName = {};
    };

    // Claude Code's built-in tools and the argument each shows.
    const FClaudeToolDetailRule ClaudeToolDetailRules[] = {
        {{"Edit", "Write", "MultiEdit", "NotebookEdit", "Read"}, "file_path", EKIVToolDetail::ProjectPath},
        {{"Glob", "Grep"}, "pattern", EKIVToolDetail::Text},
        {{"LS"}, "path", EKIVToolDetail::ProjectPath},
        {{"Bash", "PowerShell"}, "command", EKIVToolDetail::FirstLine},
        {{"TodoWrite"}, "todos", EKIVToolDetail::StepCount},
        {{"WebFetch"}, "url", EKIVToolDetail::Text},
        {{"WebSearch"}, "query", EKIVToolDetail::Text},
        {{"Task", "Agent"}, "description", EKIVToolDetail::Text},
        // MCP tools wait behind the tool search until the model loads them by name.
        {{"ToolSearch"}, "query", EKIVToolDetail::ToolSearch, "load tools"},
    };

    constexpr std::string_view ClaudeMcpPrefix = "mcp__";
    constexpr std::string_view ToolSearchSelect = "select:";

    // A Claude Code tool name as the user knows it: an MCP tool without its server.
    FString ReadableClaudeToolName(std::string_view Name)
    {
        return Str::StartsWith(Name, ClaudeMcpPrefix) ? KIVEditor::SplitServerTool(Name.substr(ClaudeMcpPrefix.size())).Name
                                                      : FString(Name);
    }

    FString ToolSearchDetail(const FString& Query)
    {
        if (!Str::StartsWith(Query, ToolSearchSelect))
        {
            return Query;
        }
        TArray<FString> Names;
        for (const FString& Name : Str::ParseIntoArray(Query.substr(ToolSearchSelect.size()), ",", true))
        {
            Names.push_back(ReadableClaudeToolName(Str::TrimStartAndEnd(Name)));
        }
        return Str::Join(Names, ", ");
    }

    // The tools a tool search loaded: its result holds references to them, not text.
    FString ToolReferencesText(const FJsonArray& Items)
    {
        TArray<FString> Names;
        for (const TSharedPtr<FJsonValue>& Item : Items)
        {
            const TSharedPtr<FJsonObject> Block = KIVEditor::JsonValueObject(Item);
            if (Str::EqualsIgnoreCase(KIVEditor::JsonStringField(Block, "type"), "tool_reference"))
            {
                Names.push_back(ReadableClaudeToolName(KIVEditor::JsonStringField(Block, "tool_name")));
            }
        }
        return Names.empty() ? FString() : "Loaded " + Str::Join(Names, ", ");
    }

    const FClaudeToolDetailRule* FindClaudeToolDetailRule(std::string_view Name)
    {
        for (const FClaudeToolDetailRule& Rule : ClaudeToolDetailRules)
        {
            for (std::string_view Tool : Rule.Tools)
            {
                if (Str::EqualsIgnoreCase(Name, Tool))
                {
                    return &Rule;
                }
            }
        }
        return nullptr;
    }

    // One part of an input summary, or empty for values that say nothing on one line.
    FString InputPart(const TSharedPtr<FJsonValue>& Value)
    {
        switch (Value ? Value->Type : EJson::None)
        {
        case EJson::String:
            return KIVEditor::TruncateWithEllipsis(KIVEditor::FirstNonEmptyLine(Value->AsString()),
                                                   KIVTimelineLimits::InputPart);
        case EJson::Number:
            return KIVEditor::NumberText(Value->AsNumber());
        case EJson::Array:
        {
            const FJsonArray& Elements = Value->AsArray();
            TArray<FString> Texts;
            Texts.reserve(Elements.size());
            for (const TSharedPtr<FJsonValue>& Element : Elements)
            {
                if (!Element || Element->Type != EJson::String)
                {
                    return FString();
                }
                Texts.push_back(Element->AsString());
            }
            return KIVEditor::TruncateWithEllipsis(Str::Join(Texts, ", "), KIVTimelineLimits::InputPart);
        }
        default:
            return FString();
        }
    }

    // Part of a result summary for one field, or empty when the field shows nothing.
    FString ResultFieldPart(const FJsonMember& Member)
    {
        const TSharedPtr<FJsonValue>& Value = Member.Value;
        switch (Value ? Value->Type : EJson::None)
        {
        case EJson::Array:
            return Str::Printf("%d %s", static_cast<int32>(Value->AsArray().size()), Member.Key.c_str());
        case EJson::Number:
            return Member.Key + " " + KIVEditor::NumberText(Value->AsNumber());
        case EJson::Boolean:
            return Member.Key + (Value->AsBool() ? " yes" : " no");
        case EJson::String:
        {
            const FString Text = Value->AsString();
            const int32 Length = Str::Len(Text);
            return Length >= 1 && Length <= 24 ? Member.Key + " " + Text : FString();
        }
        default:
            return FString();
        }
    }

    bool IsBlankLine(std::string_view Line)
    {
        size_t Pos = 0;
        while (Pos < Line.size())
        {
            if (!Str::IsSpace(Utf8::Decode(Line, Pos)))
            {
                return false;
            }
        }
        return true;
    }

    int32 CountTextLines(std::string_view Text)
    {
        int32 Count = 0;
        size_t Start = 0;
        while (Start <= Text.size())
        {
            const size_t End = Text.find_first_of("\r\n", Start);
            const std::string_view Line = Text.substr(Start, End == std::string_view::npos ? End : End - Start);
            Count += IsBlankLine(Line) ? 0 : 1;
            if (End == std::string_view::npos)
            {
                break;
            }
            Start = End + 1;
        }
        return Count;
    }
}

namespace KIVEditor
{
    FKIVToolDescription DescribeClaudeTool(const FString& Name, const TSharedPtr<FJsonValue>& Input)
    {
        if (Str::StartsWith(Name, ClaudeMcpPrefix))
        {
            FKIVToolDescription Description = SplitServerTool(std::string_view(Name).substr(ClaudeMcpPrefix.size()));
            Description.Detail = SummariseToolInput(Input);
            return Description;
        }
        const FClaudeToolDetailRule* Rule = FindClaudeToolDetailRule(Name);
        const FString Detail = Rule ? ToolInputDetail(JsonValueObject(Input), Rule->Field, Rule->Kind) : SummariseToolInput(Input);
        const FString CardName = Rule && !Rule->CardName.empty() ? FString(Rule->CardName) : Name;
        return {FString(), CardName, TruncateWithEllipsis(Detail, KIVTimelineLimits::ToolDetail)};
    }

    FKIVToolDescription SplitServerTool(std::string_view QualifiedName)
    {
        const size_t Split = QualifiedName.find("__");
        if (Split == std::string_view::npos)
        {
            return {FString(), FString(QualifiedName), FString()};
        }
        return {FString(QualifiedName.substr(0, Split)), FString(QualifiedName.substr(Split + 2)), FString()};
    }

    FString ToolInputDetail(const TSharedPtr<FJsonObject>& Input, std::string_view Field, EKIVToolDetail Kind)
    {
        switch (Kind)
        {
        case EKIVToolDetail::ProjectPath:
            return ProjectRelativePath(JsonStringField(Input, Field));
        case EKIVToolDetail::FirstLine:
            return FirstNonEmptyLine(JsonStringField(Input, Field));
        case EKIVToolDetail::StepCount:
            return Str::Printf("%d steps", static_cast<int32>(JsonArrayField(Input, Field).size()));
        case EKIVToolDetail::ToolSearch:
            return ToolSearchDetail(JsonStringField(Input, Field));
        case EKIVToolDetail::Text:
            break;
        }
        return JsonStringField(Input, Field);
    }

    FString SummariseToolInput(const TSharedPtr<FJsonValue>& Input)
    {
        return SummariseToolInput(JsonValueObject(Input));
    }

    FString SummariseToolInput(const TSharedPtr<FJsonObject>& Input)
    {
        if (!Input)
        {
            return FString();
        }
        TArray<FString> Parts;
        for (const FJsonMember& Member : Input->Values)
        {
            FString Part = InputPart(Member.Value);
            if (!Part.empty())
            {
                Parts.push_back(std::move(Part));
            }
        }
        return TruncateWithEllipsis(Str::Join(Parts, PartSeparator), KIVTimelineLimits::ToolDetail);
    }

    FString ProjectRelativePath(std::string_view Path)
    {
        FString Normalised(Path);
        for (char& C : Normalised)
        {
            if (C == '\\')
            {
                C = '/';
            }
        }
        const FString ProjectPrefix = ProjectDirFull() + "/";
        if (Str::StartsWith(Normalised, ProjectPrefix))
        {
            return Normalised.substr(ProjectPrefix.size());
        }
        return Normalised;
    }

    FString SummariseToolResult(const TSharedPtr<FJsonValue>& Content, bool bError)
    {
        const FString Text = ToolResultText(Content);
        // The first line of the text is the first line of the trimmed text, and tells what it opens
        // with; results are often whole files, so the text is trimmed only when it may be JSON.
        const FString FirstLine = FirstNonEmptyLine(Text);
        if (bError)
        {
            return TruncateWithEllipsis(FirstLine, KIVTimelineLimits::ErrorSummary);
        }
        if (FirstLine.empty())
        {
            return "ok";
        }
        if (FirstLine.front() == '{')
        {
            if (const TSharedPtr<FJsonObject> Object = ParseJsonObject(Str::TrimStartAndEnd(Text)))
            {
                return ToolResultSummary(Object);
            }
        }
        else if (FirstLine.front() == '[')
        {
            const TSharedPtr<FJsonValue> Value = Json::ParseValue(Str::TrimStartAndEnd(Text));
            if (Value && Value->Type == EJson::Array)
            {
                return Str::Printf("%d items", static_cast<int32>(Value->AsArray().size()));
            }
        }
        return TruncateWithEllipsis(FirstLine, KIVTimelineLimits::OneLineSummary);
    }

    FString ToolResultSummary(const TSharedPtr<FJsonObject>& Result)
    {
        double Total = 0.0;
        if (JsonNumberField(Result, "total", Total) && Result->HasTypedField("results", EJson::Array))
        {
            FString Summary = Str::Printf("%s of %s results",
                                          NumberText(static_cast<double>(JsonArrayField(Result, "results").size())).c_str(),
                                          NumberText(Total).c_str());
            double Changed = 0.0;
            if (JsonNumberField(Result, "changed", Changed) && Changed > 0.0)
            {
                Summary += Str::Printf(" · index refreshed: %s assets", NumberText(Changed).c_str());
            }
            double GraphsPending = 0.0;
            if (JsonNumberField(Result, "graphsPending", GraphsPending) && GraphsPending > 0.0)
            {
                Summary += Str::Printf(" · %s Blueprint graphs still to read", NumberText(GraphsPending).c_str());
            }
            return Summary;
        }

        for (std::string_view Key : {"summary", "message", "status", "result"})
        {
            const FString Line = FirstNonEmptyLine(JsonStringField(Result, Key));
            if (!Line.empty())
            {
                return TruncateWithEllipsis(Line, KIVTimelineLimits::OneLineSummary);
            }
        }

        constexpr size_t MaxParts = 3;
        TArray<FString> Parts;
        if (Result)
        {
            for (const FJsonMember& Member : Result->Values)
            {
                FString Part = ResultFieldPart(Member);
                if (!Part.empty())
                {
                    Parts.push_back(std::move(Part));
                    if (Parts.size() == MaxParts)
                    {
                        break;
                    }
                }
            }
        }
        return Parts.empty() ? FString("ok") : Str::Join(Parts, PartSeparator);
    }

    FString ToolResultText(const TSharedPtr<FJsonValue>& Content)
    {
        if (!Content)
        {
            return FString();
        }
        if (Content->Type == EJson::String)
        {
            return Content->AsString();
        }
        FString Text;
        if (Content->Type == EJson::Array)
        {
            Text = ToolReferencesText(Content->AsArray());
            for (const TSharedPtr<FJsonValue>& Item : Content->AsArray())
            {
                const FString ItemText = JsonStringField(JsonValueObject(Item), "text");
                if (!ItemText.empty())
                {
                    if (!Text.empty())
                    {
                        Text += '\n';
                    }
                    Text += ItemText;
                }
            }
        }
        return Text;
    }

    FString PythonCodeFromInput(const TSharedPtr<FJsonObject>& Input)
    {
        for (std::string_view Key : {"code", "script", "python"})
        {
            const FString Code = JsonStringField(Input, Key);
            if (!Code.empty())
            {
                return Str::Left(Code, KIVTimelineLimits::PythonCode);
            }
        }
        return FString();
    }

    FString ShellCommandSummary(std::string_view Command)
    {
        FString Text(Command);
        FString BeforeCommand;
        FString AfterCommand;
        if (Str::Split(Text, " -Command ", &BeforeCommand, &AfterCommand))
        {
            Text = std::move(AfterCommand);
        }
        Text = Str::TrimStartAndEnd(Text);
        const bool bQuoted = Text.size() >= 2 && Text.front() == Text.back() && (Text.front() == '\'' || Text.front() == '"');
        if (bQuoted)
        {
            Text = Text.substr(1, Text.size() - 2);
        }
        return TruncateWithEllipsis(FirstNonEmptyLine(Text), KIVTimelineLimits::ToolDetail);
    }

    FString OutputLinesSummary(std::string_view Output)
    {
        const int32 Lines = CountTextLines(Output);
        if (Lines == 0)
        {
            return "ok";
        }
        if (Lines == 1)
        {
            return TruncateWithEllipsis(FirstNonEmptyLine(Output), KIVTimelineLimits::OneLineSummary);
        }
        return Str::Printf("%d lines", Lines);
    }

    FString NumberText(double Value)
    {
        constexpr double WholeTolerance = 1e-8;
        constexpr double WholeLimit = 1e15;
        const double Rounded = std::floor(Value + 0.5);
        if (std::fabs(Value - Rounded) <= WholeTolerance && std::fabs(Value) < WholeLimit)
        {
            return Str::Printf("%lld", static_cast<long long>(Rounded));
        }
        return Str::SanitizeFloat(Value);
    }

    FString CountText(int64 Count, std::string_view Noun)
    {
        return Str::Printf("%lld %.*s%s", static_cast<long long>(Count), static_cast<int>(Noun.size()), Noun.data(),
                           Count == 1 ? "" : "s");
    }
}
