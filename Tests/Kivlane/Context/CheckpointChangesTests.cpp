/*
 * Tests collecting the files that one or more task runs changed in a project and putting each back
 * on its own. RunTask runs a lambda as a task and returns its run folder. CollectCheckpointChanges
 * merges such folders into one entry for each path, with its kind, the run folder holding the
 * copy, its current stamp, a label and a package name. A change's CanRevert gives a reason when it
 * cannot be put back. Revert restores, deletes or reloads the file and writes a message, asking in
 * a dialog before it overwrites edits made after the task.
 */
#include "CheckpointTestSupport.h"

#include "Context/KIVCheckpointChange.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Misc/Guid.h"
#include "Editor/World/Actor.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "UI/Framework/Dialogs/MessageDialog.h"

class FKivCheckpointChanges : public FCheckpointTest
{
protected:
    // Linear search by exact path; the returned pointer points into Changes and is only valid
    // while that array lives, and it is null when no entry matches.
    static const FKIVCheckpointChange* Find(const TArray<FKIVCheckpointChange>& Changes, const FString& Path)
    {
        for (const FKIVCheckpointChange& Change : Changes)
        {
            if (Change.Path == Path)
            {
                return &Change;
            }
        }
        return nullptr;
    }

    // Builds a change by hand, setting only Path, Kind and RunDir, so CanRevert can be tried on
    // paths and kinds that no run produced.
    static FKIVCheckpointChange Change(const FString& Path, EKIVCheckpointChangeKind Kind, const FString& RunDir)
    {
        FKIVCheckpointChange Made;
        Made.Path = Path;
        Made.Kind = Kind;
        Made.RunDir = RunDir;
        return Made;
    }
};

TEST_F(FKivCheckpointChanges, FilesTouchedOverSeveralRunsAreListedOnceWithTheirStateNow)
{
    // Crate exists before any run, so removing it in the second run makes it a deletion.
    Put("Content/Props/Crate.uasset", "crate");
    const FString First = RunTask([this] {
        Put("Config/DefaultEngine.ini", "[A]\nx=1\ny=5\nz=3");
        Put("Source/TestGame/New.h", "#pragma once");
        Put("Source/TestGame/TestGame.cpp", "changed");
    });
    const FString Second = RunTask([this] {
        Put("Config/DefaultEngine.ini", "[A]\nx=1\ny=6\nz=3");
        Put("Content/Scratch.txt", "temp");
        Remove("Content/Scratch.txt");
        Put("Source/TestGame/TestGame.cpp", "int main() {}");
        Remove("Content/Props/Crate.uasset");
    });
    // An empty run folder is passed as well and must add no entries.
    const FString Unfinished = Root + "/Project/.kivlane/runs/unfinished";
    IFileManager::Get().MakeDirectory(Unfinished, true);

    const TArray<FKIVCheckpointChange> Changes = KIVEditor::CollectCheckpointChanges({First, Second, Unfinished});
    TArray<FString> Paths;
    for (const FKIVCheckpointChange& Made : Changes)
    {
        Paths.push_back(Made.Path);
    }
    // Entries come in the order the runs first touched them. Scratch.txt was added and removed
    // within one run, and TestGame.cpp ends with the bytes it had before the first run, so neither
    // is listed.
    EXPECT_EQ(Paths, (TArray<FString>{"Config/DefaultEngine.ini", "Source/TestGame/New.h", "Content/Props/Crate.uasset"}))
        << "Content/Scratch.txt came and went; TestGame.cpp is back to the same bytes";
    const FKIVCheckpointChange* Ini = Find(Changes, "Config/DefaultEngine.ini");
    ASSERT_NE(Ini, nullptr);
    EXPECT_EQ(Ini->Kind, EKIVCheckpointChangeKind::Changed);
    // The copy used to put the file back comes from the first run that touched it, so reverting
    // brings back the content from before every run, here y=2.
    EXPECT_EQ(Ini->RunDir, First) << "the oldest copy";
    EXPECT_EQ(Ini->AfterStamp, KIVEditor::CurrentFileStamp(Ini->Path)) << "the newest task's stamp";
    EXPECT_EQ(Ini->Label, "DefaultEngine.ini");
    // Files outside Content get no package name; a .uasset under Content maps to /Game without its
    // extension, and its label is the asset name.
    EXPECT_EQ(Ini->PackageName, "");
    EXPECT_EQ(Find(Changes, "Source/TestGame/New.h")->Kind, EKIVCheckpointChangeKind::Added);
    const FKIVCheckpointChange* Crate = Find(Changes, "Content/Props/Crate.uasset");
    EXPECT_EQ(Crate->Kind, EKIVCheckpointChangeKind::Deleted);
    EXPECT_EQ(Crate->AfterStamp, "");
    EXPECT_EQ(Crate->PackageName, "/Game/Props/Crate");
    EXPECT_EQ(Crate->Label, "Crate");

    FString Message;
    // Revert(false, ...) asks nobody; for a config file the message adds that Unreal must restart
    // to apply it.
    ASSERT_TRUE(Ini->Revert(false, Message)) << Message;
    EXPECT_EQ(Message, "Put back as before the AI: DefaultEngine.ini (restart Unreal to apply it)");
    EXPECT_EQ(ReadFile(ProjectPath("Config/DefaultEngine.ini")), "[A]\nx=1\ny=2\nz=3");
    ASSERT_TRUE(Find(Changes, "Source/TestGame/New.h")->Revert(false, Message)) << Message;
    EXPECT_EQ(Message, "Deleted Source/TestGame/New.h");
    EXPECT_FALSE(Exists(ProjectPath("Source/TestGame/New.h")));
    ASSERT_TRUE(Crate->Revert(false, Message)) << Message;
    EXPECT_EQ(ReadFile(ProjectPath("Content/Props/Crate.uasset")), "crate");
    // Once all three are put back, the runs show no differences from the current files.
    EXPECT_TRUE(KIVEditor::CollectCheckpointChanges({First, Second}).empty());
}

