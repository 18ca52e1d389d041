#pragma once
// Names for the temporary files of atomic saves, and the sweep of those a killed process left behind.
// The writer's process id is part of the name, so a later start tells a crash's leftover from a save
// another running process is still writing.
#include "Core/CoreTypes.h"

namespace TempFiles
{
    // "<Filename>.<process id>-<random hex>.tmp", unique per call.
    FString MakeTempFilename(const FString& Filename);
    // Deletes the files of MakeTempFilename's form in Directory (and below it with bRecursive) whose
    // writer is no longer running; other files are never touched. The number deleted.
    int32 DeleteStaleTempFiles(const FString& Directory, bool bRecursive);
}
