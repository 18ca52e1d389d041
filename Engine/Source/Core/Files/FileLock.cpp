#include "Core/Files/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FFileLock::FFileLock(const FString& Path)
{
    // Read-only access is enough to lock, so a folder or a file the process cannot write still serves.
    Descriptor = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (Descriptor < 0)
    {
        return;
    }
    int Result = 0;
    do
    {
        Result = ::flock(Descriptor, LOCK_EX);
    } while (Result != 0 && errno == EINTR);
    bLocked = Result == 0;
}

FFileLock::~FFileLock()
{
    if (Descriptor >= 0)
    {
        ::close(Descriptor);
    }
}
