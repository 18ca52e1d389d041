#pragma once
// Short names of the composer's choices (provider, mode, agents) as the transcript shows them.
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"

namespace KIVEditor
{
    // "KIV AI", "GPT", "Gemini", "Team", else "Claude".
    FString ProviderShortName(const FString& Provider);
    // "Debug", "Plan", "Agent", else "Ask".
    FString ModeLabel(const FString& Mode);
    FLinearColor ModeColor(const FString& Mode);
    // "agent" and "debug" change the project.
    bool IsEditMode(const FString& Mode);
    // "Auto", "1 agent", else "<n> agents".
    FString AgentsLabel(const FString& Agents);
}
