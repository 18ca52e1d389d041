// The changes list end to end on real assets: a real checkpoint, a Blueprint the "AI" changes and one it
// creates, the rows the panel lists for them, the revert guard's refusals, a text diff, then putting both
// back from the list (the Blueprint's package is reloaded from the saved bytes) and keeping the change of
// a second run. It changes the project, so it runs on a scratch copy only.
#include "Bridge/KIVPaths.h"
#include "Context/KIVCheckpoint.h"
#include "Context/KIVCheckpointChange.h"
#include "Context/KIVLineDiff.h"
#include "Core/Automation/AutomationLatentCommand.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Misc/Guid.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SWindow.h"

namespace
{
    constexpr const char* ChangedName = "BP_KIVChangeTest";
    constexpr const char* CreatedName = "BP_KIVNewByAI";
    // The number of seconds the latent final step waits after the screenshots queued before it.
    constexpr float FinalStepDelay = 0.2f;

    // What the final step needs of the synchronous part.
    struct FChangesRun
    {
        TSharedPtr<SKIVPanel> Panel;
        TSharedPtr<SWindow> Window;
        // Copies of the listed rows are kept, because every refresh rebuilds ListedChanges.
        FKIVCheckpointChange ChangedRow;
        FKIVCheckpointChange CreatedRow;
        FString FirstRunDir;
        FString SecondRunDir;
    };

    // Creates a run directory under the project data whose name holds a new GUID, so it cannot
    // collide with real runs or with another test run.
    FString NewRunDir()
    {
        const FString RunDir = KIVEditor::ProjectDataDir("runs/kivtest-" + FGuid::NewGuid().ToString(EGuidFormats::Digits));
        IFileManager::Get().MakeDirectory(RunDir, true);
        return RunDir;
    }

    // Returns the first listed row whose label matches, ignoring case, or nullptr when none
    // matches.
    const FKIVCheckpointChange* FindRow(const SKIVPanel& Panel, const FString& Label)
    {
        for (const FKIVCheckpointChange& Change : Panel.ListedChanges)
        {
            if (Str::EqualsIgnoreCase(Change.Label, Label))
            {
                return &Change;
            }
        }
        return nullptr;
    }

    FString ProjectFile(const FString& Relative) { return KIVEditor::ProjectDirFull() + "/" + Relative; }

    // An unreadable file gives an empty array, so a missing file never compares equal to a file
    // that has content.
    TArray<uint8> FileBytes(const FString& Path)
    {
        TArray<uint8> Bytes;
        FFileHelper::LoadFileToArray(Bytes, Path);
        return Bytes;
    }

    // Gives copies of a revertible row three paths the guard must refuse: a level, a path that
    // leaves the project through "..", and the project file. CanRevert must return false for each.
    void CheckRevertGuard(FAutomationTestBase& Test, const FKIVCheckpointChange& Row)
    {
        struct FRefusal
        {
            const char* Path;
            const char* What;
        };
        static constexpr FRefusal Refusals[] = {
            {"Content/Maps/Arena.umap", "A level cannot be put back from the list"},
            {"Content/../../Windows/x.uasset", "Paths outside the project are refused"},
            {"KivlaneE2E.uproject", "The project file is refused"},
        };
        for (const FRefusal& Refusal : Refusals)
        {
            FKIVCheckpointChange Copy = Row;
            Copy.Path = Refusal.Path;
            FString Reason;
            Test.TestFalse(Refusal.What, Copy.CanRevert(Reason));
        }
    }

