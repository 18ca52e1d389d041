#pragma once
// The folders the settings page opens for the user.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    // Creates the folder with its parents when missing, then shows it in the system's file browser.
    void CreateAndExploreFolder(const FString& Folder);
}
