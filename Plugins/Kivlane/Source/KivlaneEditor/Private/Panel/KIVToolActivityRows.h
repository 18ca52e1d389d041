#pragma once
// How one tool step of a run reads in the timeline (label, icon, state text, row) and the one-line
// summary of a list of steps.
#include "Core/CoreTypes.h"

class SWidget;
struct FKIVRunStep;

namespace KIVEditor
{
    // The friendly label: the running form while the step runs, the finished form otherwise.
    FString ToolActivityLabel(const FKIVRunStep& Step);
    const char* ToolIconName(const FKIVRunStep& Step);
    // The counting or measured duration, "failed", "no result"; empty for a note.
    FString StepStateText(const FKIVRunStep& Step);
    TSharedRef<SWidget> MakeToolStepRow(const TSharedPtr<FKIVRunStep>& Step);
    // "Thought for 12s · Called 3 tools · 1 failed · 1 notice", "Provider notice" or "Reasoned".
    FString StepSummaryLine(const TArray<TSharedPtr<FKIVRunStep>>& Steps);
    // Server " · " name, or the name alone.
    FString StepTitle(const FKIVRunStep& Step);
    // The alpha of a running step's icon at a platform time: between 0.55 and 1.
    float RunningIconAlpha(double Seconds);
}
