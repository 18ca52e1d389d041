/*
 * Starts a whole-project restore: FindLastCompleteRun picks the run whose after.json is newest,
 * and RestoreWholeCheckpoint checks that the run is complete, writes restore.sh into its folder,
 * and launches it detached through /bin/sh with the values ValuesFor gathers from the running
 * editor as arguments. Only after the process has started does it ask the editor to quit, so the
 * script finds the pid ending and can restore without the editor holding files.
 */
#include "Context/KIVWholeRestore.h"

#include "Bridge/KIVPaths.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Ticker/EngineLoop.h"
#include "Process/PlatformProcess.h"
#include "Runner/KIVRunnerTexts.h"

namespace
{
    constexpr FKIVUiText NoCompleteCheckpoint = {"This task has no complete checkpoint.",
                                                 "Questo task non ha un checkpoint completo."};
    constexpr FKIVUiText CannotWrite = {"Could not write the restore script.",
                                        "Impossibile scrivere lo script di ripristino."};
    constexpr FKIVUiText CannotStart = {"Could not start the restore.", "Impossibile avviare il ripristino."};
    constexpr std::string_view ShellProgram = "/bin/sh";
    constexpr std::string_view ScriptName = "restore.sh";

    FKIVRestoreValues ValuesFor(const FString& RunDir)
    {
        FKIVRestoreValues Values;
        Values.EditorPid = FPlatformMisc::GetCurrentProcessId();
        Values.ProjectDir = KIVEditor::ProjectDirFull();
        Values.RunDir = RunDir;
        Values.EditorPath = FPlatformMisc::ExecutablePath();
        Values.ProjectFile = FPaths::ConvertRelativePathToFull(FPaths::GetProjectFilePath());
        return Values;
    }
}

namespace KIVEditor
{
    // Only folders that hold an after.json file count; Best.empty() lets the first one win
    // whatever BestTime holds, and an equal time later keeps the earlier folder.
    FString FindLastCompleteRun()
    {
        const FString Runs = ProjectDataDir("runs");
        TArray<FString> Folders;
        IFileManager::Get().FindFiles(Folders, Runs, false, true);
        FString Best;
        FDateTime BestTime;
        for (const FString& Folder : Folders)
        {
            const FString After = Runs + "/" + Folder + "/after.json";
            const FFileStatData Stat = IFileManager::Get().GetStatData(After);
            if (Stat.bIsValid && !Stat.bIsDirectory && (Best.empty() || Stat.ModificationTime > BestTime))
            {
                Best = Runs + "/" + Folder;
                BestTime = Stat.ModificationTime;
            }
        }
        return Best;
    }

    bool RestoreWholeCheckpoint(const FString& RunDir, FString& OutError)
    {
        // Both checks come before anything is written, so an incomplete run gets no script.
        if (!IFileManager::Get().FileExists(RunDir + "/after.json") ||
            !IFileManager::Get().DirectoryExists(RunDir + "/checkpoint"))
        {
            OutError = NoCompleteCheckpoint.Get();
            return false;
        }
        const FString Script = RunDir + "/" + FString(ScriptName);
        // Rewritten on every restore, replacing any restore.sh left by an earlier attempt.
        if (!WriteFileAtomic(Script, RestoreShellScript()))
        {
            OutError = CannotWrite.Get();
            return false;
        }
        const FKIVRestoreValues Values = ValuesFor(RunDir);
        FProcLaunch Launch;
        Launch.Executable = FString(ShellProgram);
        // The order must match the script's $1 to $5, with the script path first as sh's operand;
        // the optional sixth argument is left out, so the wait is 300 seconds.
        Launch.Arguments = {Script, std::to_string(Values.EditorPid), Values.ProjectDir, Values.RunDir,
                            Values.EditorPath, Values.ProjectFile};
        Launch.bDetached = true;
        Launch.bHidden = true;
        FProcHandle Handle = FPlatformProcess::CreateProc(Launch);
        if (!Handle.IsValid())
        {
            OutError = CannotStart.Get();
            return false;
        }
        // Nobody waits for the script: it outlives the editor.
        FPlatformProcess::CloseProc(Handle);
        // Quitting is asked only after the launch succeeded; on any failure above the editor keeps
        // running and OutError says why.
        FEngineLoop::Get().RequestQuit();
        return true;
    }
}
