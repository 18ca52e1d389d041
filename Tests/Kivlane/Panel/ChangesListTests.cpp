// The changes list of a conversation over real checkpoint runs of a throw-away project: which files it
// lists after the user kept some, what keep-all and undo-all do to the files and the conversation, and
// the bar's bound texts, buttons and checkpoint switch.
#include "PanelTestFixture.h"

#include "Context/KIVCheckpoint.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Text/Str.h"
#include "Core/Time/DateTime.h"
#include "Panel/KIVChatTab.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"

#include <algorithm>

namespace
{
    // Fixture that seeds a throw-away project with three files. It gives each test helpers to
    // write files with rising stamps, run agent turns that record real checkpoints, and find
    // listed changes and bar buttons by path, tooltip or shown text.
    class FChangesListTest : public FKIVPanelTest
    {
    protected:
        void SetUp() override
        {
            FKIVPanelTest::SetUp();
            // These three seeded texts are what every later checkpoint copies as the before state.
            // Going through Put gives each of them its own stamp from NextTime as well.
            Put("Content/Maps/Arena.umap", "arena");
            Put("Config/DefaultEngine.ini", "[A]\nx=1");
            Put("Source/TestGame/TestGame.cpp", "int main() {}");
        }

        // Every write gets a later modification time, so it changes the file's stamp.
        void Put(const FString& Relative, const FString& Text)
        {
            // MakeDirectory with the tree flag creates every missing parent, so nested relative
            // paths such as Source/TestGame/New.h can be written into a fresh project.
            const FString Path = ProjectDir + "/" + Relative;
            IFileManager::Get().MakeDirectory(FPaths::GetPath(Path), true);
            // ASSERT_TRUE inside a void helper leaves only Put, not the calling test, so a failed
            // write is reported and the test goes on.
            ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, Path));
            // NextTime starts at 2026-01-01 00:00:00. The first Put stamps 00:00:01 and the second
            // 00:00:02, so two writes within the same real second still get different stamps.
            NextTime = NextTime + FTimespan::FromSeconds(1.0);
            IFileManager::Get().SetTimeStamp(Path, NextTime);
        }

        // The load's result is ignored, so a missing or unreadable file reads as an empty text
        // rather than failing the test here.
        FString Read(const FString& Relative) const
        {
            FString Text;
            FFileHelper::LoadFileToString(Text, ProjectDir + "/" + Relative);
            return Text;
        }

        // One agent turn of the panel's active conversation: checkpoint, the edits, after-inventory.
        void RunAgentTurn(SKIVPanel& Panel, const TFunction<void()>& Edits)
        {
            // Runs are named run-0, run-1 and so on in call order. Tests address run-0 and run-1
            // directly, so the order of RunAgentTurn calls decides which directory each name
            // means.
            const FString RunId = "run-" + std::to_string(RunCount++);
            const FString RunDir = ProjectDir + "/.kivlane/runs/" + RunId;
            IFileManager::Get().MakeDirectory(RunDir, true);
            FString Reason;
            // The checkpoint is taken before Edits runs and the after-inventory is written after
            // it, so the difference between the two is exactly what the lambda wrote.
            ASSERT_TRUE(KIVEditor::CreateCheckpoint(RunDir, Reason));
            Edits();
            KIVEditor::WriteCheckpointAfterInventory(RunDir);
            // The turn is only appended to the conversation. Nothing here refreshes the panel, so
            // each test calls RefreshChanges itself or clicks a control that does.
            FKIVConversationTurn Turn;
            Turn.mode = "Agent";
            Turn.run = RunId;
            Panel.ActiveTab->Conversation.turns.push_back(Turn);
        }

        // Sorted: which files are listed matters here, not the collection's order.
        static TArray<FString> ListedPaths(const SKIVPanel& Panel)
        {
            TArray<FString> Paths;
            for (const FKIVCheckpointChange& Change : Panel.ListedChanges)
            {
                Paths.push_back(Change.Path);
            }
            std::sort(Paths.begin(), Paths.end());
            return Paths;
        }

        // On a miss this records a non-fatal failure and returns a default change, so the test
        // keeps running and fails on its later checks.
        static FKIVCheckpointChange Listed(const SKIVPanel& Panel, const FString& Path)
        {
            for (const FKIVCheckpointChange& Change : Panel.ListedChanges)
            {
                if (Change.Path == Path)
                {
                    return Change;
                }
            }
            ADD_FAILURE() << Path << " is not listed";
            return FKIVCheckpointChange();
        }

        // Matches the tooltip exactly. On a miss the failure is recorded and the first button is
        // returned only so the reference has something to bind to.
        static SButton& ButtonWithTip(const TSharedRef<SWidget>& Root, const FString& ToolTip)
        {
            for (const TSharedRef<SWidget>& Widget : FindWidgets(Root, "SButton"))
            {
                if (Widget->GetToolTipText().ToString() == ToolTip)
                {
                    return static_cast<SButton&>(*Widget);
                }
            }
            ADD_FAILURE() << "no button " << ToolTip;
            return static_cast<SButton&>(*FindWidgets(Root, "SButton").at(0));
        }

        // A button matches when any text shown anywhere under it equals Text exactly, as gathered
        // by the fixture's ShownTexts.
        static SButton& ButtonWithText(const TSharedRef<SWidget>& Root, const FString& Text)
        {
            for (const TSharedRef<SWidget>& Widget : FindWidgets(Root, "SButton"))
            {
                if (HasText(ShownTexts(Widget), Text))
                {
                    return static_cast<SButton&>(*Widget);
                }
            }
            ADD_FAILURE() << "no button " << Text;
            return static_cast<SButton&>(*FindWidgets(Root, "SButton").at(0));
        }

        static bool HasText(const TArray<FString>& Texts, const FString& Text)
        {
            return std::find(Texts.begin(), Texts.end(), Text) != Texts.end();
        }

        // A fixed start date makes every stamp the same on each run of the suite.
        FDateTime NextTime = FDateTime(2026, 1, 1);
        int32 RunCount = 0;
    };

    // After the agent turn edits two files, an ask turn with a run id that has no directory is
    // added. The list still shows exactly the two agent edits, so that turn adds nothing and does
    // not break the refresh.
    TEST_F(FChangesListTest, KeptChangeStaysHiddenUntilALaterTaskChangesTheFileAgain)
    {
        const TSharedRef<SKIVPanel> Panel = MakePanel();
        RunAgentTurn(*Panel, [this] {
            Put("Config/DefaultEngine.ini", "[A]\nx=2");
            Put("Source/TestGame/TestGame.cpp", "int main() { return 1; }");
        });
        FKIVConversationTurn AskTurn;
        AskTurn.mode = "ask";
        AskTurn.run = "not-an-edit-run";
        Panel->ActiveTab->Conversation.turns.push_back(AskTurn);
        Panel->RefreshChanges();
        ASSERT_EQ(ListedPaths(*Panel), (TArray<FString>{"Config/DefaultEngine.ini", "Source/TestGame/TestGame.cpp"}));
        ASSERT_TRUE(Panel->ChangesListBox);
        // Each listed change gets one row in the box.
        EXPECT_EQ(Panel->ChangesListBox->NumSlots(), 2);

        const FKIVCheckpointChange Config = Listed(*Panel, "Config/DefaultEngine.ini");
        // KeepChange records the path with the change's AfterStamp and drops it from the list
        // without an explicit refresh, and it leaves the file's text alone.
        Panel->KeepChange(Config);
        EXPECT_EQ(ListedPaths(*Panel), TArray<FString>{"Source/TestGame/TestGame.cpp"});
        EXPECT_EQ(Panel->ActiveTab->Conversation.decisions.at("Config/DefaultEngine.ini"), Config.AfterStamp);
        EXPECT_EQ(Read("Config/DefaultEngine.ini"), "[A]\nx=2") << "keeping leaves the file as the task left it";

        // The new run gives the file a newer after stamp than the recorded decision, so it is
        // listed again. TestGame.cpp is still listed from run-0 because it was never kept.
        RunAgentTurn(*Panel, [this] { Put("Config/DefaultEngine.ini", "[A]\nx=3"); });
        Panel->RefreshChanges();
        EXPECT_EQ(ListedPaths(*Panel), (TArray<FString>{"Config/DefaultEngine.ini", "Source/TestGame/TestGame.cpp"}));
    }

    // Finished runs are read once and kept; an inventory written long ago that is then rewritten, a newer
    // run and a run whose after-inventory is gone again must all show on the very next refresh.
    TEST_F(FChangesListTest, ARewrittenAddedOrRemovedInventoryShowsOnTheNextRefresh)
    {
        const TSharedRef<SKIVPanel> Panel = MakePanel();
        // Each call advances the time once per file. For run-0 the first call stamps 2025-01-01
        // 00:00:01 and 00:00:02, and the second call stamps 00:00:03 and 00:00:04, so a rewritten
        // inventory never gets its old stamp back.
        FDateTime InventoryTime(2025, 1, 1);
        // Dates the run's inventories long before now, each time to a new moment, so they count as settled.
        const auto AgeInventories = [&](const FString& RunId) {
            for (const char* Name : {"/before.json", "/after.json"})
            {
                InventoryTime = InventoryTime + FTimespan::FromSeconds(1.0);
                IFileManager::Get().SetTimeStamp(ProjectDir + "/.kivlane/runs/" + RunId + Name, InventoryTime);
            }
        };
        RunAgentTurn(*Panel, [this] { Put("Config/DefaultEngine.ini", "[A]\nx=2"); });
        AgeInventories("run-0");
        // The second refresh works from whatever the first one kept, and the list must come out
        // the same.
        Panel->RefreshChanges();
        Panel->RefreshChanges();
        ASSERT_EQ(ListedPaths(*Panel), TArray<FString>{"Config/DefaultEngine.ini"});

        // The same run's after-inventory written again, of the same size, with another file changed.
        Put("Source/TestGame/TestGame.cpp", "int main() {2}");
        const FString RunDir = ProjectDir + "/.kivlane/runs/run-0";
        // The size is checked unchanged, so the panel can only notice the rewrite through the new
        // stamp set by AgeInventories and the changed content, not through the size.
        const int64 OldSize = IFileManager::Get().FileSize(RunDir + "/after.json");
        KIVEditor::WriteCheckpointAfterInventory(RunDir);
        EXPECT_EQ(IFileManager::Get().FileSize(RunDir + "/after.json"), OldSize);
        AgeInventories("run-0");
        Panel->RefreshChanges();
        EXPECT_EQ(ListedPaths(*Panel), (TArray<FString>{"Config/DefaultEngine.ini", "Source/TestGame/TestGame.cpp"}));

        // run-1's checkpoint is taken after TestGame.cpp was rewritten, so this run lists only the
        // file it creates.
        RunAgentTurn(*Panel, [this] { Put("Source/TestGame/New.h", "#pragma once"); });
        AgeInventories("run-1");
        Panel->RefreshChanges();
        EXPECT_EQ(ListedPaths(*Panel), (TArray<FString>{"Config/DefaultEngine.ini", "Source/TestGame/New.h",
                                                        "Source/TestGame/TestGame.cpp"}));

        // Without run-0's after-inventory, both Config and TestGame.cpp drop out. They came only
        // from run-0, so New.h from run-1 is all that remains.
        ASSERT_TRUE(IFileManager::Get().Delete(RunDir + "/after.json"));
        Panel->RefreshChanges();
        EXPECT_EQ(ListedPaths(*Panel), TArray<FString>{"Source/TestGame/New.h"});
        // The box shrinks along with the list.
        EXPECT_EQ(Panel->ChangesListBox->NumSlots(), 1);
    }

    // Rows are kept from one refresh to the next while nothing they show changed; a change of any of it
    // must show on the very next refresh all the same.
    TEST_F(FChangesListTest, AKeptRowIsBuiltAgainWhenAnythingItShowsChanges)
    {
        const TSharedRef<SKIVPanel> Panel = MakePanel();
        RunAgentTurn(*Panel, [this] {
            Put("Config/DefaultEngine.ini", "[A]\nx=2");
            Put("Source/TestGame/TestGame.cpp", "changed");
        });
        const FString Cpp = "Source/TestGame/TestGame.cpp";
        // Looks a row up by its tooltip, which is the path, and gives -1 when there is none. It is
        // called again after each refresh because the row can move when a row above it goes.
        const auto RowIndex = [&Panel, &Cpp] {
            for (int32 Index = 0; Index < Panel->ChangesListBox->NumSlots(); ++Index)
            {
                if (Panel->ChangesListBox->GetSlot(Index).GetWidget()->GetToolTipText().ToString() == Cpp)
                {
                    return Index;
                }
            }
            return -1;
        };
        Panel->RefreshChanges();
        ASSERT_GE(RowIndex(), 0);
        const TSharedRef<SWidget> Built = Panel->ChangesListBox->GetSlot(RowIndex()).GetWidget();
        Panel->RefreshChanges();
        // The same widget instance must still be in the slot, not merely an equal-looking one.
        EXPECT_EQ(Panel->ChangesListBox->GetSlot(RowIndex()).GetWidget(), Built) << "an unchanged row is kept";

        // This is run-0's saved copy of the file. Deleting it later makes undoing the row
        // impossible.
        const FString Copy = ProjectDir + "/.kivlane/runs/run-0/checkpoint/" + Cpp;
        struct FStep
        {
            const char* What;
            TFunction<void()> Do;
            FString Detail;
            FString UndoTip;
            bool bUndoEnabled;
        };
        // The steps run in order and build on each other. Busy toggles the undo button. "copy
        // gone" switches back to English and removes the copy. Every later step keeps it gone, so
        // the missing-copy tooltip and the disabled undo stay.
        const FStep Steps[] = {
            {"busy", [&] { Panel->bBusy = true; }, " \u00b7 changed \u00b7 " + Cpp, "Undo: put it back as before the AI", false},
            {"idle", [&] { Panel->bBusy = false; }, " \u00b7 changed \u00b7 " + Cpp, "Undo: put it back as before the AI", true},
            {"Italian", [] { KIVEditor::SetUiLanguageOverride("it"); }, " \u00b7 modificato \u00b7 " + Cpp,
             "Annulla: rimettilo com'era prima dell'AI", true},
            {"copy gone",
             [&] {
                 KIVEditor::SetUiLanguageOverride("en");
                 IFileManager::Get().Delete(Copy);
             },
             " \u00b7 changed \u00b7 " + Cpp, "The checkpoint copy of this file is missing.", false},
            {"file gone", [&] { IFileManager::Get().Delete(ProjectDir + "/" + Cpp); }, " \u00b7 deleted \u00b7 " + Cpp,
             "The checkpoint copy of this file is missing.", false},
            {"row above kept", [&] { Panel->KeepChange(Listed(*Panel, "Config/DefaultEngine.ini")); },
             " \u00b7 deleted \u00b7 " + Cpp, "The checkpoint copy of this file is missing.", false},
        };
        // Each step checks the detail text, which undo button is present, whether it is enabled,
        // and the striping. The stripe depends on the row's current index, so a row that moves
        // after the one above is kept must switch between Row and RowAlt.
        for (const FStep& Step : Steps)
        {
            Step.Do();
            Panel->RefreshChanges();
            const int32 Index = RowIndex();
            ASSERT_GE(Index, 0) << Step.What;
            const TSharedRef<SWidget> Row = Panel->ChangesListBox->GetSlot(Index).GetWidget();
            EXPECT_TRUE(HasText(ShownTexts(Row), Step.Detail)) << Step.What;
            const TSharedPtr<SButton> Undo = ButtonShowing(Row, Step.UndoTip);
            ASSERT_TRUE(Undo) << Step.What;
            EXPECT_EQ(Undo->IsEnabled(), Step.bUndoEnabled) << Step.What;
            EXPECT_EQ(static_cast<SBorder&>(*Row).GetBorderImage(), KIVEditor::SpaceBrush(Index % 2 == 0 ? "Row" : "RowAlt"))
                << Step.What;
        }
        // Only the cpp row is left. It stays listed even though both its checkpoint copy and the
        // file itself are gone.
        EXPECT_EQ(Panel->ChangesListBox->NumSlots(), 1);
    }

    TEST_F(FChangesListTest, DecisionsMatchPathAndStampInAnyCase)
    {
        const TSharedRef<SKIVPanel> Panel = MakePanel();
        RunAgentTurn(*Panel, [this] { Put("Config/DefaultEngine.ini", "[A]\nx=2"); });
        Panel->RefreshChanges();
        ASSERT_EQ(Panel->ListedChanges.size(), 1u);
        const FString Stamp = Panel->ListedChanges[0].AfterStamp;

        struct FCase
        {
            const char* Path;
            FString Stamp;
            bool bListed;
        };
        // The outcomes show that a decision hides a change when both path and stamp match ignoring
        // case. An extra character on the stamp or a different path leaves the change listed.
        const FCase Cases[] = {
            {"config/defaultengine.ini", Str::ToUpper(Stamp), false},
            {"CONFIG/DefaultEngine.ini", Stamp, false},
            {"Config/DefaultEngine.ini", Stamp + "0", true},
            {"Config/Other.ini", Stamp, true},
        };
        for (const FCase& Case : Cases)
        {
            // The decisions are replaced wholesale for each case, so cases do not pile up.
            Panel->ActiveTab->Conversation.decisions = {{Case.Path, Case.Stamp}};
            Panel->RefreshChanges();
            EXPECT_EQ(Panel->ListedChanges.size(), Case.bListed ? 1u : 0u) << Case.Path << " " << Case.Stamp;
        }
    }

    TEST_F(FChangesListTest, WithoutAnActiveTabOnlyExtraRunsAreReadAndNothingIsKept)
    {
        const TSharedRef<SKIVPanel> Panel = MakePanel();
        RunAgentTurn(*Panel, [this] { Put("Config/DefaultEngine.ini", "[A]\nx=2"); });
        Panel->ActiveTab->Conversation.decisions = {{"Config/DefaultEngine.ini", "anything"}};
        const TSharedPtr<FKIVChatTab> Tab = Panel->ActiveTab;
        // Without an active tab the conversation's runs are not read at all, so run-0's change is
        // not listed.
        Panel->ActiveTab = nullptr;
        Panel->RefreshChanges();
        EXPECT_TRUE(Panel->ListedChanges.empty());

        // ExtraRunDirs names run directories to read even without a tab. run-0's single change
        // then shows.
        Panel->ExtraRunDirs = {ProjectDir + "/.kivlane/runs/run-0"};
        Panel->RefreshChanges();
        ASSERT_EQ(Panel->ListedChanges.size(), 1u);
        // With no conversation there is nowhere to record decisions, so KeepAllChanges leaves the
        // list as it was.
        Panel->KeepAllChanges();
        EXPECT_EQ(Panel->ListedChanges.size(), 1u) << "keeping needs a conversation";
        // Puts the detached tab back as it was before the test changed it.
        Panel->ActiveTab = Tab;
    }

    TEST_F(FChangesListTest, AcceptAllRecordsEveryListedChange)
    {
        const TSharedRef<SKIVPanel> Panel = MakePanel();
        RunAgentTurn(*Panel, [this] {
            Put("Config/DefaultEngine.ini", "[A]\nx=2");
            Put("Source/TestGame/TestGame.cpp", "changed");
            Put("Source/TestGame/New.h", "#pragma once");
        });
        Panel->RefreshChanges();
        ASSERT_EQ(Panel->ListedChanges.size(), 3u);
        const TArray<FKIVCheckpointChange> Before = Panel->ListedChanges;
        // Keeping everything records one decision per listed change, with that change's
        // AfterStamp, and empties the list. The new file New.h stays on disk.
        Panel->KeepAllChanges();
        EXPECT_TRUE(Panel->ListedChanges.empty());
        ASSERT_EQ(Panel->ActiveTab->Conversation.decisions.size(), 3u);
        for (const FKIVCheckpointChange& Change : Before)
        {
            EXPECT_EQ(Panel->ActiveTab->Conversation.decisions.at(Change.Path), Change.AfterStamp);
        }
        EXPECT_EQ(Read("Source/TestGame/New.h"), "#pragma once");
    }

    TEST_F(FChangesListTest, RejectAllPutsBackWhatItMayAndReportsTheRest)
    {
        const TSharedRef<SKIVPanel> Panel = MakePanel();
        RunAgentTurn(*Panel, [this] {
            Put("Config/DefaultEngine.ini", "[A]\nx=2");
            Put("Content/Maps/Arena.umap", "arena changed");
            Put("Source/TestGame/New.h", "#pragma once");
        });
        Panel->RefreshChanges();
        ASSERT_EQ(Panel->ListedChanges.size(), 3u);
        FString LevelReason;
        const FKIVCheckpointChange Level = Listed(*Panel, "Content/Maps/Arena.umap");
        // A map file reports that it cannot be reverted and gives a reason. That reason is reused
        // below to build the expected notice line.
        ASSERT_FALSE(Level.CanRevert(LevelReason));
        const FString LevelLine = Level.Label + ": " + LevelReason;

        // The return value counts the changes actually undone: the config is put back to its
        // seeded text and the new file is removed, while the map stays as the task left it and
        // stays listed.
        EXPECT_EQ(Panel->UndoAllChanges(false), 2);
        EXPECT_EQ(Read("Config/DefaultEngine.ini"), "[A]\nx=1");
        EXPECT_FALSE(IFileManager::Get().FileExists(ProjectDir + "/Source/TestGame/New.h"));
        EXPECT_EQ(Read("Content/Maps/Arena.umap"), "arena changed");
        EXPECT_EQ(ListedPaths(*Panel), TArray<FString>{"Content/Maps/Arena.umap"});
        // The transcript notice gives undone and total counts, then one "label: reason" line for
        // each change that could not be undone.
        EXPECT_TRUE(HasText(ShownTexts(Panel->ActiveTab->TranscriptList), "Undid 2 of 3 changes.\n" + LevelLine));
    }

    TEST_F(FChangesListTest, UndoNoticeGoesToTheShownConversationWhileAnotherTabRuns)
    {
        const TSharedRef<SKIVPanel> Panel = MakePanel();
        RunAgentTurn(*Panel, [this] { Put("Source/TestGame/New.h", "#pragma once"); });
        Panel->RefreshChanges();
        ASSERT_EQ(Panel->ListedChanges.size(), 1u);
        // A second tab that owns the running task, so the notice has two possible destinations.
        const TSharedPtr<FKIVChatTab> Other = MakeShared<FKIVChatTab>();
        Other->TranscriptList = SNew(SVerticalBox);
        Panel->Task.Tab = Other;
        Panel->bBusy = true;
        const int32 ShownBefore = Panel->ActiveTab->TranscriptList->NumSlots();

        // RejectChange succeeds here while bBusy is set, even though the row's undo button is
        // disabled while busy.
        EXPECT_TRUE(Panel->RejectChange(Panel->ListedChanges[0], false));
        Panel->bBusy = false;
        EXPECT_FALSE(IFileManager::Get().FileExists(ProjectDir + "/Source/TestGame/New.h"));
        EXPECT_TRUE(Panel->ListedChanges.empty());
        EXPECT_EQ(Panel->Task.Tab, Other) << "the running task keeps its own transcript";
        EXPECT_EQ(Other->TranscriptList->NumSlots(), 0);
        // Exactly one notice goes to the shown tab, and none goes to the running task's tab.
        EXPECT_EQ(Panel->ActiveTab->TranscriptList->NumSlots(), ShownBefore + 1);
    }

    TEST_F(FChangesListTest, BarFollowsTheListTheRunningTaskAndTheCheckpointSetting)
    {
        const TSharedRef<SKIVPanel> Panel = MakePanel();
        // The bar is built and painted before any run exists, so its bound texts and buttons are
        // checked in the empty state.
        const TSharedRef<SWidget> View = Panel->BuildChangesView();
        ShowAndPaint(View);
        EXPECT_TRUE(HasText(ShownTexts(View), "Changes (0)"));
        EXPECT_TRUE(HasText(ShownTexts(View), "No pending changes in this conversation."));
        EXPECT_FALSE(ButtonWithText(View, "Accept all").IsEnabled());
        EXPECT_FALSE(ButtonWithText(View, "Reject all").IsEnabled());

        RunAgentTurn(*Panel, [this] {
            Put("Config/DefaultEngine.ini", "[A]\nx=2");
            Put("Source/TestGame/TestGame.cpp", "changed");
        });
        // Opening the body refreshes; closing it does not.
        ButtonWithTip(View, "Show or hide the changed files").SimulateClick();
        EXPECT_TRUE(Panel->bChangesOpen);
        EXPECT_EQ(Panel->ListedChanges.size(), 2u);
        EXPECT_EQ(Panel->ChangesListBox->NumSlots(), 2);
        EXPECT_TRUE(HasText(ShownTexts(View), "Changes (2)"));
        EXPECT_TRUE(ButtonWithText(View, "Reject all").IsEnabled());
        Panel->bBusy = true;
        // While busy, Accept all stays enabled but Reject all is disabled, since undoing would
        // touch files the running task may be writing.
        EXPECT_TRUE(ButtonWithText(View, "Accept all").IsEnabled());
        EXPECT_FALSE(ButtonWithText(View, "Reject all").IsEnabled());
        Panel->bBusy = false;

        ButtonWithTip(View, "Checkpoints on: click to turn them off").SimulateClick();
        // Turning checkpoints off changes only the setting and the hint; the list is untouched.
        EXPECT_FALSE(Panel->Settings.bCheckpoints);
        EXPECT_EQ(Panel->ListedChanges.size(), 2u) << "turning checkpoints off keeps the listed changes";
        EXPECT_TRUE(HasText(ShownTexts(View),
                            "Checkpoints are off: turn them on to undo each change the AI makes, one by one."));
        ButtonWithTip(View, "Checkpoints off: click to turn them on").SimulateClick();
        EXPECT_TRUE(Panel->Settings.bCheckpoints);

        // Writes the config back to its seeded text with a newer stamp. The panel is closed first
        // and closing does not refresh, so the stale two-item list stays.
        Put("Config/DefaultEngine.ini", "[A]\nx=1");
        ButtonWithTip(View, "Show or hide the changed files").SimulateClick();
        EXPECT_FALSE(Panel->bChangesOpen);
        EXPECT_EQ(Panel->ListedChanges.size(), 2u);
        // After the manual refresh only TestGame.cpp is listed, so a file written back to its
        // checkpoint text drops out even though its stamp changed.
        ButtonWithTip(View, "Check the files again").SimulateClick();
        EXPECT_EQ(ListedPaths(*Panel), TArray<FString>{"Source/TestGame/TestGame.cpp"});
    }
}
