#pragma once
// The state of the panel's current or last task. Reset as a whole when a task starts and for each
// replayed turn; the replay saves and restores it whole.
#include "Core/CoreTypes.h"

class SBox;
struct FKIVChatTab;
struct FKIVRunView;

struct FKIVTaskState
{
    // Receives the task's output and notices.
    TSharedPtr<FKIVChatTab> Tab;
    TSharedPtr<FKIVRunView> View;
    // Under the task's card: receives the task result block.
    TSharedPtr<SBox> ResultBox;
    // The streamed answer text in the progress flow; hidden when the final answer repeats it.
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
