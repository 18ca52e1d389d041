#include "Runner/KIVStreamState.h"

#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Runner/KIVClaudeStreamParser.h"
#include "Runner/KIVCodexStreamParser.h"
#include "Runner/KIVGeminiStreamParser.h"
#include "Runner/KIVJsonFields.h"
#include "Runner/KIVRunnerTexts.h"

namespace
{
    // The cloud runner already writes timeline events; only these kinds may reach the timeline.
    bool IsCloudEventKind(std::string_view Kind)
    {
        return KIVEditor::IsAnyOf(Kind, {"init", "tool", "toolDone", "text", "done", "credit", "workflow", "reasoning", "agent"});
    }

    std::string_view TrimmedView(std::string_view Line)
    {
        // Stream lines are JSON or plain text; ASCII white space is what pipes and line ends add.
        constexpr std::string_view Blanks = " \t\r\n\v\f";
        const size_t First = Line.find_first_not_of(Blanks);
        if (First == std::string_view::npos)
        {
            return {};
        }
        return Line.substr(First, Line.find_last_not_of(Blanks) - First + 1);
    }
}

FKIVStreamState::FKIVStreamState(FString InProvider, FString InResultImagesDir)
    : Provider(std::move(InProvider)), StartSeconds(FPlatformTime::Seconds()), ResultImagesDir(std::move(InResultImagesDir))
{
}

TUniquePtr<FKIVStreamState> FKIVStreamState::ForRun(const FString& InProvider, const FString& RunId)
{
    return MakeUnique<FKIVStreamState>(InProvider, KIVEditor::ProjectDataDir("attachments/results/" + RunId));
}

double FKIVStreamState::SecondsSinceStart() const
{
    return FPlatformTime::Seconds() - StartSeconds;
}

void FKIVStreamState::MarkToolStarted(const FString& ToolCallId)
{
    ToolStartSeconds[ToolCallId] = FPlatformTime::Seconds();
}

double FKIVStreamState::TakeToolSeconds(std::string_view ToolCallId)
{
    const auto Found = ToolStartSeconds.find(ToolCallId);
    if (Found == ToolStartSeconds.end())
    {
        return -1.0;
    }
    const double Started = Found->second;
    ToolStartSeconds.erase(Found);
    return FPlatformTime::Seconds() - Started;
}

void FKIVStreamState::CloseTooLargeToolResult(std::string_view Head, TArray<FKIVRunEvent>& Out)
{
    FString Owner;
    for (const auto& [Id, Started] : ToolStartSeconds)
    {
        if (Str::Contains(Head, "\"" + Id + "\"", ESearchCase::CaseSensitive))
        {
            Owner = Id;
            break;
        }
    }
    if (Owner.empty())
    {
        return;
    }
    const FString Summary = KIVRunnerTexts::ToolOutputTooLarge.Get();
    Out.push_back(KIVEditor::MakeToolDoneEvent(*this, Owner, false, Summary, TakeToolSeconds(Owner), nullptr));
}

EKIVEventSource FKIVStreamState::ParseStreamLine(std::string_view Line, TArray<FKIVRunEvent>& Out)
{
    const std::string_view Trimmed = TrimmedView(Line);
    if (Trimmed.empty())
    {
        return EKIVEventSource::AgentEvent;
    }
    const TSharedPtr<FJsonObject> Object = KIVEditor::ParseJsonObject(Trimmed);
    if (!Object)
    {
        // A line of other Unicode white space is as blank as an empty one.
        if (!Str::TrimStartAndEnd(Trimmed).empty())
        {
            Out.push_back(KIVEditor::MakeStderrEvent(FString(Trimmed)));
        }
        return EKIVEventSource::RawOutput;
    }
    if (Str::EqualsIgnoreCase(Provider, "cloud"))
    {
        if (IsCloudEventKind(KIVEditor::JsonStringField(Object, "kind")))
        {
            Out.push_back(Object);
        }
    }
    else if (Str::EqualsIgnoreCase(Provider, "claude"))
    {
        KIVEditor::ParseClaudeStreamEvent(*this, Object, Out);
    }
    else if (Str::EqualsIgnoreCase(Provider, "codex"))
    {
        KIVEditor::ParseCodexStreamEvent(*this, Object, Out);
    }
    else
    {
        KIVEditor::ParseGeminiStreamEvent(*this, Object, Out);
    }
    return EKIVEventSource::AgentEvent;
}
