/*
 * Reads a turn's FKIVRunView to answer the questions its cards ask: whether any step failed or is
 * a notice, which end-state label to show, and the one-line step summary. It also compares texts
 * after trimming and marks every group and step of a view expanded. The labels come from UiText,
 * so they follow the interface language.
 */
#include "Panel/KIVRunView.h"

#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"

bool FKIVRunView::HasFailedOrWarningStep() const
{
    // Each step is dereferenced, so Steps must hold no null pointers; unlike StepSummary, notices
    // count here.
    return std::any_of(Steps.begin(), Steps.end(), [](const TSharedPtr<FKIVRunStep>& Step) { return KIVEditor::IsFailedOrNotice(*Step); });
}

namespace KIVEditor
{
    bool IsFailedOrNotice(const FKIVRunStep& Step)
    {
        return Step.State == EKIVStepState::Failed || Step.State == EKIVStepState::Notice;
    }

    FString TurnStateLabel(const FKIVRunView& View)
    {
        switch (View.EndState)
        {
        case KIVRunEnd::None:
            // EndState None means the turn has not ended; once "done" has arrived but the end is
            // not yet set, the label reads "Finishing".
            return View.bDoneReceived ? UiText("Finishing", "In chiusura") : UiText("Working", "Al lavoro");
        case KIVRunEnd::Completed:
            return View.bNoFinalSummary ? UiText("Ended without summary", "Terminato senza riepilogo")
                                        : UiText("Completed", "Completato");
        case KIVRunEnd::Failed:
            return UiText("Failed", "Non riuscito");
        // Covers Stopped and any other value, matching the rule that anything not completed or
        // failed counts as stopped.
        default:
            return UiText("Stopped", "Fermato");
        }
    }

    FString StepSummary(const FKIVRunView& View)
    {
        int32 Count = 0;
        int32 Failed = 0;
        FString Running;
        for (const TSharedPtr<FKIVRunStep>& Step : View.Steps)
        {
            // Notices are left out of every count; NoResult steps are counted as steps but not as
            // failed.
            if (Step->State == EKIVStepState::Notice)
            {
                continue;
            }
            ++Count;
            Failed += Step->State == EKIVStepState::Failed ? 1 : 0;
            if (Step->State == EKIVStepState::Running)
            {
                // A later running step overwrites an earlier one, so the last running step in
                // order is the one named.
                Running = Step->Name;
            }
        }
        // Worked example: 3 counted steps, 1 failed, "Build" running gives "3 steps · 1 failed ·
        // Build"; one step reads "1 step", and no steps reads "0 steps".
        FString Text = Str::Printf("%d %s", Count, Count == 1 ? UiText("step", "passo").c_str() : UiText("steps", "passi").c_str());
        if (Failed > 0)
        {
            Text += Str::Printf(" \u00b7 %d %s", Failed, UiText("failed", "falliti").c_str());
        }
        if (!Running.empty())
        {
            Text += " \u00b7 " + Running;
        }
        return Text;
    }

    bool SameTextTrimmed(const FString& A, const FString& B)
    {
        return Str::Equals(Str::TrimStartAndEnd(A), Str::TrimStartAndEnd(B), ESearchCase::IgnoreCase);
    }

    void ExpandAllSteps(const TSharedPtr<FKIVRunView>& View)
    {
        // A null view is ignored; the groups and steps inside it are dereferenced without checks,
        // so they must be non-null.
        if (!View)
        {
            return;
        }
        for (const TSharedPtr<FKIVActivityGroup>& Group : View->Groups)
        {
            Group->bExpanded = true;
        }
        for (const TSharedPtr<FKIVRunStep>& Step : View->Steps)
        {
            Step->bExpanded = true;
        }
    }
}
