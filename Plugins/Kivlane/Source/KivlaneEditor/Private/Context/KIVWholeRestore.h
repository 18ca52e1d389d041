#pragma once
// Returning the whole project to its state before the last agent task, outside the editor: the editor
// starts a restore script on the run folder and quits; the script waits for the editor to end, refuses
// when a file changed after the task, restores the checkpoint and reopens the editor. A restore that
// stopped part-way can be started again: files it already put back do not count as later changes.
#include "Core/CoreTypes.h"

// The values the restore scripts receive: never interpolated into code, only as literals or arguments.
struct FKIVRestoreValues
{
    uint32 EditorPid = 0;
    FString ProjectDir;
    FString RunDir;
    FString EditorPath;
    FString ProjectFile;
};

namespace KIVEditor
{
    // The run folder under <project>/.kivlane/runs whose after.json was written last; empty when none.
    FString FindLastCompleteRun();
    // Starts the restore and asks the editor to quit; false with the reason otherwise.
    bool RestoreWholeCheckpoint(const FString& RunDir, FString& OutError);

    // The Windows script (restore.ps1): CR LF lines, every path a single-quoted literal with its quotes
    // doubled. Saved as UTF-8 with a byte-order mark so non-ASCII paths survive.
    FString BuildRestorePowerShellScript(const FKIVRestoreValues& Values);
    // The POSIX script (restore.sh), the same steps; it takes the values as its arguments:
    // <editor pid> <project folder> <run folder> <editor> <project file> [<seconds to wait>].
    const FString& RestoreShellScript();
    // 'text' with every ' doubled.
    FString PowerShellLiteral(const FString& Text);
}
