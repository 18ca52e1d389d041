#pragma once
// A request waiting to run: sent from the composer, made by a retry or resume card, or by the
// resume after a restart. Its tab is weak: a request whose tab was closed is dropped.
#include "Core/CoreTypes.h"

struct FKIVChatTab;

struct FKIVQueuedRequest
{
    int32 Id = 0;
    // What the request bubble shows.
    FString DisplayText;
    // What the agent receives.
    FString Prompt;
    FString Mode;
    FString Agents;
    FString Provider;
    TArray<FString> ImagePaths;
    TWeakPtr<FKIVChatTab> Tab;
};
