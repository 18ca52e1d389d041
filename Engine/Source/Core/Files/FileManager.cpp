#include "Core/Files/FileManager.h"

#include "Core/Files/FileArchive.h"
#include "Core/Files/FileHooks.h"
#include "Core/Files/Paths.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Text/Str.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{
    constexpr int64 CopyChunkBytes = 1 << 16;

    struct FEntry
    {
        FString Name;
        bool bIsDirectory = false; // following links
        bool bIsLink = false;
    };

    FFileHooks& Hooks()
    {
        return StandIn::Hooks::Get<FFileHooks>();
    }

    bool HookSays(const TFunction<bool(const FString&)>& Hook, const FString& Path)
    {
        return Hook && Hook(Path);
    }

    bool Stat(const FString& Path, struct stat& Info)
    {
        return !Path.empty() && ::stat(Path.c_str(), &Info) == 0;
    }

    FDateTime FromTimespec(const timespec& Time)
    {
        return FDateTime(FDateTime::UnixEpochTicks + static_cast<int64>(Time.tv_sec) * FTimespan::TicksPerSecond +
                         Time.tv_nsec / 100);
    }

    // The folder's entries in ascending byte order of their names; false when it cannot be read.
    bool ListDirectory(const FString& Directory, TArray<FEntry>& Entries)
    {
        DIR* Dir = ::opendir(Directory.c_str());
        if (!Dir)
        {
            return false;
        }
        while (const dirent* Item = ::readdir(Dir))
        {
            const std::string_view Name = Item->d_name;
            if (Name == "." || Name == "..")
            {
                continue;
            }
            FEntry Entry{FString(Name)};
            // The entry's type comes with the name on most file systems; the path is only asked about
            // for a link (is its target a folder?) or where the type is not known.
            if (Item->d_type == DT_DIR || Item->d_type == DT_REG)
            {
                Entry.bIsDirectory = Item->d_type == DT_DIR;
            }
            else
            {
                const FString Full = FPaths::Combine(Directory, Entry.Name);
                struct stat Info {};
                Entry.bIsLink = ::lstat(Full.c_str(), &Info) == 0 && S_ISLNK(Info.st_mode);
                Entry.bIsDirectory = Stat(Full, Info) && S_ISDIR(Info.st_mode);
            }
            Entries.push_back(std::move(Entry));
        }
        ::closedir(Dir);
        std::sort(Entries.begin(), Entries.end(), [](const FEntry& A, const FEntry& B) { return A.Name < B.Name; });
        return true;
    }

    // Pre-order walk; linked folders are reported but not entered (no loops).
    bool Walk(const FString& Directory, const TFunction<bool(const FString&, bool)>& Visitor, bool bRecursive)
    {
        TArray<FEntry> Entries;
        if (!ListDirectory(Directory, Entries))
        {
            return false;
        }
        for (const FEntry& Entry : Entries)
        {
            const FString Full = FPaths::Combine(Directory, Entry.Name);
            if (!Visitor(Full, Entry.bIsDirectory))
            {
                return false;
            }
            if (bRecursive && Entry.bIsDirectory && !Entry.bIsLink && !Walk(Full, Visitor, true))
            {
                return false;
            }
        }
        return true;
    }

    // The engine's "*.*" means every name, also those without a dot.
    bool MatchesPattern(const FString& Name, const FString& Wildcard)
    {
        return Wildcard.empty() || Wildcard == "*" || Wildcard == "*.*" || Str::MatchesWildcard(Name, Wildcard);
    }

    // The existence check above only spares the work: two processes moving onto one name at once must
    // not both succeed, so the kernel refuses an existing target. File systems without the no-replace
    // rename get a hard link, which also fails on an existing name, then lose the source name.
    bool RenameNoReplace(const FString& Source, const FString& Dest)
    {
        if (::renameat2(AT_FDCWD, Source.c_str(), AT_FDCWD, Dest.c_str(), RENAME_NOREPLACE) == 0)
        {
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS)
        {
            return false;
        }
        if (::link(Source.c_str(), Dest.c_str()) != 0)
        {
            return false;
        }
        ::unlink(Source.c_str());
        return true;
    }

    // Clears the read-only state of an existing target when the caller allows it; false when the
    // target stays read-only.
    bool PrepareReplace(IFileManager& Files, const FString& Target, bool bEvenIfReadOnly)
    {
        if (!Files.IsReadOnly(Target))
        {
            return true;
        }
        return bEvenIfReadOnly && Files.SetReadOnly(Target, false);
    }
}

