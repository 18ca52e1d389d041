/*
 * Gives the editor module's start-up and shut-down calls bodies that do nothing, so they can be
 * called in any order and any number of times. Only two members act: the minimum-version check
 * answers false, and a request to enable the crash watchdog logs a warning.
 */
#include "Placeholders/KIVModuleServices.h"

#include "KIVLog.h"

namespace KIVEditor
{
    void StartAutoLayout() {}
    void StopAutoLayout() {}

    void RegisterWidgetGuidRepairHook() {}
    void UnregisterWidgetGuidRepairHook() {}

    void ShutdownPieTools() {}

    void StartCppAgent() {}
    void StopCppAgent() {}

    void StartGenerationJobs() {}
    void StopGenerationJobs() {}

    void RegisterAI3DCreator() {}
    void UnregisterAI3DCreator() {}

    void StartNetTests() {}
    void StopNetTests() {}
    void StartAIPlayer() {}
    void StopAIPlayer() {}

    void StartHeadlessInstances() {}
    void ShutdownProductionTools() {}

    void StartupTestRunner() {}
    void ShutdownTestRunner() {}
    void StartUpdater() {}
    void StopUpdater() {}
    // The run id is dropped, so no note is kept for a later start-up to read.
    void SetInterruptedTaskNote(const FString&) {}
    void OnStartupAfterCrashRestart() {}
    void WriteNoRestartMarker() {}
    // No update manifest is read in this build, so no minimum version is known.
    bool IsBelowMinimumVersion()
    {
        return false;
    }
    void SetCrashRestartEnabled(bool bEnabled)
    {
        // Disabling is silent because there is no watchdog to tell. Only a request to enable one
        // reaches the log, as a warning.
        if (bEnabled)
        {
            UE_LOG(LogKivlane, Warning, "Kivlane: the crash watchdog is not available in this build of Kivlane.");
        }
    }

    void RegisterMemoryPanel() {}
    void UnregisterMemoryPanel() {}
    void RegisterProjectMapPanel() {}
    void UnregisterProjectMapPanel() {}
}

namespace KIVSubAgents
{
    void Startup() {}
    void Shutdown() {}
}
