#pragma once
// The live record of one turn: what the agent did (steps, activity groups, text blocks, workers,
// task list and phases, model, end state, times). The turn's cards read it through their attributes;
// the run event handling fills it, live and on replay alike.
#include "Core/CoreTypes.h"
#include "Panel/KIVSubAgentStatus.h"

class FJsonObject;
class SVerticalBox;

enum class EKIVStepState : uint8
{
    Running,
    Done,
    Failed,
    // A line of the provider's or the runner's output that is no event.
    Notice,
    // The turn ended while the step still ran.
    NoResult,
};

// One tool call or note of a run.
struct FKIVRunStep
{
    // The event's id, else "step-%d"; a note's "note-%d".
    FString Id;
    FString Name;
    FString Server;
    FString Detail;
    // The result summary; for a note its text.
    FString Summary;
    FString Code;
    FString Output;
    // Image files of the result that existed when it arrived.
    TArray<FString> Images;
    EKIVStepState State = EKIVStepState::Running;
    // Platform seconds when the step began; 0 for a note.
    double Start = 0.0;
    // Negative until the step finished.
    double Seconds = -1.0;
    // The script card shows its body.
    bool bExpanded = false;
};

// Consecutive tool rows and reasoning rows shown together in one card.
struct FKIVActivityGroup
{
    TArray<TSharedPtr<FKIVRunStep>> Steps;
    int32 ReasoningCount = 0;
    // No more rows go into it.
    bool bClosed = false;
    // A finished group shows its rows.
    bool bExpanded = true;
};

// One entry of a run's task list or phases: "done", "running", "waiting" or anything else.
struct FKIVWorkflowItem
{
    FString Text;
    FString State;
};

namespace KIVRunEnd
{
    inline constexpr int32 None = 0;
    inline constexpr int32 Completed = 1;
    inline constexpr int32 Failed = 2;
    inline constexpr int32 Stopped = 4;
}

struct FKIVRunView
{
    TArray<TSharedPtr<FKIVRunStep>> Steps;
    TArray<TSharedPtr<FKIVActivityGroup>> Groups;
    // The assistant's text blocks of the timeline, in order.
    TArray<FString> Texts;
    FKIVSubAgentMap SubAgents;
    // From the run's "init" event; empty when unknown.
    FString Model;
    // KIVRunEnd: any value other than completed and failed counts as stopped.
    int32 EndState = KIVRunEnd::None;
    // Platform-clock seconds.
    double StartSeconds = 0.0;
    // Negative until the task ends (or a replayed "done" names it).
    double ElapsedSeconds = -1.0;
    bool bDoneReceived = false;
    // The "done" event carried no answer text.
    bool bNoFinalSummary = false;
    TArray<FKIVWorkflowItem> WorkflowSteps;
    TArray<FKIVWorkflowItem> WorkflowPhases;
    // The progress card's lists; set once the card is in the timeline.
    TSharedPtr<SVerticalBox> StepsBox;
    TSharedPtr<SVerticalBox> PhasesBox;
    TSharedPtr<SVerticalBox> ReportsBox;
    bool bProgressCardBuilt = false;
    // The latest "subagent" report per id, in the order the ids first came.
    TArray<TSharedPtr<FJsonObject>> SubAgentReports;

    bool HasFailedOrWarningStep() const;
};

namespace KIVEditor
{
    bool IsFailedOrNotice(const FKIVRunStep& Step);
    // "Working" or "Finishing", "Completed" or "Ended without summary", "Failed" or "Stopped".
    FString TurnStateLabel(const FKIVRunView& View);
    // "3 steps", the failed count when any failed, then the last running step's name; notes do not count.
    FString StepSummary(const FKIVRunView& View);
    // Equal after trimming both ends, ignoring case.
    bool SameTextTrimmed(const FString& A, const FString& B);
    // Every group and every script card of the view shows its body at the next paint.
    void ExpandAllSteps(const TSharedPtr<FKIVRunView>& View);
}