TEST_F(FKivCheckpointChanges, WhatMayBePutBackOneByOne)
{
    const FString RunDir = RunTask([this] { Put("Config/DefaultGame.ini", "new"); });
    struct FCase
    {
        const char* Path;
        EKIVCheckpointChangeKind Kind;
        const char* Reason;
    };
    const char* const Folders =
        "Only files in Content, Config and Source are put back one by one. For this file use Settings > Project > "
        "Restore last checkpoint.";
    // Levels and files under __ExternalActors__ are refused with a restart hint. Paths outside
    // Content, Config and Source get the folder reason, and so do paths that climb out with "..",
    // the project file, plugin sources and absolute paths. A config file with no copy in the run
    // folder gets the missing-copy reason, and the last two may be put back.
    const FCase Cases[] = {
        {"Content/Maps/Arena.umap", EKIVCheckpointChangeKind::Changed,
         "Levels and World Partition actors cannot be reloaded safely from here. Use Settings > Project > Restore "
         "last checkpoint (Unreal restarts)."},
        {"Content/__ExternalActors__/Maps/A.uasset", EKIVCheckpointChangeKind::Added,
         "Levels and World Partition actors cannot be reloaded safely from here. Use Settings > Project > Restore "
         "last checkpoint (Unreal restarts)."},
        {"Content/../../Windows/x.uasset", EKIVCheckpointChangeKind::Changed, Folders},
        {"TestGame.uproject", EKIVCheckpointChangeKind::Changed, Folders},
        {"Plugins/Tools/Source/Tools.cpp", EKIVCheckpointChangeKind::Changed, Folders},
        {"/etc/passwd", EKIVCheckpointChangeKind::Changed, Folders},
        {"Config/Missing.ini", EKIVCheckpointChangeKind::Changed, "The checkpoint copy of this file is missing."},
        {"Config/DefaultGame.ini", EKIVCheckpointChangeKind::Added, ""},
        {"Config/DefaultEngine.ini", EKIVCheckpointChangeKind::Changed, ""},
    };
    for (const FCase& Case : Cases)
    {
        // Reason starts with stale text so the test proves that CanRevert clears it to empty when
        // the change may be put back.
        FString Reason = "stale";
        EXPECT_EQ(Change(Case.Path, Case.Kind, RunDir).CanRevert(Reason), *Case.Reason == '\0') << Case.Path;
        EXPECT_EQ(Reason, Case.Reason) << Case.Path;
    }
    // With the UI language set to "it", the same reason comes back translated.
    KIVEditor::SetUiLanguageOverride("it");
    FString Reason;
    EXPECT_FALSE(Change("Config/Missing.ini", EKIVCheckpointChangeKind::Changed, RunDir).CanRevert(Reason));
    EXPECT_EQ(Reason, "Manca la copia del checkpoint di questo file.");
}

