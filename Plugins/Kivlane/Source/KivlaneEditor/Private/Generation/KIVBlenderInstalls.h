#pragma once
// The Blender programs found on this computer and the project's link to one of them (blender.json).
#include "Core/CoreTypes.h"

// One Blender found on the computer.
struct FKIVBlenderInstall
{
    FString Exe;
    // Empty when the program was not asked.
    FString Version;
    FString ConfigDir;
    bool bAtLeast42 = false;
    bool bHasBridgeAddon = false;
};

namespace KIVEditor
{
    // The "blender" program on PATH; none when it is not installed.
    TArray<FKIVBlenderInstall> FindBlenderInstalls();
    // Forgets the project's linked Blender: the runner reads blender.json for every run, so without it
    // no agent is wired to Blender any more.
    bool UnlinkBlenderBridge(FString& OutError);
}
