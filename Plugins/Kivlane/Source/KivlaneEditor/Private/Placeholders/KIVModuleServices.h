#pragma once
// What the editor module's start-up and shut-down call in subsystems not built yet. Every start and
// stop does nothing (there is nothing of that subsystem to start), every query answers as a build
// without it would, and session health has nothing that could latch a fault. Each moves to its
// subsystem's folder when that subsystem is built.
#include "Core/CoreTypes.h"
#include "Core/Delegates/Delegate.h"
// Session health is built; its callers reach it through this header too.
#include "KIVSessionHealth.h"

namespace KIVEditor
{
    // ---- Project knowledge ----

    // ---- Blueprint graph tools ----
    void StartAutoLayout();
    void StopAutoLayout();

    // ---- Asset, data and mesh tools ----
    void RegisterWidgetGuidRepairHook();
    void UnregisterWidgetGuidRepairHook();

    // ---- Play-in-editor control tools ----
    void ShutdownPieTools();

    // ---- C++ agent ----
    void StartCppAgent();
    void StopCppAgent();

    // ---- Content generation ----
    void StartGenerationJobs();
    void StopGenerationJobs();

    // ---- AI 3D creator panel ----
    void RegisterAI3DCreator();
    void UnregisterAI3DCreator();

    // ---- AI player and net test ----
    void StartNetTests();
    void StopNetTests();
    void StartAIPlayer();
    void StopAIPlayer();

    // ---- Plans and profiling tools ----
    void StartHeadlessInstances();
    void ShutdownProductionTools();

    // ---- Editor process tools ----
    void StartupTestRunner();
    void ShutdownTestRunner();
    void StartUpdater();
    void StopUpdater();
    void SetInterruptedTaskNote(const FString& RunId);
    void OnStartupAfterCrashRestart();
    void WriteNoRestartMarker();
    // True when the plug-in is older than the minimum version of the last update manifest.
    bool IsBelowMinimumVersion();
    // Starts the crash watchdog, or tells a running one not to restart the editor.
    void SetCrashRestartEnabled(bool bEnabled);

    // ---- Knowledge panels ----
    void RegisterMemoryPanel();
    void UnregisterMemoryPanel();
    void RegisterProjectMapPanel();
    void UnregisterProjectMapPanel();
}

namespace KIVSubAgents
{
    void Startup();
    void Shutdown();
}
