// Rebuilds a tab's transcript from the run journals of its conversation, through the same event
// handler a live run uses, without touching the running task's state or any file.
#include "Bridge/KIVPaths.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Text/Str.h"
#include "Panel/KIVRunView.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SScrollBox.h"

namespace
{
    // The runner writes its final record condensed, so this pair marks a run that ended.
    constexpr const char* ExitMarker = "\"kind\":\"exit\"";

    // A run id with its hyphens removed must be a 32-hex id before it becomes part of a path.
    bool IsJournalRunId(const FString& RunId)
    {
        FString Digits = RunId;
        std::erase(Digits, '-');
        return KIVEditor::IsConversationId(Digits);
    }
}

TArray<FString> SKIVPanel::ExistingTurnImages(const FKIVConversationTurn& Turn)
{
    TArray<FString> Images;
    for (const FString& Relative : Turn.images)
    {
        const FString Full = FPaths::ConvertRelativePathToFull(KIVEditor::ProjectDirFull(), Relative);
        if (FPaths::FileExists(Full))
        {
            Images.push_back(Full);
        }
    }
    return Images;
}

void SKIVPanel::ReplayConversation(const TSharedPtr<FKIVChatTab>& Tab)
{
    if (!Tab)
    {
        return;
    }
    const FKIVTaskState SavedTask = Task;
    const FString SavedStatus = StatusText;
    bReplaying = true;
    Tab->PlanText.clear();
    Tab->PlanVersion = 0;
    for (int32 Index = 0; Index < int32(Tab->Conversation.turns.size()); ++Index)
    {
        ReplayTurn(Tab, Index);
    }
    bReplaying = false;
    Task = SavedTask;
    StatusText = SavedStatus;
    if (Tab->TranscriptScroll)
    {
        Tab->TranscriptScroll->ScrollToEnd();
    }
}

void SKIVPanel::ReplayTurn(const TSharedPtr<FKIVChatTab>& Tab, int32 TurnIndex)
{
    const FKIVConversationTurn Turn = Tab->Conversation.turns[TurnIndex];
    if (!Str::Equals(Turn.mode, "plan", ESearchCase::IgnoreCase))
    {
        Tab->PlanText.clear();
    }
    Task = FKIVTaskState();
    Task.Tab = Tab;
    Task.Mode = Turn.mode;
    Task.Agents = Turn.agents;
    Task.TurnIndex = TurnIndex;
    MakeUserBubble(Turn.prompt, ExistingTurnImages(Turn));
    bool bSawExit = false;
    TArray<FString> Lines;
    if (IsJournalRunId(Turn.run)
        && FFileHelper::LoadFileToStringArray(Lines, KIVEditor::ProjectDataDir(FPaths::Combine("runs", Turn.run, "events.jsonl"))))
    {
        for (const FString& Line : Lines)
        {
            if (Line.empty())
            {
                continue;
            }
            bSawExit = bSawExit || Str::Contains(Line, ExitMarker, ESearchCase::IgnoreCase);
            HandleRunEvent(Line);
        }
    }
    if (!bSawExit)
    {
        EndTurn(KIVRunEnd::Stopped);
    }
}
