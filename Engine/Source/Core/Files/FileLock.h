#pragma once
// An exclusive lock on a file or folder that cooperating processes take before a step that must not
// interleave with another process's (read, compare, then replace or delete). The system releases it
// when the holder ends, so a crash never leaves it taken.
#include "Core/CoreTypes.h"

class FFileLock
{
public:
    // Waits until the lock is taken; IsLocked() is false when the path cannot be opened.
    explicit FFileLock(const FString& Path);
    ~FFileLock();
    FFileLock(const FFileLock&) = delete;
    FFileLock& operator=(const FFileLock&) = delete;

    bool IsLocked() const { return bLocked; }

private:
    int Descriptor = -1;
    bool bLocked = false;
};
