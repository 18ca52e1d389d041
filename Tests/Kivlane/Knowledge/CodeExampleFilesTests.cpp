/*
 * Tests how the source files for code-example searches are listed: which folders and extensions
 * count, the order and origin label for each scope and path filter, and the engine list cached
 * under the project's Saved folder. The fixture builds a fake project and engine in a temp folder
 * and points FPaths at them. TearDown restores the engine folder, clears the project and deletes
 * the tree. Files renders each entry as "origin:file". ForgetEngineList makes the next
 * GetEngineSourceFiles call behave like a new process.
 */
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Text/Str.h"
#include "Knowledge/KIVCodeExampleFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace KIVEditor;

// A project and an engine of fixture folders, so the real engine root is never walked.
class FKivCodeExampleFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in the buffer, so Template ends up holding the folder it
        // created.
        FString Template = (std::filesystem::temp_directory_path() / "kiv-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(Template.data()), nullptr);
        Root = Template;
        SavedEngine = FPaths::EngineDir();
        // The tree includes files that must be left out: ones under Intermediate, .cache,
        // ThirdParty, TESTS and Programs, and a .txt file. Build.version is the file whose time
        // stamp the engine cache checks.
        for (const char* File : {"Project/Source/Game/B.cpp", "Project/Source/Game/a.h", "Project/Source/Game/Sub/C.cpp",
                                 "Project/Source/Game/Intermediate/X.cpp", "Project/Source/Game/.cache/X.cpp",
                                 "Project/Source/Game/notes.txt", "Project/Plugins/Mine/Source/M.cpp",
                                 "Engine/Source/Runtime/Core/Core.cpp", "Engine/Source/Editor/Ed.inl",
                                 "Engine/Source/Developer/Dev.hpp", "Engine/Source/Programs/Tool.cpp",
                                 "Engine/Source/Runtime/ThirdParty/Lib.cpp", "Engine/Source/Runtime/TESTS/T.cpp",
                                 "Engine/Plugins/Fx/Source/Fx.cpp", "Engine/Build/Build.version"})
        {
            const FString Path = Root + "/" + File;
            std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
            // Only the file's existence matters, not its contents.
            std::ofstream(Path) << "x";
        }
        std::ofstream(Root + "/Project/Files.uproject") << "{}";
        FPaths::SetProjectFilePath(Root + "/Project/Files.uproject");
        FPaths::SetEngineDir(Root + "/Engine");
    }

    void TearDown() override
    {
        FPaths::SetEngineDir(SavedEngine);
        FPaths::SetProjectFilePath(FString());
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }

    static TArray<FString> Files(const FString& Scope, const FString& Path = FString())
    {
        TArray<FString> Out;
        for (const FKIVCodeExampleFile& Entry : CollectCodeExampleFiles(Scope, Path))
        {
            Out.push_back(Entry.Origin + ":" + Entry.File);
        }
        return Out;
    }

    FString CachePath() const { return Root + "/Project/Saved/Kivlane/engine-source-files.txt"; }

    // As a new editor process would: the list is begun again for this engine (another project and
    // engine in between, so this project's cache file is left alone).
    void ForgetEngineList()
    {
        // Listing another engine replaces the list held in memory. After switching back, the next
        // call has to load this engine's list again from the cache file.
        FPaths::SetProjectFilePath(Root + "/Other/Other.uproject");
        FPaths::SetEngineDir(Root + "/Other");
        GetEngineSourceFiles();
        FPaths::SetProjectFilePath(Root + "/Project/Files.uproject");
        FPaths::SetEngineDir(Root + "/Engine");
    }

    FString Root;
    FString SavedEngine;
};

