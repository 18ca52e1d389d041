#pragma once
// What the editor needs to open the Kivlane tab: the style set, the console command, the nomad tab
// spawner and the play-toolbar button; and their removal at shut-down.
#include "Core/CoreTypes.h"
#include "Core/Text/Name.h"

class SDockTab;
class FSpawnTabArgs;

namespace KIVEditor
{
    // The tab type, the toolbar entry's name and the tool-menu owner.
    extern const FName PanelTabName;
    inline constexpr const char* OpenPanelCommand = "KIV.OpenWorkSpace";

    void RegisterPanel();
    // Also closes an open panel tab: its widget's code goes away with the module.
    void UnregisterPanel();
    // The tool-menus start-up callback: the "Kivlane" button of the play toolbar.
    void ExtendPlayToolbar();
    // The editor shows a live Kivlane tab.
    bool IsPanelTabOpen();
    // Spawns the one panel tab, or brings it to the front.
    void OpenPanelTab();
    TSharedRef<SDockTab> SpawnPanelTab(const FSpawnTabArgs& Args);
}
