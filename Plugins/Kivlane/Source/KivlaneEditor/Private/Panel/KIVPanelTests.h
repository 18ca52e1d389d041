#pragma once
// What every panel automation test shares: its registration flags, a test panel and window, the
// delayed steps that show, capture and save a screenshot and close the window, the captures folder
// and the red-square test image. The tests reach the panel's members directly.
#include "Core/Automation/AutomationResults.h"
#include "Core/CoreTypes.h"
#include "Core/Math/Vector2D.h"

#include <utility>

class FAutomationTestBase;
class FJsonValue;
class SKIVPanel;
class UBlueprint;
class SWidget;
class SWindow;

namespace KIVPanelTests
{
    // A test that runs in the editor and belongs to the engine filter.
    inline constexpr uint32 PanelTestFlags = EAutomationTestFlags::EditorContext | EAutomationTestFlags::EngineFilter;

    inline constexpr const char* CapturesFolderName = "KIVPanelTests";
    inline constexpr const char* RedSquareFileName = "red-square.png";

    // The panel tests build windows and write their captures into the open project: without the UI
    // or a project the test is marked skipped and false is returned. Otherwise builds the style set and
    // forces the interface language ("en" or "it") until the closing step clears it.
    bool BeginPanelTest(FAutomationTestBase& Test, const FString& Language);

    // A headless panel with the default settings (checkpoints on) and the provider "claude".
    TSharedRef<SKIVPanel> CreateTestPanel();
    // Shown at once, 760 x 740.
    TSharedRef<SWindow> OpenTestWindow(const FString& Title);

    // Two delayed steps: after 0.05 s Prepare (when set), the window's content and size; after 0.7 s
    // the capture of the content, checked as "Capture <FileName>", and its save into the captures
    // folder, checked as "Save <FileName>". Screenshots run in the order queued.
    void QueueScreenshot(FAutomationTestBase& Test, const TSharedRef<SWindow>& Window,
                         const TFunction<TSharedRef<SWidget>()>& MakeContent, const FVector2D& Size,
                         const FString& FileName, const TFunction<void()>& Prepare = nullptr);
    // After 0.1 s destroys the window and gives the language back to the user's setting.
    void QueueCloseWindow(const TSharedRef<SWindow>& Window);
    // Runs Function once Delay seconds have passed since the previous step ended (0: at its first frame).
    void QueueDelayedStep(float Delay, TFunction<void()> Function);

    // One condensed JSON event line with its keys in the order given.
    FString EventLine(std::initializer_list<std::pair<const char*, TSharedPtr<FJsonValue>>> Fields);
    // Each line to the panel's run event handler, in order.
    void FeedEvents(SKIVPanel& Panel, std::initializer_list<FString> Lines);
    // Leaves the panel as the start of a real task would: a fresh task state in the active tab with the
    // turn's mode, the request bubble with its run view, timeline and answer box, busy, and the active
    // tab as the running one.
    void BeginTestTurn(SKIVPanel& Panel, const FString& Mode, const FString& Prompt);
    // A condensed "workflow" event line with one {"text", "state"} object per item under Key
    // ("phases" or "steps"), in the given order.
    FString MakeWorkflowEvent(const FString& Key, const TArray<std::pair<FString, FString>>& Items);

    // <project>/Saved/KIVPanelTests, created when missing.
    FString CapturesDir();
    // red-square.png in the captures folder: 96 x 96 white with a red 56 x 56 square at (20, 20).
    FString WriteRedSquareImage();

    // The readable-conversation checks of the laid-out panel: a compact request header above the
    // transcript, a gap before the composer, a usable clipped transcript and the whole first request kept.
    void CheckConversationLayout(FAutomationTestBase& Test, const SKIVPanel& Panel);

    // Fixture assets of the changes tests, under /Game/KIVPanelChangeTest/.
    inline constexpr const char* FixtureFolder = "/Game/KIVPanelChangeTest/";
    inline constexpr const char* FixtureBlueprintPath = "/Game/KIVPanelChangeTest/BP_KIVChangeTest.BP_KIVChangeTest";
    // A new, saved Actor Blueprint of that name, or null.
    UBlueprint* CreateTestBlueprint(const FString& Name);
    // Adds a Boolean member variable, compiles and returns whether the save succeeded.
    bool AddBoolVariableAndSave(UBlueprint* Blueprint, const FString& VariableName);
    // The fixture Blueprint BP_KIVChangeTest loads and has that member variable.
    bool HasTestVariable(const FString& VariableName);
    // Deletes every asset of the packages under the folder ("/Game/<Folder>/") that the editor holds,
    // saved or not, and the folder on disk, so a test's fixture names are free again: before a test
    // (an earlier run that ended early) and after it.
    void RemoveFixtureFolder(const FString& Folder);

    // The project changing tests check out a checkpoint, edit and delete assets and run folders: they
    // run only on a scratch copy of a project in the temporary folder with the user data folder there
    // too, never on the user's own project or settings. Otherwise the test is marked skipped.
    bool RequireScratchProject(FAutomationTestBase& Test);
}