TEST_F(FKivCheckpointChanges, LaterEditsAreOverwrittenOnlyWhenTheUserSaysSo)
{
    const FString RunDir = RunTask([this] { Put("Source/TestGame/TestGame.cpp", "by the AI"); });
    // The user edits the file after the task, so it no longer matches what the task left.
    Put("Source/TestGame/TestGame.cpp", "by the user afterwards");
    const TArray<FKIVCheckpointChange> Changes = KIVEditor::CollectCheckpointChanges({RunDir});
    ASSERT_EQ(Changes.size(), 1u);
    FString Message;
    // Without asking, a file edited after the task is left alone, and the message says to confirm
    // on its own row.
    EXPECT_FALSE(Changes[0].Revert(false, Message)) << "undo all asks nobody about later edits";
    EXPECT_EQ(Message, "Not put back, the file changed again after the AI's task (undo it on its own row to confirm): "
                       "Source/TestGame/TestGame.cpp");
    EXPECT_EQ(ReadFile(ProjectPath("Source/TestGame/TestGame.cpp")), "by the user afterwards");

    FMessageDialogHooks& Dialogs = StandIn::Hooks::Get<FMessageDialogHooks>();
    // Scripted answers: No keeps the file and leaves the message empty, and the one recorded
    // dialog warns that the later changes are lost too; Yes then overwrites the file with the
    // checkpoint copy.
    Dialogs.ScriptedAnswers = {EAppReturnType::No};
    EXPECT_FALSE(Changes[0].Revert(true, Message));
    EXPECT_EQ(Message, "");
    ASSERT_EQ(Dialogs.Records.size(), 1u);
    EXPECT_EQ(Dialogs.Records[0].Message,
              "Put this file back as it was before the AI?\n\nSource/TestGame/TestGame.cpp\n\nThe file changed again "
              "after the AI's task: those changes are lost too.");

    Dialogs.ScriptedAnswers = {EAppReturnType::Yes};
    EXPECT_TRUE(Changes[0].Revert(true, Message));
    // For a source file the message says to compile the project instead of restarting.
    EXPECT_EQ(Message, "Put back as before the AI: TestGame.cpp (compile the project to apply it)");
    EXPECT_EQ(ReadFile(ProjectPath("Source/TestGame/TestGame.cpp")), "int main() {}");
}

TEST_F(FKivCheckpointChanges, RevertingABlueprintReloadsItFromTheSavedBytes)
{
    const FString Name = "BP_Revert" + FGuid::NewGuid().ToString().substr(0, 8);
    const FString PackageName = "/Game/Revert/" + Name;
    UBlueprint* Blueprint = FKismetEditorUtilities::CreateBlueprint(AActor::StaticClass(), CreatePackage(PackageName),
                                                                    FName(Name), BPTYPE_Normal);
    ASSERT_NE(Blueprint, nullptr);
    // The package is saved once before the task, so the checkpoint keeps these bytes as the state
    // before the run.
    ASSERT_TRUE(UPackage::SavePackage(Blueprint->GetOutermost(), Blueprint, nullptr, FSavePackageArgs()));
    const FString Relative = "Content/Revert/" + Name + ".uasset";
    const FString Saved = ReadFile(ProjectPath(Relative));
    // [&] captures the Blueprint so that the task can change its description and save it again.
    const FString RunDir = RunTask([&] {
        Blueprint->BlueprintDescription = "changed by the AI";
        ASSERT_TRUE(UPackage::SavePackage(Blueprint->GetOutermost(), Blueprint, nullptr, FSavePackageArgs()));
    });
    const TArray<FKIVCheckpointChange> Changes = KIVEditor::CollectCheckpointChanges({RunDir});
    ASSERT_EQ(Changes.size(), 1u);
    EXPECT_EQ(Changes[0].PackageName, PackageName);
    EXPECT_EQ(Changes[0].Label, Name);
    EXPECT_EQ(Changes[0].AssetClass, "Blueprint");
    FString Message;
    // Reverting a loaded asset writes the old bytes back and reloads the package, so the object
    // found again is not dirty and has an empty description; afterwards the run shows no change.
    ASSERT_TRUE(Changes[0].Revert(false, Message)) << Message;
    EXPECT_EQ(Message, "Put back as before the AI: " + Name);
    EXPECT_EQ(ReadFile(ProjectPath(Relative)), Saved);
    UPackage* Reloaded = FindPackage(nullptr, PackageName);
    ASSERT_NE(Reloaded, nullptr);
    EXPECT_FALSE(Reloaded->IsDirty());
    UBlueprint* Again = FindObject<UBlueprint>(Reloaded, Name);
    ASSERT_NE(Again, nullptr);
    EXPECT_EQ(Again->BlueprintDescription, "");
    EXPECT_TRUE(KIVEditor::CollectCheckpointChanges({RunDir}).empty());
}
