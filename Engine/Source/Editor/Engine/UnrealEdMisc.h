#pragma once
// The editor's restart: the editor shuts down cleanly (modules, log file) and the host starts it again
// with the same command line. The request outlives the module that made it.
#include "Core/CoreTypes.h"

#include <atomic>

class FUnrealEdMisc
{
public:
    static FUnrealEdMisc& Get();

    // Ends the frame loop and marks the restart. bWarn would ask the user first in the engine; the
    // stand-in shows no prompt.
    void RestartEditor(bool bWarn = true);
    bool IsRestartRequested() const { return bRestartRequested.load(); }
    // Tests that asked for a restart take the request back.
    void ClearRestartRequest();

private:
    std::atomic<bool> bRestartRequested{false};
};
