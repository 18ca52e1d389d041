/*
 * Finds Blender by looking the "blender" program up on PATH, and unlinks the project from it by
 * deleting the blender.json record in the project data folder.
 */
#include "Generation/KIVBlenderInstalls.h"

#include "Bridge/KIVPaths.h"
#include "Core/Files/FileManager.h"
#include "Runner/KIVProviderExecutables.h"

namespace KIVEditor
{
    TArray<FKIVBlenderInstall> FindBlenderInstalls()
    {
        const FString Exe = FindOnPath("blender", {FString()});
        if (Exe.empty())
        {
            return {};
        }
        // Only Exe is filled in, so Version stays empty (meaning the program was not asked) and
        // both flags stay false.
        FKIVBlenderInstall Install;
        Install.Exe = Exe;
        return {Install};
    }

    bool UnlinkBlenderBridge(FString& OutError)
    {
        const FString Record = ProjectDataDir("blender.json");
        if (!IFileManager::Get().Delete(Record))
        {
            OutError = "Cannot delete " + Record;
            return false;
        }
        return true;
    }
}
