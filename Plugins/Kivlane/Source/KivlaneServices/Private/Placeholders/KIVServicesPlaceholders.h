#pragma once
// What the services core calls in subsystems that are not built yet: the workflow service's run
// journal, the Behavior Tree and Environment Query services, the capture and
// research services and the map blockout service. Starts and stops do nothing (there is nothing of
// that subsystem to start), and every registry tool of theirs answers that it is not available in this
// build, in its own failure form. Each moves to its subsystem's folder when that subsystem is built.
#include "Core/ToolMetadata.h"

namespace KIVWorkflow
{
    void InitializeJournal();
    void ShutdownJournal();
}

namespace KIV
{
    void ResetBehaviorTreeNodeClassCache();
    void ResetEnvQueryNodeClassCache();

    FString ExecuteCaptureImageTool(const FToolParameterMap& Params);
    FString ExecuteDeepResearchTool(const FToolParameterMap& Params);
    FString ExecuteTerrainDataTool(const FToolParameterMap& Params);
}
