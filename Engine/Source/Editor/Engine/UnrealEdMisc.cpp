#include "Editor/Engine/UnrealEdMisc.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Ticker/EngineLoop.h"

DEFINE_LOG_CATEGORY_STATIC(LogUnrealEdMisc, Log, All);

FUnrealEdMisc& FUnrealEdMisc::Get()
{
    static FUnrealEdMisc Instance;
    return Instance;
}

void FUnrealEdMisc::RestartEditor(bool)
{
    UE_LOG(LogUnrealEdMisc, Display, "Restarting the editor.");
    bRestartRequested = true;
    FEngineLoop::Get().RequestQuit();
}

void FUnrealEdMisc::ClearRestartRequest()
{
    bRestartRequested = false;
    FEngineLoop::Get().ClearQuit();
}
