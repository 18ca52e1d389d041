#include "Core/Files/Paths.h"

#include <gtest/gtest.h>

namespace
{
    struct FPartsCase
    {
        const char* Path;
        const char* Folder;
        const char* Clean;
        const char* Base;
        const char* Extension;
    };

    TEST(Paths, SplitsPathIntoParts)
    {
        const FPartsCase Cases[] = {
            {"/a/b/c.txt", "/a/b", "c.txt", "c", "txt"},
            {"a\\b\\c.tar.gz", "a\\b", "c.tar.gz", "c.tar", "gz"},
            {"dir.v2/name", "dir.v2", "name", "name", ""},
            {"file", "", "file", "file", ""},
            {"/a/b/", "/a/b", "", "", ""},
        };
        for (const FPartsCase& Case : Cases)
        {
            SCOPED_TRACE(Case.Path);
            EXPECT_EQ(FPaths::GetPath(Case.Path), Case.Folder);
            EXPECT_EQ(FPaths::GetCleanFilename(Case.Path), Case.Clean);
            EXPECT_EQ(FPaths::GetBaseFilename(Case.Path), Case.Base);
            EXPECT_EQ(FPaths::GetExtension(Case.Path), Case.Extension);
        }
        EXPECT_EQ(FPaths::GetExtension("a/b.json", true), ".json");
        EXPECT_EQ(FPaths::GetBaseFilename("a/b.json", false), "a/b");
    }

    TEST(Paths, ChangeExtensionOnlyReplacesAndSetExtensionAlsoAdds)
    {
        EXPECT_EQ(FPaths::ChangeExtension("a/b.txt", "json"), "a/b.json");
        EXPECT_EQ(FPaths::ChangeExtension("a/b.txt", ".json"), "a/b.json");
        EXPECT_EQ(FPaths::ChangeExtension("a.d/b", "json"), "a.d/b");
        EXPECT_EQ(FPaths::ChangeExtension("a/b.txt", ""), "a/b");
        EXPECT_EQ(FPaths::SetExtension("a.d/b", "json"), "a.d/b.json");
    }

    TEST(Paths, CombineJoinsWithOneSlash)
    {
        EXPECT_EQ(FPaths::Combine("a", "b"), "a/b");
        EXPECT_EQ(FPaths::Combine("a/", "/b"), "a/b");
        EXPECT_EQ(FPaths::Combine("a/", "b", "c.txt"), "a/b/c.txt");
        EXPECT_EQ(FPaths::Combine("", "b"), "b");
        EXPECT_EQ(FPaths::Combine("a", "", "c"), "a/c");
        EXPECT_EQ(FPaths::Combine(FString("/root"), "x"), "/root/x");
    }

    TEST(Paths, IsRelativeTreatsRootedAndDriveFormsAsAbsolute)
    {
        const std::pair<const char*, bool> Cases[] = {
            {"/x", false}, {"\\x", false}, {"C:/x", false}, {"c:\\x", false}, {"C:", false},
            {"x/y", true}, {"./x", true},  {"", true},      {"1:/x", true},
        };
        for (const auto& [Path, bRelative] : Cases)
        {
            EXPECT_EQ(FPaths::IsRelative(Path), bRelative) << Path;
        }
    }

    TEST(Paths, CollapseRelativeDirectories)
    {
        const std::pair<const char*, const char*> Collapsed[] = {
            {"a/./b/../c", "a/c"},
            {"/a/b/../", "/a/"},
            {"/a/b/..", "/a"},
            {"C:/a/../b", "C:/b"},
            {"a/..", ""},
            {"/", "/"},
            // Nothing to collapse: only the separators are normalised; names that merely start with
            // dots are names.
            {"a\\b/.hidden/..x/", "a/b/.hidden/..x/"},
            {"/a//b", "/a//b"},
            {"", ""},
        };
        for (const auto& [In, Expected] : Collapsed)
        {
            FString Path = In;
            EXPECT_TRUE(FPaths::CollapseRelativeDirectories(Path)) << In;
            EXPECT_EQ(Path, Expected) << In;
        }
        // Climbing above the start cannot be collapsed: the path is left as it was.
        for (const char* In : {"../a", "/a/../..", "a/../../b"})
        {
            FString Path = In;
            EXPECT_FALSE(FPaths::CollapseRelativeDirectories(Path)) << In;
            EXPECT_EQ(Path, In);
        }
    }

    TEST(Paths, NormalizeAndDuplicateSlashes)
    {
        FString Path = "a\\b\\c\\";
        FPaths::NormalizeDirectoryName(Path);
        EXPECT_EQ(Path, "a/b/c");
        for (const char* Root : {"/", "C:/"})
        {
            FString Kept = Root;
            FPaths::NormalizeDirectoryName(Kept);
            EXPECT_EQ(Kept, Root);
        }
        FString Doubled = "/a//b///c/";
        FPaths::RemoveDuplicateSlashes(Doubled);
        EXPECT_EQ(Doubled, "/a/b/c/");
    }

