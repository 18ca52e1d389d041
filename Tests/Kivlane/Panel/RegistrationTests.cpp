// The panel's registration and its removal at shut-down, in repeated cycles.
#include "PanelTestFixture.h"

#include "Core/Console/ConsoleManager.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Logging/StringOutputDevice.h"
#include "UI/Framework/ToolMenus/ToolMenus.h"
#include "UI/Styling/SlateStyleRegistry.h"

namespace
{
    // Counts the entries named after the panel tab in the "PluginTools" section of the play
    // toolbar. It returns 0 when either the menu or the section is missing, so a count of 1 after
    // registration and 0 after removal rules out both duplicates and leftovers.
    int32 ToolbarEntries()
    {
        UToolMenu* Menu = UToolMenus::Get()->FindMenu("LevelEditor.LevelEditorToolBar.PlayToolBar");
        // The section lookup is skipped when the menu itself is absent, so a missing menu and a
        // missing section both lead to the zero return.
        FToolMenuSection* Section = Menu ? Menu->FindSection("PluginTools") : nullptr;
        if (Section == nullptr)
        {
            return 0;
        }
        return static_cast<int32>(std::count_if(Section->Blocks.begin(), Section->Blocks.end(),
                                                [](const FToolMenuEntry& Entry) { return Entry.Name == KIVEditor::PanelTabName; }));
    }

    // Counts the live tabs whose layout identifier is the panel tab name, so the tests can tell
    // one open panel from a duplicate or from none.
    int32 LivePanelTabs()
    {
        const auto& Tabs = FGlobalTabmanager::Get()->GetLiveTabs();
        return static_cast<int32>(std::count_if(Tabs.begin(), Tabs.end(), [](const TSharedRef<SDockTab>& Tab) {
            return Tab->GetLayoutIdentifier() == KIVEditor::PanelTabName;
        }));
    }

    // Sends the line to the console as typed user input and returns whether the console handled
    // it; any printed output is gathered in a local device and dropped.
    bool RunConsole(const char* Line)
    {
        FStringOutputDevice Output;
        return IConsoleManager::Get().ProcessUserConsoleInput(Line, Output, nullptr);
    }
}

// Register and unregister run twice, so any state left by the first cycle shows up as a failure in
// the second: the console command, the tab spawner, the toolbar button or the style set.
TEST_F(FKIVPanelTest, RegisterAndUnregisterTwiceLeaveNoResidue)
{
    for (int32 Cycle = 0; Cycle < 2; ++Cycle)
    {
        KIVEditor::RegisterPanel();
        EXPECT_NE(IConsoleManager::Get().FindConsoleObject("KIV.OpenWorkSpace"), nullptr);
        EXPECT_TRUE(FGlobalTabmanager::Get()->HasTabSpawner(KIVEditor::PanelTabName));
        EXPECT_EQ(FGlobalTabmanager::Get()->FindTabSpawner(KIVEditor::PanelTabName)->GetDisplayName().ToString(), "Kivlane");
        // A second registration must not add a second button; the streamed cycle number tells
        // which pass failed.
        EXPECT_EQ(ToolbarEntries(), 1) << "cycle " << Cycle;
        EXPECT_NE(FSlateStyleRegistry::FindSlateStyle(KIVEditor::SpaceStyleName), nullptr);

        KIVEditor::UnregisterPanel();
        EXPECT_EQ(IConsoleManager::Get().FindConsoleObject("KIV.OpenWorkSpace"), nullptr);
        EXPECT_FALSE(FGlobalTabmanager::Get()->HasTabSpawner(KIVEditor::PanelTabName));
        // With the spawner gone, invoking the tab must give no tab at all.
        EXPECT_EQ(FGlobalTabmanager::Get()->TryInvokeTab(FTabId(KIVEditor::PanelTabName)), nullptr);
        EXPECT_EQ(ToolbarEntries(), 0);
        EXPECT_EQ(FSlateStyleRegistry::FindSlateStyle(KIVEditor::SpaceStyleName), nullptr);
        // The module's own style pointer must be cleared as well as the registry entry.
        EXPECT_EQ(KIVEditor::GetSpaceStyle(), nullptr);
    }
    // A further unregistration after the loop, with nothing registered, must also pass without
    // error.
    KIVEditor::UnregisterPanel();
}