IFileManager& IFileManager::Get()
{
    static IFileManager Instance;
    return Instance;
}

TUniquePtr<FArchive> IFileManager::CreateFileReader(const FString& Filename, uint32 /*ReadFlags*/)
{
    if (HookSays(Hooks().FailRead, Filename) || DirectoryExists(Filename))
    {
        return nullptr;
    }
    const int Fd = ::open(Filename.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0)
    {
        return nullptr;
    }
    return MakeUnique<FArchiveFileReader>(Fd, Filename);
}

TUniquePtr<FArchive> IFileManager::CreateFileWriter(const FString& Filename, uint32 WriteFlags)
{
    if (Filename.empty() || DirectoryExists(Filename))
    {
        return nullptr;
    }
    if (FileExists(Filename) &&
        ((WriteFlags & FILEWRITE_NoReplaceExisting) ||
         !PrepareReplace(*this, Filename, (WriteFlags & FILEWRITE_EvenIfReadOnly) != 0)))
    {
        return nullptr;
    }
    const FString Folder = FPaths::GetPath(Filename);
    if (!Folder.empty() && !MakeDirectory(Folder, true))
    {
        return nullptr;
    }
    const int Mode = (WriteFlags & FILEWRITE_Append) ? O_APPEND : O_TRUNC;
    const int Fd = ::open(Filename.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | Mode, 0644);
    if (Fd < 0)
    {
        return nullptr;
    }
    return MakeUnique<FArchiveFileWriter>(Fd, Filename);
}

bool IFileManager::FileExists(const FString& Filename)
{
    struct stat Info {};
    return Stat(Filename, Info) && S_ISREG(Info.st_mode);
}

bool IFileManager::DirectoryExists(const FString& Directory)
{
    struct stat Info {};
    return Stat(Directory, Info) && S_ISDIR(Info.st_mode);
}

bool IFileManager::MakeDirectory(const FString& Path, bool bTree)
{
    FString Dir = Path;
    FPaths::NormalizeDirectoryName(Dir);
    if (Dir.empty() || DirectoryExists(Dir))
    {
        return !Dir.empty();
    }
    if (bTree)
    {
        const FString Parent = FPaths::GetPath(Dir);
        if (!Parent.empty() && !MakeDirectory(Parent, true))
        {
            return false;
        }
    }
    return ::mkdir(Dir.c_str(), 0755) == 0 || DirectoryExists(Dir);
}

bool IFileManager::Delete(const FString& Filename, bool bRequireExists, bool bEvenReadOnly, bool /*bQuiet*/)
{
    struct stat Info {};
    if (::lstat(Filename.c_str(), &Info) != 0)
    {
        return !bRequireExists;
    }
    if (S_ISDIR(Info.st_mode) || HookSays(Hooks().FailDelete, Filename))
    {
        return false;
    }
    if (!S_ISLNK(Info.st_mode) && IsReadOnly(Filename) && !bEvenReadOnly)
    {
        return false;
    }
    return ::unlink(Filename.c_str()) == 0;
}

bool IFileManager::DeleteDirectory(const FString& Path, bool bRequireExists, bool bTree)
{
    if (!DirectoryExists(Path))
    {
        return !bRequireExists;
    }
    if (HookSays(Hooks().FailDelete, Path))
    {
        return false;
    }
    if (bTree)
    {
        TArray<FEntry> Entries;
        if (!ListDirectory(Path, Entries))
        {
            return false;
        }
        for (const FEntry& Entry : Entries)
        {
            const FString Full = FPaths::Combine(Path, Entry.Name);
            const bool bDeleted = (Entry.bIsDirectory && !Entry.bIsLink) ? DeleteDirectory(Full, true, true)
                                                                       : Delete(Full, true, true, true);
            if (!bDeleted)
            {
                return false;
            }
        }
    }
    return ::rmdir(Path.c_str()) == 0;
}

