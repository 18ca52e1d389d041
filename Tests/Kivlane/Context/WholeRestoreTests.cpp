#include "CheckpointTestSupport.h"

#include "Context/KIVWholeRestore.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Ticker/EngineLoop.h"
#include "Process/PlatformProcess.h"
#include "Support/TestSourceTree.h"

#include <sys/stat.h>

class FKivWholeRestore : public FCheckpointTest
{
protected:
    void SetUp() override
    {
        FCheckpointTest::SetUp();
        FakeEditor = Root + "/fake-editor.sh";
        // Writes its argument whole, then makes it visible: the test polls for the file.
        WriteFile(FakeEditor, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + Root + "/reopening\" && mv \"" + Root +
                                  "/reopening\" \"" + Root + "/reopened\"\n");
        ::chmod(FakeEditor.c_str(), 0755);
    }

    // The pid of an editor that has already ended: above any pid the kernel hands out, so never reused.
    static uint32 EndedPid() { return 99'999'999; }

    // The script reopens the editor in the background.
    bool Reopened() const
    {
        for (int32 Try = 0; Try < 300 && !Exists(Root + "/reopened"); ++Try)
        {
            ::usleep(10000);
        }
        return Exists(Root + "/reopened");
    }

    // Runs the restore script as the editor would start it; its exit code.
    int32 RunScript(const FString& RunDir, uint32 EditorPid, const FString& WaitSeconds = "2")
    {
        const FString Script = RunDir + "/restore.sh";
        WriteFile(Script, KIVEditor::RestoreShellScript());
        FProcLaunch Launch;
        Launch.Executable = "/bin/sh";
        Launch.Arguments = {Script, std::to_string(EditorPid), ProjectDir, RunDir, FakeEditor,
                            ProjectDir + "/TestGame.uproject", WaitSeconds};
        FProcHandle Handle = FPlatformProcess::CreateProc(Launch);
        FPlatformProcess::WaitForProc(Handle);
        int32 Code = -1;
        FPlatformProcess::GetProcReturnCode(Handle, &Code);
        FPlatformProcess::CloseProc(Handle);
        return Code;
    }

    FString TaskRun()
    {
        Put("Content/Kept.uasset", "kept");
        return RunTask([this] {
            Put("Config/DefaultEngine.ini", "by the AI");
            Put("Content/New.uasset", "new");
            Remove("Content/Maps/Arena.umap");
        });
    }

    FString FakeEditor;
};

TEST_F(FKivWholeRestore, PutsTheProjectBackAndReopensTheEditor)
{
    const FString RunDir = TaskRun();
    ASSERT_EQ(RunScript(RunDir, EndedPid()), 0) << ReadFile(RunDir + "/restore.log");
    EXPECT_EQ(ReadFile(ProjectPath("Config/DefaultEngine.ini")), "[A]\nx=1\ny=2\nz=3");
    EXPECT_FALSE(Exists(ProjectPath("Content/New.uasset")));
    EXPECT_EQ(ReadFile(ProjectPath("Content/Maps/Arena.umap")), "arena");
    EXPECT_EQ(ReadFile(ProjectPath("Content/Kept.uasset")), "kept");
    EXPECT_FALSE(Exists(RunDir + "/after.json"));
    ASSERT_TRUE(Reopened());
    EXPECT_EQ(ReadFile(Root + "/reopened"), ProjectDir + "/TestGame.uproject");
    EXPECT_EQ(ReadFile(RunDir + "/restore.log"),
              "Kivlane ha riportato il progetto a com'era prima del task. Ora Unreal lo riapre.\n");
}

TEST_F(FKivWholeRestore, AFileChangedAfterTheTaskStopsTheRestore)
{
    const FString RunDir = TaskRun();
    Put("Content/Kept.uasset", "the user's later edit");
    Put("Source/TestGame/Later.cpp", "new after the task");
    ASSERT_EQ(RunScript(RunDir, EndedPid()), 1) << ReadFile(RunDir + "/restore.log");
    EXPECT_EQ(ReadFile(ProjectPath("Config/DefaultEngine.ini")), "by the AI") << "nothing is changed";
    EXPECT_TRUE(Exists(ProjectPath("Content/New.uasset")));
    EXPECT_TRUE(Exists(RunDir + "/after.json"));
    EXPECT_EQ(ReadFile(RunDir + "/restore.log"),
              "Kivlane non ha ripristinato: questi file sono cambiati dopo la fine del task:\n\n"
              "Content/Kept.uasset\nSource/TestGame/Later.cpp\n");
    EXPECT_TRUE(Reopened());
}

