#pragma once
// Services the agent runner calls in subsystems (and engine editor facilities) that are not built yet.
// Each answers honestly for a build without them: no graph tidy, no Blender, no
// sub-agents. Each moves to its owner's folder when that is built.
#include "Core/CoreTypes.h"
#include "Runner/KIVRunEvent.h"
// The checkpoint, the asset snapshot and the change report are built: CreateCheckpoint,
// WriteCheckpointAfterInventory, SnapshotAsset and BuildChangeReport live there.
#include "Context/KIVAssetSnapshot.h"
#include "Context/KIVChangeReport.h"
#include "Context/KIVCheckpoint.h"

class UObject;

// The Blender bridge record (blender.json in the project data folder); zeroed when missing.
struct FKIVBlenderBridgeInfo
{
    FString Exe;
    FString Module;
    FString ConfigFile;
    FString ExportDir;
    int32 Port = 0;
    FString Token;

    // A port and a token: an agent can reach the bridge.
    bool IsUsable() const { return Port > 0 && !Token.empty(); }
};

// The main run that sub-agents started now belong to.
struct FKIVMainRunContext
{
    FString RunId;
    FString RunFolder;
    FString Provider;
    FString PhaseProvider;
    FString PhaseMode;
    int32 MaxConcurrentSubAgents = 3;
};

namespace KIVEditor
{
    // Blueprint graph tools: the tidy of the graphs an agent changed.
    void PauseAutoLayout();
    void RunAutoLayoutNow(int32& OutGraphs, int32& OutBlueprints);

    // Content generation: the Blender bridge.
    FKIVBlenderBridgeInfo LoadBlenderBridgeInfo();
    bool StartBlenderWithBridge();
    bool IsBlenderBridgeRunning();

    // Engine editor state that gates edit-mode runs.
    bool IsPlaySessionActiveOrRequested();
    int32 CountUnsavedPackages();

}

namespace KIVSubAgents
{
    TArray<FKIVRunEvent> TakeRunUpdates(const FString& MainRunId);
    void StopChildRuns(const FString& MainRunId);
    void SetMainRunContext(const FKIVMainRunContext& Context);
    void ClearMainRunContext();
    FString ActiveSubAgentName();
}
