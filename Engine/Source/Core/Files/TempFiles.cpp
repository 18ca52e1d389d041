#include "Core/Files/TempFiles.h"

#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Misc/Guid.h"
#include "Core/Text/Str.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace
{
    constexpr std::string_view TempSuffix = ".tmp";

    // The writer's process id of a temp name of our form; 0 for any other name.
    pid_t WriterOf(const FString& Filename)
    {
        const FString Name = FPaths::GetCleanFilename(Filename);
        if (!Name.ends_with(TempSuffix))
        {
            return 0;
        }
        const FString Stem = Name.substr(0, Name.size() - TempSuffix.size());
        const size_t Dot = Stem.rfind('.');
        const size_t Dash = Stem.rfind('-');
        if (Dot == FString::npos || Dash == FString::npos || Dash < Dot + 2 || Dash + 1 == Stem.size())
        {
            return 0;
        }
        const FString Pid = Stem.substr(Dot + 1, Dash - Dot - 1);
        const FString Random = Stem.substr(Dash + 1);
        const bool bHex = Random.find_first_not_of("0123456789abcdefABCDEF") == FString::npos;
        if (!bHex || Pid.find_first_not_of("0123456789") != FString::npos || Pid.size() > 9)
        {
            return 0;
        }
        return static_cast<pid_t>(std::stol(Pid));
    }

    bool IsRunning(pid_t Pid)
    {
        return ::kill(Pid, 0) == 0 || errno == EPERM;
    }
}

namespace TempFiles
{
    FString MakeTempFilename(const FString& Filename)
    {
        return Str::Printf("%s.%d-%s.tmp", Filename.c_str(), static_cast<int>(::getpid()),
                           FGuid::NewGuid().ToString(EGuidFormats::Digits).c_str());
    }

    int32 DeleteStaleTempFiles(const FString& Directory, bool bRecursive)
    {
        int32 Deleted = 0;
        auto Visit = [&Deleted](const FString& Path, bool bIsDirectory) {
            const pid_t Writer = bIsDirectory ? 0 : WriterOf(Path);
            if (Writer > 0 && Writer != ::getpid() && !IsRunning(Writer) &&
                IFileManager::Get().Delete(Path, true, true, true))
            {
                ++Deleted;
            }
            return true;
        };
        if (bRecursive)
        {
            IFileManager::Get().IterateDirectoryRecursively(Directory, Visit);
        }
        else
        {
            IFileManager::Get().IterateDirectory(Directory, Visit);
        }
        return Deleted;
    }
}