TEST_F(FKIVPanelTest, TheCommandAndTheButtonOpenOneTab)
{
    KIVEditor::RegisterPanel();
    // This is asserted rather than expected, because every later check needs the tab that this
    // command opens.
    ASSERT_TRUE(RunConsole("KIV.OpenWorkSpace"));
    ASSERT_EQ(LivePanelTabs(), 1);
    const TSharedPtr<SDockTab> Tab = FGlobalTabmanager::Get()->FindExistingLiveTab(FTabId(KIVEditor::PanelTabName));
    EXPECT_EQ(Tab->GetTabLabel().ToString(), "Kivlane");
    EXPECT_EQ(Tab->GetContent()->GetTypeAsString(), "SKIVPanel");

    // Running the command again while the tab is open must not open a second one; the tab count is
    // checked once more after the button.
    RunConsole("KIV.OpenWorkSpace");
    UToolMenu* Menu = UToolMenus::Get()->FindMenu("LevelEditor.LevelEditorToolBar.PlayToolBar");
    const FToolMenuEntry* Button = Menu->FindSection("PluginTools")->FindEntry(KIVEditor::PanelTabName);
    ASSERT_NE(Button, nullptr);
    EXPECT_EQ(Button->Label.Get().ToString(), "Kivlane");
    EXPECT_EQ(Button->ToolTip.Get().ToString(), "Open Kivlane");
    // The button's action opens the same tab: the count stays 1 and the existing tab becomes the
    // active one.
    Button->Action.Execute();
    EXPECT_EQ(LivePanelTabs(), 1);
    EXPECT_EQ(FGlobalTabmanager::Get()->GetActiveTab(), Tab);
}

TEST_F(FKIVPanelTest, APanelOpenAcrossUnregistrationStillPaints)
{
    KIVEditor::RegisterPanel();
    RunConsole("KIV.OpenWorkSpace");
    const TSharedPtr<SDockTab> Tab = FGlobalTabmanager::Get()->FindExistingLiveTab(FTabId(KIVEditor::PanelTabName));
    ASSERT_NE(Tab, nullptr);
    // A strong reference to the content widget keeps it alive after unregistration closes its tab.
    const TSharedRef<SWidget> Panel = Tab->GetContent();
    // A raw pointer to the current style set, kept only to compare identity after unregistration.
    const FSlateStyleSet* Set = KIVEditor::GetSpaceStyle().get();

    KIVEditor::UnregisterPanel();
    EXPECT_EQ(LivePanelTabs(), 0) << "the panel's tab closes with the module";
    // The panel holds its own reference to the style set, so the set it paints with outlives the
    // module's copy.
    EXPECT_EQ(StaticCastSharedRef<SKIVPanel>(Panel)->StyleSet.get(), Set) << "the panel keeps its set";
    ShowAndPaint(Panel);
    TArray<FColor> Pixels;
    FIntVector Size;
    // A screenshot of the panel must still succeed after its tab and module registration are gone.
    EXPECT_TRUE(FSlateApplication::Get().TakeScreenshot(Panel, Pixels, Size));

    // A new registration while the old panel lives: the panel switches appearance without harm.
    KIVEditor::RegisterPanel();
    // ApplyAppearance runs with an empty first argument and "light" while a new registration
    // exists. The panel must paint again after that registration is removed too.
    StaticCastSharedRef<SKIVPanel>(Panel)->ApplyAppearance("", "light");
    KIVEditor::UnregisterPanel();
    ShowAndPaint(Panel);
}

TEST_F(FKIVPanelTest, UnregisteringWhatWasNeverRegisteredIsHarmless)
{
    KIVEditor::UnregisterPanel();
    EXPECT_EQ(KIVEditor::GetSpaceStyle(), nullptr);
    // With the tool-menu hook's interface flag off, registration still adds the button, but
    // unregistration leaves it in place, as the check below shows.
    StandIn::Hooks::Get<FToolMenusHooks>().bUIDisabled = true;
    KIVEditor::RegisterPanel();
    KIVEditor::UnregisterPanel();
    EXPECT_EQ(ToolbarEntries(), 1) << "with the tool-menu interface off, the owner is not unregistered";
    StandIn::Hooks::Get<FToolMenusHooks>().bUIDisabled = false;
    // The leftover entry is removed through its owner directly, so later tests start with an empty
    // section.
    UToolMenus::Get()->UnregisterOwner(FToolMenuOwner(KIVEditor::PanelTabName));
}