bool IFileManager::Move(const FString& Dest, const FString& Source, bool bReplace, bool bEvenIfReadOnly,
                        bool /*bAttributes*/, bool /*bDoNotRetryOrError*/)
{
    const FFileHooks& FileHooks = Hooks();
    struct stat Info {};
    if (::lstat(Source.c_str(), &Info) != 0 || (FileHooks.FailMove && FileHooks.FailMove(Dest, Source)))
    {
        return false;
    }
    if (FileExists(Dest) && (!bReplace || !PrepareReplace(*this, Dest, bEvenIfReadOnly)))
    {
        return false;
    }
    const FString Folder = FPaths::GetPath(Dest);
    if (!Folder.empty() && !MakeDirectory(Folder, true))
    {
        return false;
    }
    if (bReplace ? ::rename(Source.c_str(), Dest.c_str()) == 0 : RenameNoReplace(Source, Dest))
    {
        return true;
    }
    // Another file system: copy, then remove the source only once the copy is complete.
    if (errno != EXDEV || S_ISDIR(Info.st_mode))
    {
        return false;
    }
    if (Copy(Dest, Source, bReplace, bEvenIfReadOnly) != COPY_OK)
    {
        return false;
    }
    return Delete(Source, true, true, true);
}

uint32 IFileManager::Copy(const FString& Dest, const FString& Source, bool bReplace, bool bEvenIfReadOnly)
{
    if (!FileExists(Source) || Dest == Source)
    {
        return COPY_Fail;
    }
    uint32 WriteFlags = bReplace ? FILEWRITE_None : FILEWRITE_NoReplaceExisting;
    WriteFlags |= bEvenIfReadOnly ? FILEWRITE_EvenIfReadOnly : FILEWRITE_None;
    TUniquePtr<FArchive> Reader = CreateFileReader(Source);
    TUniquePtr<FArchive> Writer = Reader ? CreateFileWriter(Dest, WriteFlags) : nullptr;
    if (!Writer)
    {
        return COPY_Fail;
    }
    TArray<uint8> Buffer;
    for (int64 Remaining = Reader->TotalSize(); Remaining > 0 && !Reader->IsError() && !Writer->IsError();)
    {
        Buffer.resize(static_cast<size_t>(std::min(Remaining, CopyChunkBytes)));
        Reader->Serialize(Buffer.data(), static_cast<int64>(Buffer.size()));
        Writer->Serialize(Buffer.data(), static_cast<int64>(Buffer.size()));
        Remaining -= static_cast<int64>(Buffer.size());
    }
    const bool bOk = !Reader->IsError() && Writer->Close();
    if (!bOk)
    {
        Delete(Dest, false, true, true);
    }
    return bOk ? COPY_OK : COPY_Fail;
}

int64 IFileManager::FileSize(const FString& Filename)
{
    struct stat Info {};
    return Stat(Filename, Info) && S_ISREG(Info.st_mode) ? static_cast<int64>(Info.st_size) : -1;
}

FFileStatData IFileManager::GetStatData(const FString& Path)
{
    FFileStatData Data;
    struct stat Info {};
    if (!Stat(Path, Info))
    {
        return Data;
    }
    // Linux keeps no creation time; the status change time is the nearest there is.
    Data.CreationTime = FromTimespec(Info.st_ctim);
    Data.AccessTime = FromTimespec(Info.st_atim);
    Data.ModificationTime = FromTimespec(Info.st_mtim);
    Data.bIsDirectory = S_ISDIR(Info.st_mode);
    Data.FileSize = Data.bIsDirectory ? -1 : static_cast<int64>(Info.st_size);
    Data.bIsReadOnly = HookSays(Hooks().ForceReadOnly, Path) || (Info.st_mode & S_IWUSR) == 0;
    Data.bIsValid = true;
    return Data;
}

FDateTime IFileManager::GetTimeStamp(const FString& Path)
{
    struct stat Info {};
    return Stat(Path, Info) ? FromTimespec(Info.st_mtim) : FDateTime();
}

bool IFileManager::SetTimeStamp(const FString& Path, const FDateTime& TimeStampUtc)
{
    const int64 Ticks = TimeStampUtc.GetTicks() - FDateTime::UnixEpochTicks;
    int64 Seconds = Ticks / FTimespan::TicksPerSecond;
    int64 Remainder = Ticks % FTimespan::TicksPerSecond;
    if (Remainder < 0)
    {
        Remainder += FTimespan::TicksPerSecond;
        --Seconds;
    }
    const timespec Times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(Seconds), static_cast<long>(Remainder * 100)}};
    return ::utimensat(AT_FDCWD, Path.c_str(), Times, 0) == 0;
}

