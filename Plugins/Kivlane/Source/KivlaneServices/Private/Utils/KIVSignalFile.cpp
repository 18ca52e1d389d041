#include "Utils/KIVSignalFile.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Text/Str.h"
#include "Utils/KIVPaths.h"

namespace KIVSignalFile
{
    FString PathForPid(const char* NameFormat, uint32 Pid)
    {
        const FString Dir = FKIVPaths::GetSignalsPath();
        return Dir.empty() ? FString() : FPaths::Combine(Dir, Str::Printf(NameFormat, Pid));
    }

    bool Write(const FString& Path, const FString& Text)
    {
        // Readers poll these while the editor runs; after a power cut the editor is gone and so is their
        // meaning, so waiting for the disk on every heartbeat and Python run buys nothing.
        return FFileHelper::SaveStringToFileAtomic(Text, Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM, nullptr,
                                                   FFileHelper::EAtomicWrite::ReaderSafe);
    }

    void Delete(const FString& Path)
    {
        if (Path.empty())
        {
            return;
        }
        IFileManager::Get().Delete(Path, false, true, true);
        IFileManager::Get().Delete(Path + ".tmp", false, true, true);
    }
}