TEST_F(FKivCodeExampleFiles, ProjectFirstSortedPerFolderAndScoped)
{
    // Files in a folder sort without regard to case and come before subfolders. Project Source
    // comes before Plugins.
    const TArray<FString> Project = {"project:Project/Source/Game/a.h", "project:Project/Source/Game/B.cpp",
                                     "project:Project/Source/Game/Sub/C.cpp", "project:Project/Plugins/Mine/Source/M.cpp"};
    // The Runtime, Editor and Developer order is kept, and Programs is left out.
    const TArray<FString> Engine = {"engine:Engine/Source/Runtime/Core/Core.cpp", "engine:Engine/Source/Editor/Ed.inl",
                                    "engine:Engine/Source/Developer/Dev.hpp"};
    const TArray<FString> Plugins = {"engine-plugin:Engine/Plugins/Fx/Source/Fx.cpp"};
    TArray<FString> All = Project;
    All.insert(All.end(), Engine.begin(), Engine.end());
    All.insert(All.end(), Plugins.begin(), Plugins.end());
    // The "all" scope lists project files, then engine files, then engine plugins.
    EXPECT_EQ(Files("all"), All);
    EXPECT_EQ(Files("PROJECT"), Project);
    TArray<FString> EngineAll = Engine;
    EngineAll.insert(EngineAll.end(), Plugins.begin(), Plugins.end());
    EXPECT_EQ(Files("engine"), EngineAll);
    EXPECT_EQ(Files("plugins"), Plugins);
    // The path filter ignores case and accepts a backslash as the separator.
    EXPECT_EQ(Files("all", "game\\sub"), (TArray<FString>{"project:Project/Source/Game/Sub/C.cpp"}));
    // Path is absolute, and a bare file name works as a filter.
    EXPECT_EQ(CollectCodeExampleFiles("all", "Core.cpp").front().Path, Root + "/Engine/Source/Runtime/Core/Core.cpp");
}

TEST_F(FKivCodeExampleFiles, EngineListComesFromTheCacheUntilTheEngineChanges)
{
    const size_t Listed = GetEngineSourceFiles().size();
    // Four entries: three engine files and one engine plugin.
    ASSERT_EQ(Listed, 4u);
    TArray<FString> Lines;
    ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, CachePath()));
    // The first line holds the engine folder followed by "|". Each line after it is "origin|file".
    ASSERT_EQ(Lines.size(), 5u);
    EXPECT_TRUE(Str::StartsWith(Lines[0], Root + "/Engine/|"));
    EXPECT_EQ(Lines[1], "engine|Engine/Source/Runtime/Core/Core.cpp");

    // A new process with the same engine reads the cache (here trimmed by hand) instead of walking.
    Lines.pop_back();
    FFileHelper::SaveStringArrayToFile(Lines, CachePath());
    // The list in memory is kept, so the trimmed file is not read again.
    EXPECT_EQ(GetEngineSourceFiles().size(), Listed) << "not read again in the same process";
    ForgetEngineList();
    // The list is now loaded from the trimmed cache instead of walking the tree.
    ASSERT_EQ(GetEngineSourceFiles().size(), 3u);
    EXPECT_EQ(GetEngineSourceFiles()[0].Path, Root + "/Engine/Source/Runtime/Core/Core.cpp");

    // An engine update (its build file changed) makes the cache stale.
    IFileManager::Get().SetTimeStamp(Root + "/Engine/Build/Build.version", FDateTime(2030, 1, 1));
    ForgetEngineList();
    EXPECT_EQ(GetEngineSourceFiles().size(), Listed);
}

TEST(KivCodeExampleFolders, SkippedFolderNames)
{
    for (const char* Name : {"Intermediate", "thirdparty", "TESTS", "Test", ".git", ".anything", "node_modules", "Binaries"})
    {
        // Names match without regard to case. Any name starting with a dot is skipped, and so are
        // both "Test" and "TESTS", but "Testing" is not.
        EXPECT_TRUE(IsSkippedSourceFolder(Name)) << Name;
    }
    for (const char* Name : {"Source", "Private", "Testing", "Runtime"})
    {
        EXPECT_FALSE(IsSkippedSourceFolder(Name)) << Name;
    }
}