bool IFileManager::IsReadOnly(const FString& Filename)
{
    if (HookSays(Hooks().ForceReadOnly, Filename))
    {
        return true;
    }
    struct stat Info {};
    return Stat(Filename, Info) && (Info.st_mode & S_IWUSR) == 0;
}

bool IFileManager::SetReadOnly(const FString& Filename, bool bNewReadOnlyValue)
{
    struct stat Info {};
    if (!Stat(Filename, Info))
    {
        return false;
    }
    const mode_t Mode = bNewReadOnlyValue ? (Info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (Info.st_mode | S_IWUSR);
    return ::chmod(Filename.c_str(), Mode & 07777) == 0;
}

bool IFileManager::IsSymlinkOrJunction(const FString& Path)
{
    struct stat Info {};
    return ::lstat(Path.c_str(), &Info) == 0 && S_ISLNK(Info.st_mode);
}

bool IFileManager::GetDiskTotalAndFreeSpace(const FString& Path, uint64& TotalBytes, uint64& FreeBytes)
{
    const FFileHooks& FileHooks = Hooks();
    if (FileHooks.bOverrideDiskSpace)
    {
        TotalBytes = FileHooks.DiskTotalBytes;
        FreeBytes = FileHooks.DiskFreeBytes;
        return true;
    }
    struct statvfs Info {};
    if (::statvfs(Path.c_str(), &Info) != 0)
    {
        return false;
    }
    TotalBytes = static_cast<uint64>(Info.f_blocks) * Info.f_frsize;
    FreeBytes = static_cast<uint64>(Info.f_bavail) * Info.f_frsize;
    return true;
}

void IFileManager::FindFiles(TArray<FString>& FoundFiles, const FString& Pattern, bool bFiles, bool bDirectories)
{
    FoundFiles.clear();
    FString Directory = Pattern;
    FString Wildcard = "*";
    if (!DirectoryExists(Pattern))
    {
        Directory = FPaths::GetPath(Pattern);
        Wildcard = FPaths::GetCleanFilename(Pattern);
    }
    TArray<FEntry> Entries;
    ListDirectory(Directory.empty() ? FString(".") : Directory, Entries);
    for (const FEntry& Entry : Entries)
    {
        if ((Entry.bIsDirectory ? bDirectories : bFiles) && MatchesPattern(Entry.Name, Wildcard))
        {
            FoundFiles.push_back(Entry.Name);
        }
    }
}

void IFileManager::FindFilesRecursive(TArray<FString>& FoundFiles, const FString& StartDirectory,
                                      const FString& Wildcard, bool bFiles, bool bDirectories, bool bClearFileNames)
{
    if (bClearFileNames)
    {
        FoundFiles.clear();
    }
    FString Start = StartDirectory;
    FPaths::NormalizeDirectoryName(Start);
    IterateDirectoryRecursively(Start, [&](const FString& Path, bool bIsDirectory) {
        if ((bIsDirectory ? bDirectories : bFiles) && MatchesPattern(FPaths::GetCleanFilename(Path), Wildcard))
        {
            FoundFiles.push_back(Path);
        }
        return true;
    });
}

bool IFileManager::IterateDirectory(const FString& Directory, const TFunction<bool(const FString&, bool)>& Visitor)
{
    return Walk(Directory, Visitor, false);
}

bool IFileManager::IterateDirectoryRecursively(const FString& Directory,
                                               const TFunction<bool(const FString&, bool)>& Visitor)
{
    return Walk(Directory, Visitor, true);
}

FString FindFileIgnoreCase(const FString& Path)
{
    const FString Full = FPaths::ConvertRelativePathToFull(Path);
    IFileManager& Files = IFileManager::Get();
    if (Files.FileExists(Full))
    {
        return Full;
    }
    FString Found = "/";
    for (const FString& Segment : Str::ParseIntoArray(Full, "/", true))
    {
        const FString Exact = FPaths::Combine(Found, Segment);
        struct stat Info {};
        if (::lstat(Exact.c_str(), &Info) == 0)
        {
            Found = Exact;
            continue;
        }
        TArray<FEntry> Entries;
        ListDirectory(Found, Entries);
        const auto Match = std::find_if(Entries.begin(), Entries.end(),
                                        [&](const FEntry& Entry) { return Str::EqualsIgnoreCase(Entry.Name, Segment); });
        if (Match == Entries.end())
        {
            return FString();
        }
        Found = FPaths::Combine(Found, Match->Name);
    }
    return Files.FileExists(Found) ? Found : FString();
}
