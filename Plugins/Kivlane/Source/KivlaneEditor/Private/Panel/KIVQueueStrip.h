#pragma once
// Texts of the queue strip's rows and of the working banner's worker cards.
#include "Core/CoreTypes.h"

struct FKIVQueuedRequest;
struct FKIVSubAgentStatus;

namespace KIVEditor
{
    // The request's text on one line, cut to its first 300 characters; "Images" for a request of images only.
    FString QueueRowText(const FKIVQueuedRequest& Request);
    // Description (or "Sub-agent"), "Paused" or "Working", and the time since the worker started at Now.
    FString SubAgentTitle(const FKIVSubAgentStatus& Worker, double Now);
}
