#pragma once
// What the settings and update pages read in subsystems not built yet: the self-update,
// the C++ agent, the test runner and the Blender bridge installer. Each answers as a build without that
// subsystem would (no update known, no C++ status, no test run, nothing installed) and
// moves to its subsystem's folder when that subsystem is built.
#include "Core/CoreTypes.h"

class FJsonObject;
struct FKIVBlenderInstall;

namespace KIVEditor
{
    // ---- Editor process tools: self-update and test runs ----
    // 0 no update running, 1 checking, 2 downloading, 3 installed (restart pending), 4 failed,
    // 5 available but this installation cannot update itself.
    int32 UpdateState();
    FString UpdateStatusText();
    // The version of the last update manifest; empty when none is known.
    FString LatestVersionText();
    FString RequiredMinimumVersion();
    void StartUpdateCheck();
    // Restarts the editor without a prompt.
    void RestartEditor();
    // The newest test-run records first, at most MaxCount.
    TArray<TSharedPtr<FJsonObject>> ListRecentTestRuns(int32 MaxCount);

    // ---- C++ agent ----
    // Null when the project's modules cannot be read.
    TSharedPtr<FJsonObject> GetCppAgentStatus();
    // Ids of the change proposals, the decided ones left out when asked.
    TArray<FString> ListCppChanges(bool bPendingOnly);
    void OpenCppChangeReview(const FString& ProposalId);
    void ResetCppFailures(const FString& ProjectDir);

    // ---- Content generation: the Blender bridge ----
    // Done runs once, on the game thread.
    void InstallBlenderBridge(const FKIVBlenderInstall& Install, TFunction<void(bool bOk, const FString& Message)> Done);
}
