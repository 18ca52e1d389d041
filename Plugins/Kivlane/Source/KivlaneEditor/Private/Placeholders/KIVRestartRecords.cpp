/*
 * Hands out restart records only through test hooks, and builds the English note the agent
 * receives after a crash restart.
 */
#include "Placeholders/KIVRestartRecords.h"

#include "Core/Hooks/Hooks.h"
#include "Core/Text/Str.h"

namespace KIVEditor
{
    namespace
    {
        // Caps the diagnosis copied into the note, so a long crash report cannot crowd out the
        // request that follows it.
        constexpr int32 DiagnosisChars = 6000;
    }

    bool TakeCppRebuildContinuation(FKIVCppRebuildContinuation& Out)
    {
        const FKIVRestartRecordHooks& Hooks = StandIn::Hooks::Get<FKIVRestartRecordHooks>();
        // An unset hook short-circuits to false and leaves Out untouched. A set hook decides both
        // the result and what Out holds.
        return Hooks.TakeRebuild && Hooks.TakeRebuild(Out);
    }

    bool TakeCrashResume(FKIVCrashResume& Out)
    {
        const FKIVRestartRecordHooks& Hooks = StandIn::Hooks::Get<FKIVRestartRecordHooks>();
        return Hooks.TakeCrash && Hooks.TakeCrash(Out);
    }

    FString BuildCrashResumeNote(const FKIVCrashResume& Crash, const FString& Request)
    {
        // Example: attempt 2 with a 9000-character diagnosis gives a note naming "restart 2", then
        // the first 6000 diagnosis characters, then the original request.
        return Str::Printf("Unreal crashed while you were working on this task and was restarted (restart %d). "
                           "Before continuing, check what is already done: an edit may have been interrupted halfway, "
                           "and the step that crashed must not be repeated unchanged.\n\nCrash diagnosis:\n",
                           Crash.Attempt)
               + Str::Left(Crash.Diagnosis, DiagnosisChars) + "\n\nOriginal request:\n" + Request;
    }
}