    // The second half of the test: reverts both rows through the panel, checks the results on
    // disk, then makes a second checkpointed change and keeps it.
    void PutBackAndKeep(FAutomationTestBase& Test, FChangesRun& Run)
    {
        SKIVPanel& Panel = *Run.Panel;
        Test.TestTrue("The variable is there before the revert", KIVPanelTests::HasTestVariable("KIVAddedByAI"));
        Test.TestTrue("Revert of the Blueprint", Panel.RejectChange(Run.ChangedRow, false));
        Test.TestFalse("The Blueprint is back as before the AI", KIVPanelTests::HasTestVariable("KIVAddedByAI"));
        // The checkpoint stores each file at its project-relative path under the run's checkpoint
        // folder, so the restored file must match that copy byte for byte.
        Test.TestTrue("The Blueprint file holds the checkpoint's bytes again",
                      FileBytes(ProjectFile(Run.ChangedRow.Path)) ==
                          FileBytes(Run.ChangedRow.RunDir + "/checkpoint/" + Run.ChangedRow.Path));
        Test.TestTrue("Revert of the new asset", Panel.RejectChange(Run.CreatedRow, false));
        Test.TestFalse("The new asset is gone", IFileManager::Get().FileExists(ProjectFile(Run.CreatedRow.Path)));
        // Each RejectChange refreshes, so after the second one the list must be empty.
        Test.TestEqual("Nothing left to review", int32(Panel.ListedChanges.size()), 0);

        Run.SecondRunDir = NewRunDir();
        FString Reason;
        // The checkpoint is taken, the Blueprint changed, and the after inventory written in that
        // order, so the new variable counts as a change of this run.
        KIVEditor::CreateCheckpoint(Run.SecondRunDir, Reason);
        UBlueprint* Blueprint = LoadObject<UBlueprint>(nullptr, KIVPanelTests::FixtureBlueprintPath);
        Test.TestTrue("Changed again", Blueprint && KIVPanelTests::AddBoolVariableAndSave(Blueprint, "KIVKept"));
        KIVEditor::WriteCheckpointAfterInventory(Run.SecondRunDir);

        // Both run directories are given, but the test expects only the second run's change to be
        // listed.
        Panel.ExtraRunDirs = {Run.FirstRunDir, Run.SecondRunDir};
        Panel.RefreshChanges();
        Test.TestEqual("One change to review", int32(Panel.ListedChanges.size()), 1);
        if (!Panel.ListedChanges.empty())
        {
            const FString Kept = ProjectFile(Panel.ListedChanges.front().Path);
            const TArray<uint8> Saved = FileBytes(Kept);
            // Keeping must not touch the file, so its bytes are read before the keep and compared
            // after it.
            Panel.KeepChange(Panel.ListedChanges.front());
            Test.TestTrue("Keeping leaves the file as the AI saved it", FileBytes(Kept) == Saved);
        }
        Test.TestEqual("Accepted: no row left", int32(Panel.ListedChanges.size()), 0);
        Test.TestTrue("Accepted change stays", KIVPanelTests::HasTestVariable("KIVKept"));
    }

