#pragma once
// The state of the panel's current or last task. Reset as a whole when a task starts and for each
// replayed turn; the replay saves and restores it whole.
#include "Core/CoreTypes.h"

class SBox;
class SVerticalBox;
struct FKIVActivityGroup;
struct FKIVChatTab;
struct FKIVRunView;

struct FKIVTaskState
{
    // Receives the task's output and notices.
    TSharedPtr<FKIVChatTab> Tab;
    TSharedPtr<FKIVRunView> View;
    // The turn's timeline in the task tab's transcript.
    TSharedPtr<SVerticalBox> RunTimeline;
    // The open activity group and its rows box; none between groups.
    TSharedPtr<SVerticalBox> CurrentGroupBox;
    TSharedPtr<FKIVActivityGroup> CurrentGroup;
    // Under the timeline: receives the answer bubble (or the plan card).
    TSharedPtr<SBox> ResultBox;
    // The latest assistant text block of the timeline; hidden when the final answer repeats it.
    TSharedPtr<SBox> LiveTextBox;
    FString AnswerText;
    FString Mode;
    FString Agents;
    bool bGotDone = false;
    bool bDoneOk = false;
    // The plan card's ready flag: receives whether the task completed.
    TSharedPtr<bool> CompletedFlag;
    // The running request in the tab's conversation turns.
    int32 TurnIndex = -1;
};
