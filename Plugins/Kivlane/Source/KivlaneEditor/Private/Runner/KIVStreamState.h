#pragma once
// What the stream parsers remember between the lines of one phase of a run: open tool calls,
// sub-agents, the agent's session id and assistant text not yet shown. The runner owns one per phase
// launch and replaces it at the next, so nothing carries over between phases.
#include "Core/CoreTypes.h"
#include "Core/Text/CaseInsensitive.h"
#include "Runner/KIVRunEvent.h"

#include <set>
#include <string_view>

// Ordered sets and maps: where the parsers walk them, the order reaches the timeline and the log, so
// it must not depend on hashing.
using FKIVIdSet = std::set<FString, FCaseInsensitiveLess>;
template <class V>
using TKIVIdMap = TCaseInsensitiveSortedMap<V>;

struct FKIVStreamState
{
    FString Provider;
    TKIVIdMap<double> ToolStartSeconds;
    TKIVIdMap<FString> ToolNames;
    double StartSeconds = 0.0;
    FString SessionId;
    FString PendingText;
    FString ResultImagesDir;
    FKIVIdSet PythonToolIds;
    FKIVIdSet AgentToolIds;
    FKIVIdSet BackgroundToolIds;
    FKIVIdSet AgentIds;
    FKIVIdSet BackgroundTaskIds;
    TKIVIdMap<FString> AgentIdByToolId;

    // Started now. An empty ResultImagesDir keeps result images off the disk.
    explicit FKIVStreamState(FString InProvider, FString InResultImagesDir = FString());
    // The state of one phase of run RunId: images go to attachments/results/<RunId> of the project.
    static TUniquePtr<FKIVStreamState> ForRun(const FString& InProvider, const FString& RunId);

    double SecondsSinceStart() const;
    // Now is when the id's tool card showed (an earlier start of the id is replaced).
    void MarkToolStarted(const FString& ToolCallId);
    // Seconds since the id's tool card was shown, once; -1 when unknown or already taken.
    double TakeToolSeconds(std::string_view ToolCallId);

    // A standard-output line over the reader's cap, of which only Head is known: the open tool card
    // whose id Head names is closed with a result saying its output was too large.
    void CloseTooLargeToolResult(std::string_view Head, TArray<FKIVRunEvent>& Out);

    // Appends the events of one line of the program's standard output (none for a blank line) and
    // says where they came from.
    EKIVEventSource ParseStreamLine(std::string_view Line, TArray<FKIVRunEvent>& Out);
};
