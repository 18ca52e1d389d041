#pragma once
// What the settings and update pages read in subsystems not built yet: the self-update, live content,
// the C++ agent, the test runner and the Blender bridge installer. Each answers as a build without that
// subsystem would (no update known, no live content, no C++ status, no test run, nothing installed) and
// moves to its subsystem's folder when that subsystem is built.
#include "Core/CoreTypes.h"

#include <map>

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

    // ---- Project knowledge: live content ----
    bool HasLiveContent();
    FString LiveContentVersion();
    std::map<FString, FString> LiveGuides();
    std::map<FString, FString> LiveSkills();
    // Completion runs on the game thread when a request was sent and answered; never when none was sent.
    void RefreshLiveContent(TFunction<void()> Completion);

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
