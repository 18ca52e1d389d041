#pragma once
// The workers (sub-agents) of one task as the panel lists them: one entry per id, kept current by the
// run's agent events, so the panel can say how many are still working.
#include "Core/CoreTypes.h"
#include "Core/Text/CaseInsensitive.h"

class FJsonObject;

struct FKIVSubAgentStatus
{
    FString Id;
    FString Description;
    FString Detail;
    // "running", "pending", "paused", "stopped", "completed", "failed", or what the events say.
    FString State;
    // Platform seconds when the worker first showed.
    double StartSeconds = 0.0;

    // Running or pending: the worker still works.
    bool IsActive() const;
};

using FKIVSubAgentMap = TCaseInsensitiveMap<TSharedPtr<FKIVSubAgentStatus>>;

namespace KIVEditor
{
    // Applies one `agent` event: a `replaces` re-keys the entry it names, progress updates never
    // change a state.
    void ApplyAgentEvent(FKIVSubAgentMap& SubAgents, const TSharedPtr<FJsonObject>& Event);
    // Entries that are running or pending.
    int32 CountActiveSubAgents(const FKIVSubAgentMap& SubAgents);
    // When the run stops or its program exits, no worker may stay shown as active.
    void StopSubAgents(FKIVSubAgentMap& SubAgents);
}
