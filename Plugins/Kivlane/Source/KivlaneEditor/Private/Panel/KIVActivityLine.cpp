// The two lines of the background-agents banner and the duration text every time of the
// conversation view uses.
#include "Panel/KIVActivityLine.h"

#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Panel/KIVComposerLabels.h"
#include "Panel/KIVRunView.h"
#include "Panel/SKIVPanel.h"
#include "Runner/KivlaneRunner.h"

#include <cmath>

namespace KIVEditor
{
    FString DurationText(double Seconds)
    {
        // Rounds to one decimal before the form is chosen, so 59.96 becomes 60.0 and reads "1:00";
        // a negative input becomes 0.0.
        const double Tenths = std::round(std::max(0.0, Seconds) * 10.0) / 10.0;
        if (Tenths < 60.0)
        {
            return Str::Printf("%.1fs", Tenths);
        }
        // Truncates the already rounded value: 125.34 rounds to 125.3, Whole is 125, giving
        // "2:05"; minutes are never carried into hours.
        const int64 Whole = int64(Tenths);
        return Str::Printf("%lld:%02lld", static_cast<long long>(Whole / 60), static_cast<long long>(Whole % 60));
    }
}

FString SKIVPanel::ActivityLineText() const
{
    // A cloud-provider run shows one fixed label, whatever the sub-agent count.
    if (Runner && Str::EqualsIgnoreCase(Runner->Provider, "cloud"))
    {
        return KIVEditor::UiText("Kivlane AI working", "Kivlane AI al lavoro");
    }
    const int32 Active = Task.View ? KIVEditor::CountActiveSubAgents(Task.View->SubAgents) : 0;
    FString Line;
    if (Active > 0)
    {
        // The plural suffix is chosen per language: 1 gives "sub-agent" or "sotto-agente", 3 gives
        // "sub-agents" or "sotto-agenti".
        Line = KIVEditor::IsItalianUi() ? Str::Printf("%d sotto-agent%s al lavoro", Active, Active == 1 ? "e" : "i")
                                        : Str::Printf("%d sub-agent%s working", Active, Active == 1 ? "" : "s");
    }
    else
    {
        Line = KIVEditor::UiText("Agent working", "Agente al lavoro");
    }
    // Marks the line when the task runs in a tab other than the one on screen.
    if (bBusy && RunningTab && RunningTab != ActiveTab)
    {
        Line += " \u00b7 in background";
    }
    return Line;
}

FString SKIVPanel::RunDetailLineText() const
{
    if (!RunningTab)
    {
        return FString();
    }
    FString Line = KIVEditor::ProviderShortName(RunningTab->Conversation.provider) + " \u00b7 " + KIVEditor::ConversationTitle(*RunningTab);
    if (Task.View)
    {
        // Elapsed time since the task view started, read from the platform clock on each call, so
        // it grows as the text is queried again.
        Line += " \u00b7 " + KIVEditor::DurationText(FPlatformTime::Seconds() - Task.View->StartSeconds);
    }
    return Line;
}
