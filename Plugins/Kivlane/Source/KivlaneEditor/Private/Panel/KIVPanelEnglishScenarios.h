#pragma once
// The English worked examples of the live timeline, run by the English visual test between its
// screenshots: short, realistic run journals fed line by line to test panels, each followed by the
// checks of what the run view, its groups and steps, the answer and the plan card hold.
#include "Core/CoreTypes.h"

class FAutomationTestBase;
class SKIVPanel;
struct FKIVRunView;

// What the later scenarios and the screenshots read of the earlier scenarios.
struct FKIVScenarioRecord
{
    TSharedPtr<FKIVRunView> PlanRunView;
    TSharedPtr<FKIVRunView> RenameRunView;
    FString ImagePath;
};

namespace KIVEnglishScenarios
{
    // 1: a plan run still going, with a group of reasoning and tools, a failed and a parallel step and
    // a burst of provider warnings.
    void PlanRun(FAutomationTestBase& Test, SKIVPanel& Panel, FKIVScenarioRecord& Record);
    // 2: the plan run ends with its plan card, then an Ask run renames pickups with a script.
    void PlanResultAndRename(FAutomationTestBase& Test, SKIVPanel& Panel, FKIVScenarioRecord& Record);
    // 3: "@Lvl" typed in the composer offers the two levels of a fixed set of candidates.
    void MentionSuggestions(FAutomationTestBase& Test, SKIVPanel& Panel);
    // 4: the first suggestion accepted, the mentions' context for the agent, the red-square image
    // attached and the agent's stream-json input line with it.
    void ComposerAndImage(FAutomationTestBase& Test, SKIVPanel& Panel, FKIVScenarioRecord& Record);
    // 5: a second tab runs an Agent request with an image while the first cannot send.
    void SecondTab(FAutomationTestBase& Test, SKIVPanel& Panel, const FKIVScenarioRecord& Record);
    // 6: the first panel's task is stopped; a third panel's run is stopped and Failed ends in a failure.
    void StoppedAndFailedRuns(FAutomationTestBase& Test, SKIVPanel& First, SKIVPanel& Failed);
}
