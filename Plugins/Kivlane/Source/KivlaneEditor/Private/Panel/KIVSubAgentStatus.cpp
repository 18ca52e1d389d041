/*
 * Keeps one task's map of worker entries in step with its agent events. ApplyAgentEvent finds or
 * creates the entry for an event's id, first moving over the entry named by `replaces`, then fills
 * in the description, detail and state. CountActiveSubAgents and StopSubAgents read or finish that
 * same map. An entry's start time is set only when the entry is first created, so a re-keyed entry
 * keeps its original start.
 */
#include "Panel/KIVSubAgentStatus.h"

#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Runner/KIVJsonFields.h"
#include "Runner/KIVRunEvent.h"
#include "Runner/KIVTimelineLimits.h"

namespace
{
    // Removes the entry stored under Id and returns it, or returns null when the id is absent, so
    // the caller can tell a re-key from a new worker.
    TSharedPtr<FKIVSubAgentStatus> TakeEntry(FKIVSubAgentMap& SubAgents, const FString& Id)
    {
        TSharedPtr<FKIVSubAgentStatus> Entry;
        if (const auto Found = SubAgents.find(Id); Found != SubAgents.end())
        {
            Entry = std::move(Found->second);
            SubAgents.erase(Found);
        }
        return Entry;
    }
}

bool FKIVSubAgentStatus::IsActive() const
{
    return KIVEditor::IsAnyOf(State, {"running", "pending"});
}

namespace KIVEditor
{
    void ApplyAgentEvent(FKIVSubAgentMap& SubAgents, const TSharedPtr<FJsonObject>& Event)
    {
        // Events without an id are ignored, because there is no entry to key them by.
        const FString Id = JsonStringField(Event, "id");
        if (Id.empty())
        {
            return;
        }
        // A worker first known by its tool-call id keeps its one entry when its task id arrives.
        const FString Replaces = JsonStringField(Event, "replaces");
        // The old entry is taken out before SubAgents[Id] is read, so the old key is gone by the
        // time the new one is inserted. A `replaces` that names the same id (in any case) takes
        // nothing.
        TSharedPtr<FKIVSubAgentStatus> Replaced =
            !Replaces.empty() && !Str::EqualsIgnoreCase(Replaces, Id) ? TakeEntry(SubAgents, Replaces) : nullptr;

        // For an unseen id, operator[] inserts a null pointer, which the branches below fill in.
        TSharedPtr<FKIVSubAgentStatus>& Entry = SubAgents[Id];
        // If the new id already has an entry, that entry is kept and the one taken from the old id
        // is dropped.
        if (!Entry && Replaced)
        {
            Entry = std::move(Replaced);
        }
        else if (!Entry)
        {
            // A worker first seen through any event starts as running with the current time; a
            // state carried by the event is applied further down.
            Entry = MakeShared<FKIVSubAgentStatus>();
            Entry->State = "running";
            Entry->StartSeconds = FPlatformTime::Seconds();
        }
        Entry->Id = Id;
        const FString Description = JsonStringField(Event, "description");
        if (!Description.empty())
        {
            Entry->Description = TruncateWithEllipsis(Description, KIVTimelineLimits::SubAgentDescription);
        }
        // A detail field that is present but empty clears the shown detail; an absent field keeps
        // the old one.
        if (Event->HasField("detail"))
        {
            Entry->Detail = TruncateWithEllipsis(JsonStringField(Event, "detail"), KIVTimelineLimits::SubAgentDetail);
        }
        const FString State = JsonStringField(Event, "state");
        // Progress events may carry a state but never change it, and an empty state keeps the
        // current one.
        if (!State.empty() && !JsonBoolField(Event, "progress"))
        {
            Entry->State = State;
        }
    }

    int32 CountActiveSubAgents(const FKIVSubAgentMap& SubAgents)
    {
        int32 Active = 0;
        for (const auto& [Id, Entry] : SubAgents)
        {
            Active += Entry && Entry->IsActive() ? 1 : 0;
        }
        return Active;
    }

    void StopSubAgents(FKIVSubAgentMap& SubAgents)
    {
        for (auto& [Id, Entry] : SubAgents)
        {
            // Completed, failed and already stopped entries keep their state; only unfinished ones
            // are marked stopped.
            if (Entry && IsAnyOf(Entry->State, {"running", "pending", "paused"}))
            {
                Entry->State = "stopped";
            }
        }
    }
}
