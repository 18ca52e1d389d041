#pragma once
// The full prompt of a request, composed from what the composer holds, and its size limit.
#include "Core/CoreTypes.h"

struct FKIVRequestPromptParts
{
    // The request text trimmed at both ends; empty for a request of images only.
    FString Text;
    // The mention and editor context blocks; each brings its own leading line breaks.
    FString MentionBlock;
    FString ContextBlock;
    // Autopilot's instruction; empty when none is pending.
    FString AutopilotInstruction;
    // A plan request in a tab with a plan revises that plan.
    bool bRevisePlan = false;
    FString PlanText;
    int32 PlanVersion = 0;
};

namespace KIVEditor
{
    // The largest prompt an agent is given, in UTF-8 bytes.
    inline constexpr size_t MaxRequestBytes = 1048576;
    // The revision prompt carries at most this many characters of the current plan.
    inline constexpr int32 MaxRevisedPlanChars = 60000;

    FString ComposeRequestPrompt(const FKIVRequestPromptParts& Parts);
    bool IsRequestTooLarge(const FString& Prompt);
    // "/RC" or "/remote-control", ignoring case.
    bool IsRemoteControlCommand(const FString& TrimmedText);
}
