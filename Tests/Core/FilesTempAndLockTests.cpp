// Temporary files of atomic saves and their sweep, the no-replace move and the cross-process lock.
#include "Core/Files/FileLock.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/TempFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    void Write(const FString& Path, const FString& Text = "x")
    {
        std::ofstream(Path, std::ios::binary) << Text;
    }

    // A process id that ran and has ended.
    pid_t EndedProcess()
    {
        const pid_t Child = ::fork();
        if (Child == 0)
        {
            ::_exit(0);
        }
        ::waitpid(Child, nullptr, 0);
        return Child;
    }
}

TEST(FilesTemp, OnlyTheTempsOfEndedWritersAreSwept)
{
    const FTempFolder Folder;
    const FString Mine = TempFiles::MakeTempFilename(Folder / "Map.umap");
    EXPECT_EQ(Mine.rfind(Folder / "Map.umap." + std::to_string(::getpid()) + "-", 0), 0u) << Mine;
    EXPECT_NE(Mine, TempFiles::MakeTempFilename(Folder / "Map.umap"));
    const FString Ended = Folder / ("Map.umap." + std::to_string(EndedProcess()) + "-00ab.tmp");
    const FString Running = Folder / "Map.umap.1-00ab.tmp"; // process 1 always runs
    const FString Nested = Folder / ("Sub/BP.uasset." + std::to_string(EndedProcess()) + "-ff.tmp");
    const FString Foreign[] = {Folder / "notes.tmp", Folder / "a.b-c.tmp", Folder / "Map.umap.12x-ab.tmp",
                               Folder / "Map.umap.12-zz.tmp", Folder / "Map.umap"};
    IFileManager::Get().MakeDirectory(Folder / "Sub");
    for (const FString& Path : {Mine, Ended, Running, Nested})
    {
        Write(Path);
    }
    for (const FString& Path : Foreign)
    {
        Write(Path);
    }

    EXPECT_EQ(TempFiles::DeleteStaleTempFiles(Folder.Get(), false), 1);
    EXPECT_FALSE(IFileManager::Get().FileExists(Ended));
    EXPECT_TRUE(IFileManager::Get().FileExists(Nested));
    EXPECT_EQ(TempFiles::DeleteStaleTempFiles(Folder.Get(), true), 1);
    EXPECT_FALSE(IFileManager::Get().FileExists(Nested));
    for (const FString& Kept : {Mine, Running})
    {
        EXPECT_TRUE(IFileManager::Get().FileExists(Kept)) << Kept;
    }
    for (const FString& Kept : Foreign)
    {
        EXPECT_TRUE(IFileManager::Get().FileExists(Kept)) << Kept;
    }
}

// Many processes moving their own file onto one name at once: exactly one succeeds, and the name holds
// its content.
TEST(FilesManager, MoveWithoutReplaceHasOneWinnerAcrossProcesses)
{
    constexpr int Processes = 8;
    for (int Round = 0; Round < 10; ++Round)
    {
        const FTempFolder Folder;
        const FString Target = Folder / "claim";
        int Gate[2];
        ASSERT_EQ(::pipe(Gate), 0);
        pid_t Children[Processes];
        for (int Index = 0; Index < Processes; ++Index)
        {
            const FString Source = Folder / ("mine-" + std::to_string(Index));
            Write(Source, std::to_string(Index));
            Children[Index] = ::fork();
            if (Children[Index] == 0)
            {
                ::close(Gate[1]);
                char Byte = 0;
                const bool bOpened = ::read(Gate[0], &Byte, 1) == 0; // all start when the gate closes
                ::_exit(bOpened && IFileManager::Get().Move(Target, Source, false) ? 0 : 1);
            }
        }
        ::close(Gate[0]);
        ::close(Gate[1]);
        int Winners = 0;
        for (const pid_t Child : Children)
        {
            int Status = 0;
            ::waitpid(Child, &Status, 0);
            Winners += WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
        }
        EXPECT_EQ(Winners, 1) << "round " << Round;
    }
}

// The child is forked before the first lock exists: a lock is shared by the descriptors a fork copies.
TEST(FilesLock, SecondHolderWaitsForTheFirst)
{
    const FTempFolder Folder;
    int Go[2];
    int Done[2];
    ASSERT_EQ(::pipe(Go), 0);
    ASSERT_EQ(::pipe(Done), 0);
    const pid_t Child = ::fork();
    if (Child == 0)
    {
        char Byte = 0;
        if (::read(Go[0], &Byte, 1) != 1)
        {
            ::_exit(1);
        }
        const FFileLock Second(Folder.Get());
        Byte = Second.IsLocked() ? '1' : '0';
        ::_exit(::write(Done[1], &Byte, 1) == 1 ? 0 : 1);
    }
    ::close(Done[1]);
    auto First = std::make_unique<FFileLock>(Folder.Get());
    ASSERT_TRUE(First->IsLocked());
    const char Start = 'g';
    ASSERT_EQ(::write(Go[1], &Start, 1), 1);
    pollfd Poll{Done[0], POLLIN, 0};
    EXPECT_EQ(::poll(&Poll, 1, 200), 0) << "the second holder got the lock while the first held it";
    First.reset();
    char Byte = 0;
    EXPECT_EQ(::read(Done[0], &Byte, 1), 1);
    EXPECT_EQ(Byte, '1');
    for (const int Descriptor : {Go[0], Go[1], Done[0]})
    {
        ::close(Descriptor);
    }
    ::waitpid(Child, nullptr, 0);
    EXPECT_FALSE(FFileLock(Folder / "missing").IsLocked());
}
