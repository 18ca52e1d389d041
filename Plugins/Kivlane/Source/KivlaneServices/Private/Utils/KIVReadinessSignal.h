#pragma once
// editor-<pid>-true.json in the signals folder: written once the services module has registered its
// toolsets and registry tools, re-written when a map opens, removed when the editor begins to exit.
// Outside tools read it to learn, without talking to the editor, that this process is ready and
// whether its MCP server really listens. Game thread (GetSessionStartUtc: any thread).
#include "Core/CoreTypes.h"

struct FDateTime;

class FKIVReadinessSignal
{
public:
    static FString GetSignalPathForPid(uint32 Pid);
    static FString GetSignalPath();
    // The readiness document; pluginVersion and environment are gathered here, the rest is given.
    static FString BuildSignalJson(uint32 Pid, const FDateTime& SessionStartUtc, const FDateTime& CreatedUtc,
                                   const FString& CurrentMap, uint32 McpPort, bool bMcpListening);
    // The package of the editor world, or empty.
    static FString GetCurrentMapPackageName();
    // Now minus the time since the engine started.
    static FDateTime GetSessionStartUtc();
    static bool Publish();
    static void Remove();
};
