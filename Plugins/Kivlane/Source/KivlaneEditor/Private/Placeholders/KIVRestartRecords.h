#pragma once
// What an editor restart left for the panel to resume: the C++ agent's restart-build continuation and
// the crash watchdog's record. Neither subsystem is built yet, so nothing is ever pending unless a
// test supplies a record through FKIVRestartRecordHooks. Each record is handed out once.
#include "Core/CoreTypes.h"

struct FKIVCppRebuildContinuation
{
    // The run the restart build interrupted.
    FString RunId;
    // For the user, in the interface language.
    FString StatusLine;
    // For the agent, in English.
    FString AgentMessage;
};

struct FKIVCrashResume
{
    int32 Attempt = 0;
    FString CrashFolder;
    FString CrashedAt;
    // The run the crashed session left running; empty when none.
    FString RunId;
    FString Diagnosis;
    // One line, at most 200 characters; may be empty.
    FString Cause;
};

// StandIn::Hooks::Get<FKIVRestartRecordHooks>(): records a test hands to the panel's resume.
struct FKIVRestartRecordHooks
{
    TFunction<bool(FKIVCppRebuildContinuation&)> TakeRebuild;
    TFunction<bool(FKIVCrashResume&)> TakeCrash;
};

namespace KIVEditor
{
    bool TakeCppRebuildContinuation(FKIVCppRebuildContinuation& Out);
    bool TakeCrashResume(FKIVCrashResume& Out);
    // The agent's message after a crash: what happened, what to check first, the diagnosis and the
    // interrupted request.
    FString BuildCrashResumeNote(const FKIVCrashResume& Crash, const FString& Request);
}
