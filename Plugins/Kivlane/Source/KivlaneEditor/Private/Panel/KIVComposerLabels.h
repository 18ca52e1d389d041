#pragma once
// Short names of the composer's choices (provider, mode, agents) as the chips, menus and transcript show them.
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"

namespace KIVEditor
{
    // "KIV AI", "GPT", "Gemini", "Team", else "Claude".
    FString ProviderShortName(const FString& Provider);
    // "Debug", "Plan", "Agent", else "Ask".
    FString ModeLabel(const FString& Mode);
    FLinearColor ModeColor(const FString& Mode);
    // The mode chip's icon: "Icons.Tools", "Icons.Search", "Icons.Documentation", else "Icons.Help".
    FString ModeIcon(const FString& Mode);
    // "agent" and "debug" change the project.
    bool IsEditMode(const FString& Mode);
    // "Auto", "1 agent", else "<n> agents".
    FString AgentsLabel(const FString& Agents);
    // What a lead with that many agents does: "A lead and up to %d parallel sub-agent%s" from 2 on.
    FString AgentsDescription(const FString& Agents);
}
