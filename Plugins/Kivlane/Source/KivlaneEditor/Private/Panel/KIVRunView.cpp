#include "Panel/KIVRunView.h"

#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"

bool FKIVRunView::HasFailedOrWarningStep() const
{
    return std::any_of(Steps.begin(), Steps.end(), [](const TSharedPtr<FKIVRunStep>& Step) {
        return Step->State == EKIVStepState::Failed || Step->State == EKIVStepState::Notice;
    });
}

namespace KIVEditor
{
    FString TurnStateLabel(const FKIVRunView& View)
    {
        switch (View.EndState)
        {
        case KIVRunEnd::None:
            return UiText("Working", "Al lavoro");
        case KIVRunEnd::Completed:
            return UiText("Completed", "Completato");
        case KIVRunEnd::Failed:
            return UiText("Failed", "Non riuscito");
        default:
            return UiText("Stopped", "Fermato");
        }
    }

    FString StepSummary(const FKIVRunView& View)
    {
        const int32 Count = int32(View.Steps.size());
        FString Text = Str::Printf("%d %s", Count, Count == 1 ? UiText("step", "passo").c_str() : UiText("steps", "passi").c_str());
        const int32 Failed = int32(std::count_if(View.Steps.begin(), View.Steps.end(), [](const TSharedPtr<FKIVRunStep>& Step) {
            return Step->State == EKIVStepState::Failed;
        }));
        if (Failed > 0)
        {
            Text += Str::Printf(" \u00b7 %d %s", Failed, UiText("failed", "falliti").c_str());
        }
        for (const TSharedPtr<FKIVRunStep>& Step : View.Steps)
        {
            if (Step->State == EKIVStepState::Running)
            {
                Text += " \u00b7 " + Step->Title;
                break;
            }
        }
        return Text;
    }

    bool SameTextTrimmed(const FString& A, const FString& B)
    {
        return Str::Equals(Str::TrimStartAndEnd(A), Str::TrimStartAndEnd(B), ESearchCase::IgnoreCase);
    }
}