    TEST(Paths, ConvertRelativePathToFull)
    {
        EXPECT_EQ(FPaths::ConvertRelativePathToFull("/base", "x/../y.txt"), "/base/y.txt");
        EXPECT_EQ(FPaths::ConvertRelativePathToFull("/base/", "x\\\\y"), "/base/x/y");
        EXPECT_EQ(FPaths::ConvertRelativePathToFull("/base", "/abs/./p"), "/abs/p");
        EXPECT_EQ(FPaths::ConvertRelativePathToFull("/base", "C:/w/x"), "C:/w/x");
        const FString FromCurrent = FPaths::ConvertRelativePathToFull("rel");
        EXPECT_FALSE(FPaths::IsRelative(FromCurrent));
        EXPECT_EQ(FPaths::GetCleanFilename(FromCurrent), "rel");
    }

    TEST(Paths, IsUnderDirectoryComparesWholeSegmentsAfterCollapsing)
    {
        struct FCase
        {
            const char* Path;
            const char* Directory;
            bool bUnder;
        };
        const FCase Cases[] = {
            {"/p/Saved/a.trace", "/p/Saved", true},
            {"/p/Saved/a.trace", "/p/Saved/", true},
            {"/p/Saved", "/p/Saved/", true},
            {"/p/SavedOther/a", "/p/Saved", false},
            {"/p/Saved/../Secret/a", "/p/Saved", false},
            {"/p/Saved/../../../../etc/passwd", "/p/Saved", false},
            {"/p/saved/a", "/p/Saved", false},
            {"/p/x/./../Saved/b", "/p/Saved", true},
        };
        for (const FCase& Case : Cases)
        {
            EXPECT_EQ(FPaths::IsUnderDirectory(Case.Path, Case.Directory), Case.bUnder)
                << Case.Path << " under " << Case.Directory;
        }
    }

    TEST(Paths, MakePathRelativeTo)
    {
        struct FCase
        {
            const char* Path;
            const char* RelativeTo;
            const char* Expected;
        };
        const FCase Cases[] = {
            {"/a/b/c.txt", "/a/d/", "../b/c.txt"},
            {"/a/b/c.txt", "/a/b/other.txt", "c.txt"},
            {"/a/b/c/", "/a/", "b/c/"},
            {"/x/y", "/a/b/", "../../x/y"},
        };
        for (const FCase& Case : Cases)
        {
            FString Path = Case.Path;
            EXPECT_TRUE(FPaths::MakePathRelativeTo(Path, Case.RelativeTo)) << Case.Path;
            EXPECT_EQ(Path, Case.Expected);
        }
        FString OtherDrive = "D:/x";
        EXPECT_FALSE(FPaths::MakePathRelativeTo(OtherDrive, "C:/a/"));
        EXPECT_EQ(OtherDrive, "D:/x");
    }

    TEST(Paths, MakeValidFileNameRemovesOrReplacesForbiddenCharacters)
    {
        EXPECT_EQ(FPaths::MakeValidFileName("a:b*c?\"<x>|/\\.txt"), "abcx.txt");
        EXPECT_EQ(FPaths::MakeValidFileName("a:b\tc", '_'), "a_b_c");
        EXPECT_EQ(FPaths::MakeValidFileName("frame é 1"), "frame é 1");
    }

    class PathsRoots : public testing::Test
    {
    protected:
        void TearDown() override
        {
            FPaths::SetProjectFilePath(SavedProject);
            FPaths::SetEngineDir(SavedEngine);
            FPaths::SetEnginePluginsDir(FString());
            FPaths::SetUserDir(FString());
        }

        FString SavedProject = FPaths::GetProjectFilePath();
        FString SavedEngine = FPaths::EngineDir();
    };

    TEST_F(PathsRoots, FoldersDeriveFromTheRootsTheHostSets)
    {
        FPaths::SetProjectFilePath("/work/Sample/../Sample/Sample.uproject");
        FPaths::SetEngineDir("/repo/Engine");
        EXPECT_EQ(FPaths::GetProjectFilePath(), "/work/Sample/Sample.uproject");
        EXPECT_EQ(FPaths::ProjectDir(), "/work/Sample/");
        EXPECT_EQ(FPaths::ProjectSavedDir(), "/work/Sample/Saved/");
        EXPECT_EQ(FPaths::ProjectLogDir(), "/work/Sample/Saved/Logs/");
        EXPECT_EQ(FPaths::ProfilingDir(), "/work/Sample/Saved/Profiling/");
        EXPECT_EQ(FPaths::ProjectPluginsDir(), "/work/Sample/Plugins/");
        EXPECT_EQ(FPaths::EngineDir(), "/repo/Engine/");
        EXPECT_EQ(FPaths::EnginePluginsDir(), "/repo/Engine/Plugins/");
        EXPECT_EQ(FPaths::RootDir(), "/repo/");

        FPaths::SetEnginePluginsDir("/repo/Plugins");
        EXPECT_EQ(FPaths::EnginePluginsDir(), "/repo/Plugins/");
        FPaths::SetUserDir("/data/kiv");
        EXPECT_EQ(FPaths::UserDir(), "/data/kiv/");
    }

    TEST_F(PathsRoots, NoProjectMeansEmptyProjectFolders)
    {
        FPaths::SetProjectFilePath(FString());
        EXPECT_EQ(FPaths::ProjectDir(), "");
        EXPECT_EQ(FPaths::ProjectSavedDir(), "");
    }
}
