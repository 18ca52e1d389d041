#pragma once
// Autopilot's presets: how each turns into an agent-mode request whose prompt starts with the fixed
// playtester instruction, and the line the user sees as that request.
#include "Bridge/KIVSettings.h"
#include "Core/CoreTypes.h"

#include <span>

struct FKIVAutopilotPreset
{
    const char* Key;
    FKIVUiTextRow Title;
    FKIVUiTextRow Subtitle;
    const char* Icon;
    // Verify and goal work on what the user wrote in the composer.
    bool bNeedsText;
    // About how many actions the agent plays.
    int32 ActionBudget;
    // The objective before the composer's text (English only: the agent reads it).
    const char* Objective;
    // The request line before the composer's text.
    FKIVUiTextRow Line;
    // The notice when the composer is empty.
    FKIVUiTextRow MissingText;
};

namespace KIVEditor
{
    // Menu order: explore, bugs, verify, goal.
    std::span<const FKIVAutopilotPreset> AutopilotPresets();
    // The preset of Key; any key the table does not name is the goal preset.
    const FKIVAutopilotPreset& FindAutopilotPreset(const FString& Key);
    // The request line shown for the preset, with Text (trimmed) for verify and goal.
    FString AutopilotRequestLine(const FKIVAutopilotPreset& Preset, const FString& Text);
    // The nine-line playtester instruction, filled with the preset's key, objective and budget.
    FString AutopilotInstruction(const FKIVAutopilotPreset& Preset, const FString& Text);
}
