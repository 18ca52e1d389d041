/*
 * Registers the Kivlane panel with the editor and removes it again. RegisterPanel creates the
 * style set first, then adds a console command, a nomad tab spawner and a tool-menus startup
 * callback that puts a button on the play toolbar. The command and the button both call
 * OpenPanelTab, and the spawner builds each tab around a new SKIVPanel. UnregisterPanel closes any
 * live tab and then undoes the registrations, releasing the style last. PanelTabName serves as the
 * tab id, the toolbar entry name and the tool-menu owner, so a single owner unregistration removes
 * the button.
 */
#include "Panel/KIVPanelRegistration.h"

#include "Core/Console/ConsoleManager.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/SKIVPanel.h"
#include "UI/Framework/Docking/TabManager.h"
#include "UI/Framework/ToolMenus/ToolMenus.h"

namespace KIVEditor
{
    const FName PanelTabName("KivlaneSpace");

    namespace
    {
        constexpr const char* PlayToolBarMenu = "LevelEditor.LevelEditorToolBar.PlayToolBar";
        constexpr const char* PanelLabel = "Kivlane";

        FSlateIcon PanelIcon()
        {
            return FSlateIcon(SpaceStyleName, "KIV.Icon");
        }

        // Closes the tab only if a live one exists. When no tab is open, this does nothing.
        void ClosePanelTab()
        {
            const TSharedRef<FGlobalTabmanager>& Tabs = FGlobalTabmanager::Get();
            if (const TSharedPtr<SDockTab> Tab = Tabs->FindExistingLiveTab(FTabId(PanelTabName)))
            {
                Tabs->CloseTab(Tab);
            }
        }
    }

    bool IsPanelTabOpen()
    {
        return FGlobalTabmanager::Get()->FindExistingLiveTab(FTabId(PanelTabName)) != nullptr;
    }

    void RegisterPanel()
    {
        // The style set is created first because the spawner's icon and the toolbar button's icon
        // look it up by SpaceStyleName.
        CreateSpaceStyle();
        IConsoleManager::Get().RegisterConsoleCommand(OpenPanelCommand, "Open the Kivlane panel",
                                                      FConsoleCommandDelegate::CreateStatic(&OpenPanelTab));
        FGlobalTabmanager::Get()
            ->RegisterNomadTabSpawner(PanelTabName, FOnSpawnTab::CreateStatic(&SpawnPanelTab))
            .SetDisplayName(FText::FromString(PanelLabel))
            .SetIcon(PanelIcon());
        // ExtendPlayToolbar is not called here. Tool menus call it back when they start up, so the
        // menu it extends exists by then.
        UToolMenus::RegisterStartupCallback(FSimpleMulticastDelegate::FDelegate::CreateStatic(&ExtendPlayToolbar));
    }

    void UnregisterPanel()
    {
        ClosePanelTab();
        IConsoleManager::Get().UnregisterConsoleObject(OpenPanelCommand, false);
        // The stand-in's tool menus are part of the UI layer, always loaded: no module to ask about.
        if (UToolMenus::IsToolMenuUIEnabled() && UToolMenus::Get())
        {
            // Removes every tool-menu entry registered under the PanelTabName owner, which
            // includes the play-toolbar button added in ExtendPlayToolbar.
            UToolMenus::Get()->UnregisterOwner(FToolMenuOwner(PanelTabName));
        }
        FGlobalTabmanager::Get()->UnregisterNomadTabSpawner(PanelTabName);
        ReleaseSpaceStyle();
    }

    void ExtendPlayToolbar()
    {
        // While this scoped owner is alive, the entries added below belong to PanelTabName. That
        // is what lets UnregisterPanel remove them by owner.
        FToolMenuOwnerScoped Owner(PanelTabName);
        UToolMenu* Menu = UToolMenus::Get()->ExtendMenu(PlayToolBarMenu);
        Menu->FindOrAddSection("PluginTools")
            .AddEntry(FToolMenuEntry::InitToolBarButton(PanelTabName, FUIAction(FExecuteAction::CreateStatic(&OpenPanelTab)),
                                                        FText::FromString(PanelLabel), FText::FromString("Open Kivlane"),
                                                        PanelIcon(), EUserInterfaceActionType::Button));
    }

    void OpenPanelTab()
    {
        FGlobalTabmanager::Get()->TryInvokeTab(FTabId(PanelTabName), false);
    }

    TSharedRef<SDockTab> SpawnPanelTab(const FSpawnTabArgs&)
    {
        // Each spawned tab gets a fresh SKIVPanel as its only content.
        return SNew(SDockTab).TabRole(ETabRole::NomadTab)[SNew(SKIVPanel)];
    }
}
