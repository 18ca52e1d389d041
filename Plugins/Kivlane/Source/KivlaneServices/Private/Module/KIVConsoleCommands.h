#pragma once
// The services module's console commands: list, refresh and try the registry tools, and re-run the
// plug-in's Python start-up file so the skill packs are registered again. The objects register while
// the library loads (so they exist in commandlets too). Game thread.
#include "Core/CoreTypes.h"
#include "Core/ToolMetadata.h"

class FOutputDevice;

namespace KIV
{
    void HandleListToolsCommand();
    void HandleRefreshToolsCommand();
    void HandleReloadSkillsCommand();
    void HandleTestToolCommand(const TArray<FString>& Args, FOutputDevice& Ar);
    // "Name=Value" arguments after the tool name; an argument without "=" is skipped.
    FToolParameterMap ParseTestToolParameters(const TArray<FString>& Args);
}
