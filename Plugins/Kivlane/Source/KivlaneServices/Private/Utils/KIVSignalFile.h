#pragma once
// The conventions every signal file shares: one file per editor process in Saved/KIV/Signals, named
// with the process id, UTF-8 without byte-order mark, staged through "<name>.tmp" and moved into place
// so a reader never sees half a file.
#include "Core/CoreTypes.h"

namespace KIVSignalFile
{
    // Saved/KIV/Signals/<Printf(NameFormat, Pid)>; the folder is not created.
    FString PathForPid(const char* NameFormat, uint32 Pid);
    // Staged write; false (the previous file kept) when the staging save or the move failed.
    bool Write(const FString& Path, const FString& Text);
    // The file and its staging companion, quietly, whether or not they exist.
    void Delete(const FString& Path);
}
