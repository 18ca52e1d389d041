#pragma once
// Where the plug-in is installed and where the services module keeps its files under the project.
// Game thread; the plug-in folder, once found, is cached for the process.
#include "Core/CoreTypes.h"

class FKIVPaths
{
public:
    // The folder holding Kivlane.uplugin; empty (with a warning) when it cannot be found.
    static FString GetPluginDir();
    // The same lookup without the cache.
    static FString FindPluginDir();
    static FString GetPluginContentDir();
    static FString GetConfigDir();
    static FString GetHelpDir();
    static FString GetInstructionsDir();
    // The descriptor's VersionName; "unknown" without the plug-in or a version name.
    static FString GetPluginVersionName();

    // Saved/KIV/Screenshots, created when missing (the path is returned either way).
    static FString GetScreenshotsDir();
    // Empties the screenshots folder when it exists; creates nothing otherwise.
    static void ClearScreenshotsDir();
    // Saved/KIV/Signals, created when missing; empty when it cannot be created.
    static FString GetSignalsDir();
    // Saved/KIV/Signals, not created.
    static FString GetSignalsPath();

private:
    static FString CachedPluginDir;
};