TEST_F(FKivWholeRestore, ARestoreThatStoppedPartWayCanRunAgain)
{
    const FString RunDir = TaskRun();
    // The first attempt put the ini back and deleted the new asset, then stopped.
    WriteFile(ProjectPath("Config/DefaultEngine.ini"), ReadFile(RunDir + "/checkpoint/Config/DefaultEngine.ini"));
    Remove("Content/New.uasset");
    ASSERT_EQ(RunScript(RunDir, EndedPid()), 0) << ReadFile(RunDir + "/restore.log");
    EXPECT_EQ(ReadFile(ProjectPath("Content/Maps/Arena.umap")), "arena");
    EXPECT_FALSE(Exists(RunDir + "/after.json"));
    EXPECT_TRUE(Reopened());
}

TEST_F(FKivWholeRestore, AnEditorThatDoesNotQuitCancelsTheRestore)
{
    const FString RunDir = TaskRun();
    FProcLaunch Launch;
    Launch.Executable = "sleep";
    Launch.Arguments = {"30"};
    uint32 Pid = 0;
    FProcHandle Editor = FPlatformProcess::CreateProc(Launch, &Pid);
    EXPECT_EQ(RunScript(RunDir, Pid, "1"), 1);
    FPlatformProcess::TerminateProc(Editor, true);
    FPlatformProcess::WaitForProc(Editor);
    FPlatformProcess::CloseProc(Editor);
    EXPECT_EQ(ReadFile(RunDir + "/restore.log"), "Ripristino Kivlane annullato: Unreal non si e' chiuso.\n");
    EXPECT_EQ(ReadFile(ProjectPath("Config/DefaultEngine.ini")), "by the AI");
    EXPECT_FALSE(Exists(Root + "/reopened"));
}

TEST_F(FKivWholeRestore, TheEditorStartsTheScriptByArgumentsAndQuits)
{
    FString Error;
    const FString Empty = Root + "/Project/.kivlane/runs/empty";
    IFileManager::Get().MakeDirectory(Empty, true);
    EXPECT_FALSE(KIVEditor::RestoreWholeCheckpoint(Empty, Error));
    EXPECT_EQ(Error, "This task has no complete checkpoint.");
    EXPECT_EQ(KIVEditor::FindLastCompleteRun(), "");

    const FString Older = TaskRun();
    const FString Newer = RunTask([this] { Put("Config/DefaultGame.ini", "x"); });
    IFileManager::Get().SetTimeStamp(Older + "/after.json", FDateTime(2030, 1, 1));
    EXPECT_EQ(KIVEditor::FindLastCompleteRun(), Older);

    TArray<FProcLaunch> Launches;
    StandIn::Hooks::Get<FProcessHooks>().LaunchRecorder = [&Launches](const FProcLaunch& Launch) {
        Launches.push_back(Launch);
        return true;
    };
    ASSERT_TRUE(KIVEditor::RestoreWholeCheckpoint(Newer, Error)) << Error;
    EXPECT_TRUE(FEngineLoop::Get().IsQuitRequested());
    FEngineLoop::Get().ClearQuit();
    ASSERT_EQ(Launches.size(), 1u);
    EXPECT_EQ(Launches[0].Executable, "/bin/sh");
    ASSERT_EQ(Launches[0].Arguments.size(), 6u);
    EXPECT_EQ(Launches[0].Arguments[0], Newer + "/restore.sh");
    EXPECT_EQ(Launches[0].Arguments[2], ProjectDir);
    EXPECT_EQ(Launches[0].Arguments[3], Newer);
    EXPECT_TRUE(Launches[0].bDetached);
    EXPECT_EQ(ReadFile(Newer + "/restore.sh"), KIVEditor::RestoreShellScript());
}

TEST(KivRestorePowerShell, MatchesTheGoldenTextWithQuotesDoubled)
{
    FKIVRestoreValues Values;
    Values.EditorPid = 4242;
    Values.ProjectDir = "C:/Users/O'Neil/My Game";
    Values.RunDir = "C:/Users/O'Neil/My Game/.kivlane/runs/r1";
    Values.EditorPath = "C:/Program Files/Editor/Editor.exe";
    Values.ProjectFile = "C:/Users/O'Neil/My Game/MyGame.uproject";
    const FString Script = KIVEditor::BuildRestorePowerShellScript(Values);
    std::ifstream Golden(KivTest::SourceRoot() / "Tests/Kivlane/Context/Data/restore.ps1.golden", std::ios::binary);
    ASSERT_TRUE(Golden) << "the golden text is missing";
    std::ostringstream Expected;
    Expected << Golden.rdbuf();
    EXPECT_EQ(Script, Expected.str());
    EXPECT_TRUE(Str::StartsWith(Script, "param()\r\n$ErrorActionPreference = 'Stop'\r\n"));
    EXPECT_TRUE(Str::Contains(Script, "\r\n$root = 'C:/Users/O''Neil/My Game'\r\n", ESearchCase::CaseSensitive));
    EXPECT_EQ(KIVEditor::PowerShellLiteral("a'b''c"), "'a''b''''c'");
}
