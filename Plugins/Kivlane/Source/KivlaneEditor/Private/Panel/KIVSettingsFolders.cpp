/*
 * Creates a folder with its missing parents, then opens it in the system file browser.
 */
#include "Panel/KIVSettingsFolders.h"

#include "Core/Files/FileManager.h"
#include "Process/ShellLaunch.h"

namespace KIVEditor
{
    void CreateAndExploreFolder(const FString& Folder)
    {
        IFileManager::Get().MakeDirectory(Folder, true);
        FShellLaunch::ExploreFolder(Folder);
    }
}
