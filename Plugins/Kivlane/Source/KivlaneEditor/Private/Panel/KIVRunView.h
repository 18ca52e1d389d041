#pragma once
// The live view of one task as the panel shell reads it: steps and their groups, the streamed
// texts, the workers, the end state and the times.
#include "Core/CoreTypes.h"
#include "Panel/KIVSubAgentStatus.h"

enum class EKIVStepState : uint8
{
    Running,
    Done,
    Failed,
    Notice,
    // The task ended while the step still ran.
    NoResult,
};

struct FKIVRunStep
{
    FString Title;
    FString Detail;
    EKIVStepState State = EKIVStepState::Running;
};

struct FKIVActivityGroup
{
    TArray<TSharedPtr<FKIVRunStep>> Steps;
    bool bClosed = false;
    // Shown open because one of its steps failed or warned.
    bool bExpanded = false;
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
    // The assistant's streamed text messages, in order.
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

    bool HasFailedOrWarningStep() const;
};

namespace KIVEditor
{
    // "Working", "Completed", "Failed" or "Stopped", by the view's end state.
    FString TurnStateLabel(const FKIVRunView& View);
    // "3 steps", the failed count when any failed, then the running step's title.
    FString StepSummary(const FKIVRunView& View);
    // Equal after trimming both ends, ignoring case.
    bool SameTextTrimmed(const FString& A, const FString& B);
}