    // Removes the fixtures and run directories, closes the window and clears the language
    // override. A run directory that was never set is skipped.
    void CleanUp(const FChangesRun& Run)
    {
        KIVPanelTests::RemoveFixtureFolder(KIVPanelTests::FixtureFolder);
        for (const FString& RunDir : {Run.FirstRunDir, Run.SecondRunDir})
        {
            if (!RunDir.empty())
            {
                IFileManager::Get().DeleteDirectory(RunDir, false, true);
            }
        }
        Run.Window->RequestDestroyWindow();
        KIVEditor::SetUiLanguageOverride(FString());
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelChangesTest, "Kivlane.Panel.Changes", KIVPanelTests::PanelTestFlags)

bool FKIVPanelChangesTest::RunTest(const FString&)
{
    // When BeginPanelTest fails, the test ends early and still reports success.
    if (!KIVPanelTests::BeginPanelTest(*this, "en"))
    {
        return true;
    }
    // The test saves and deletes real assets, so it runs only on a scratch project; this early
    // exit also resets the language override.
    if (!KIVPanelTests::RequireScratchProject(*this))
    {
        KIVEditor::SetUiLanguageOverride(FString());
        return true;
    }
    // An earlier run that ended early may have left its fixtures behind.
    KIVPanelTests::RemoveFixtureFolder(KIVPanelTests::FixtureFolder);
    UBlueprint* Blueprint = KIVPanelTests::CreateTestBlueprint(ChangedName);
    if (!TestNotNull("Test Blueprint created", Blueprint))
    {
        return false;
    }
    // The run state is shared so the latent final step can still reach the panel, the window and
    // the rows after RunTest has returned.
    const TSharedPtr<FChangesRun> Run = MakeShared<FChangesRun>();
    Run->FirstRunDir = NewRunDir();
    FString Reason;
    // The checkpoint has to come before the Blueprint is changed and the new asset is created, or
    // neither would show as a change.
    TestTrue("Checkpoint taken", KIVEditor::CreateCheckpoint(Run->FirstRunDir, Reason) && Reason.empty());
    TestTrue("Blueprint changed and saved", KIVPanelTests::AddBoolVariableAndSave(Blueprint, "KIVAddedByAI"));
    TestNotNull("New asset created", KIVPanelTests::CreateTestBlueprint(CreatedName));
    KIVEditor::WriteCheckpointAfterInventory(Run->FirstRunDir);

    Run->Panel = KIVPanelTests::CreateTestPanel();
    SKIVPanel& Panel = *Run->Panel;
    Panel.ExtraRunDirs = {Run->FirstRunDir};
    Panel.RefreshChanges();
    TestEqual("Two changes listed", int32(Panel.ListedChanges.size()), 2);
    const FKIVCheckpointChange* Changed = FindRow(Panel, ChangedName);
    const FKIVCheckpointChange* Created = FindRow(Panel, CreatedName);
    TestTrue("The Blueprint is a modified row", Changed && Changed->Kind == EKIVCheckpointChangeKind::Changed &&
                                                    Str::EqualsIgnoreCase(Changed->AssetClass, "Blueprint"));
    TestTrue("The new asset is an added row", Created && Created->Kind == EKIVCheckpointChangeKind::Added);
    // A missing row has already failed the checks above; the guard checks and the copy need a real
    // row.
    if (Changed)
    {
        FString Refusal;
        TestTrue("A Blueprint can be put back", Changed->CanRevert(Refusal));
        CheckRevertGuard(*this, *Changed);
        Run->ChangedRow = *Changed;
    }
    if (Created)
    {
        Run->CreatedRow = *Created;
    }
    const FString Diff = KIVEditor::BuildLineDiff("[A]\nx=1\ny=2\nz=3", "[A]\nx=1\ny=5\nz=3", 4000);
    // Only y differs between the two texts, so the diff must hold "-y=2" and "+y=5".
    TestTrue("Text diff shows the changed line", Str::Contains(Diff, "-y=2") && Str::Contains(Diff, "+y=5"));

    // The list is opened so the screenshots show the rows.
    Panel.bChangesOpen = true;
    const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("KIV checkpoint changes");
    Run->Window = Window;
    // The lambda holds Run, which keeps the panel alive while the screenshots are queued.
    const auto ShowPanel = [Run] { return TSharedRef<SWidget>(Run->Panel); };
    KIVPanelTests::QueueScreenshot(*this, Window, ShowPanel, FVector2D(760.0, 640.0), "22-checkpoint-list-wide.png");
    KIVPanelTests::QueueScreenshot(*this, Window, ShowPanel, FVector2D(350.0, 640.0), "23-checkpoint-list-narrow.png");
    ADD_LATENT_AUTOMATION_COMMAND(FDelayedFunctionLatentCommand(
        [this, Run] {
            // Rows missing above already failed their checks; nothing can be put back without them.
            if (!Run->ChangedRow.Path.empty() && !Run->CreatedRow.Path.empty())
            {
                PutBackAndKeep(*this, *Run);
            }
            CleanUp(*Run);
        },
        FinalStepDelay));
    // Returns at once; the checks in the latent step report through the test object when the step
    // runs.
    return true;
}
