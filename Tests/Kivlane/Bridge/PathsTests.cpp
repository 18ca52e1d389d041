#include "BridgeTestFixture.h"

#include "Bridge/KIVPaths.h"
#include "Core/Files/FileHooks.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"

using FKivlaneBridgePaths = FBridgeTest;

TEST_F(FKivlaneBridgePaths, FoldersFollowTheProjectAndKivlaneData)
{
    EXPECT_EQ(KIVEditor::ProjectDirFull(), ProjectDir);
    EXPECT_EQ(KIVEditor::ProjectDataDir(), ProjectDir + "/.kivlane");
    EXPECT_EQ(KIVEditor::ProjectDataDir("runs/abc"), ProjectDir + "/.kivlane/runs/abc");
    // KIVLANE_DATA is the folder itself: no "Kivlane" level in between.
    EXPECT_EQ(KIVEditor::UserDataDir("settings.json"), UserData + "/settings.json");
    FPlatformMisc::SetEnvironmentVar("KIVLANE_DATA", (UserData + "/").c_str());
    EXPECT_EQ(KIVEditor::UserDataDir(), UserData);
}

TEST_F(FKivlaneBridgePaths, UserDataFallsBackToLocalAppData)
{
    const FString SavedAppData = FPlatformMisc::GetEnvironmentVariable("LOCALAPPDATA");
    FPlatformMisc::UnsetEnvironmentVar("KIVLANE_DATA");
    FPlatformMisc::SetEnvironmentVar("LOCALAPPDATA", (Root + "/AppData").c_str());
    EXPECT_EQ(KIVEditor::UserDataDir("settings.json"), Root + "/AppData/Kivlane/settings.json");
    if (SavedAppData.empty())
    {
        FPlatformMisc::UnsetEnvironmentVar("LOCALAPPDATA");
    }
    else
    {
        FPlatformMisc::SetEnvironmentVar("LOCALAPPDATA", SavedAppData.c_str());
    }
}

TEST_F(FKivlaneBridgePaths, PluginLookup)
{
    EXPECT_EQ(KIVEditor::PluginBaseDir(), "");
    EXPECT_EQ(KIVEditor::PluginVersionName(), "1.25.0");
    AddProjectPlugin("Kivlane", true, "2.0.1");
    EXPECT_EQ(KIVEditor::PluginBaseDir(), ProjectDir + "/Plugins/Kivlane");
    EXPECT_EQ(KIVEditor::PluginVersionName(), "2.0.1");
}

TEST_F(FKivlaneBridgePaths, JsonFilesLoadOnlyObjects)
{
    struct FCase
    {
        const char* Content;
        bool bObject;
    };
    const FCase Cases[] = {
        {"{\"a\": 1}", true},
        {"[1, 2]", false},
        {"42", false},
        {"{\"a\": ", false},
        {"", false},
    };
    for (const FCase& Case : Cases)
    {
        WriteFile(Root + "/case.json", Case.Content);
        EXPECT_EQ(KIVEditor::LoadJsonFile(Root + "/case.json") != nullptr, Case.bObject) << Case.Content;
    }
    EXPECT_EQ(KIVEditor::LoadJsonFile(Root + "/missing.json"), nullptr);
    EXPECT_EQ(KIVEditor::JsonToString(nullptr, true), "");
    EXPECT_EQ(KIVEditor::JsonToString(nullptr, false), "");
}

TEST_F(FKivlaneBridgePaths, JsonWritersKeepOrderAndForm)
{
    TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
    Object->SetNumberField("z", 8000);
    Object->SetStringField("a", "x");
    EXPECT_EQ(KIVEditor::JsonToString(Object, false), "{\"z\":8000,\"a\":\"x\"}");
    ASSERT_TRUE(KIVEditor::SaveJsonFile(Root + "/out.json", Object));
    EXPECT_EQ(ReadFile(Root + "/out.json"), "{\r\n\t\"z\": 8000,\r\n\t\"a\": \"x\"\r\n}");
}

TEST_F(FKivlaneBridgePaths, AtomicWriteCreatesFoldersAndReplacesReadOnlyTargets)
{
    const FString Target = Root + "/deep/er/file.txt";
    ASSERT_TRUE(KIVEditor::WriteFileAtomic(Target, "first"));
    EXPECT_EQ(ReadFile(Target), "first");

    std::filesystem::permissions(Target, std::filesystem::perms::owner_read);
    FString Error;
    EXPECT_TRUE(KIVEditor::WriteFileAtomic(Target, "second \u00e8", &Error)) << Error;
    EXPECT_EQ(ReadFile(Target), "second \u00e8");
    EXPECT_EQ(ListFolder(Root + "/deep/er"), TArray<FString>{"file.txt"});
}

// Old content or new content, never a mix and never a temporary file left behind.
TEST_F(FKivlaneBridgePaths, AtomicWriteFailuresKeepTheOldContent)
{
    const FString Target = Root + "/data/file.txt";
    ASSERT_TRUE(KIVEditor::WriteFileAtomic(Target, "old"));
    auto IsTemp = [](const FString& Path) { return Str::EndsWith(Path, ".tmp"); };

    struct FCase
    {
        const char* Name;
        std::function<void(FFileHooks&)> Arrange;
        FString Expected;
    };
    const FCase Cases[] = {
        {"write", [&](FFileHooks& H) { H.FailWrite = IsTemp; }, "Cannot write " + Target},
        {"flush", [&](FFileHooks& H) { H.FailFlush = IsTemp; }, "Cannot write " + Target},
        {"move", [&](FFileHooks& H) { H.FailMove = [](const FString&, const FString&) { return true; }; },
         "Cannot replace " + Target},
    };
    for (const FCase& Case : Cases)
    {
        StandIn::Hooks::ResetAll();
        Case.Arrange(StandIn::Hooks::Get<FFileHooks>());
        FString Error;
        EXPECT_FALSE(KIVEditor::WriteFileAtomic(Target, "new", &Error)) << Case.Name;
        EXPECT_EQ(Error, Case.Expected) << Case.Name;
        EXPECT_EQ(ReadFile(Target), "old") << Case.Name;
        EXPECT_EQ(ListFolder(Root + "/data"), TArray<FString>{"file.txt"}) << Case.Name;
    }
}

TEST_F(FKivlaneBridgePaths, AtomicWriteReportsAFolderItCannotCreate)
{
    WriteFile(Root + "/blocker", "a file where a folder should be");
    FString Error;
    EXPECT_FALSE(KIVEditor::WriteFileAtomic(Root + "/blocker/inner/file.txt", "x", &Error));
    EXPECT_EQ(Error, "Cannot create " + Root + "/blocker/inner");
}

TEST(KivlaneBridgeTextCuts, TruncateWithEllipsis)
{
    struct FCase
    {
        const char* Text;
        int32 Limit;
        const char* Expected;
    };
    const FCase Cases[] = {
        {"  abc  ", 10, "abc"},
        {"abcdef", 3, "abc\u2026"},
        {"ab cdef", 3, "ab\u2026"},
        {"abc", 3, "abc"},
        {"anything", 0, "\u2026"},
        {"anything", -2, "\u2026"},
        // Characters are code points: a cut never splits one.
        {"\u00e8\u00e8\u00e8\u00e8", 2, "\u00e8\u00e8\u2026"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(KIVEditor::TruncateWithEllipsis(Case.Text, Case.Limit), Case.Expected) << Case.Text;
    }
}

TEST(KivlaneBridgeTextCuts, FirstNonEmptyLine)
{
    EXPECT_EQ(KIVEditor::FirstNonEmptyLine("\r\n  \n\t first line  \r\nsecond"), "first line");
    EXPECT_EQ(KIVEditor::FirstNonEmptyLine(" \n \r\n"), "");
    EXPECT_EQ(KIVEditor::FirstNonEmptyLine(""), "");
}

// A killed editor's temporary files go at the next start; another running editor's stay.
TEST_F(FKivlaneBridgePaths, StaleTempFilesOfKilledWritesAreSwept)
{
    const FString Dead = "99999999"; // above the largest process id the kernel gives
    const FString Stale[] = {ProjectPath(".mcp.json." + Dead + "-0a1b.tmp"),
                             ProjectPath(".gemini/settings.json." + Dead + "-0a1b.tmp"),
                             KIVEditor::ProjectDataDir("recovery/last-operation.json." + Dead + "-0a1b.tmp")};
    const FString Kept[] = {ProjectPath(".mcp.json.1-0a1b.tmp"), ProjectPath("notes.tmp"),
                            ProjectPath("Content/Other." + Dead + "-0a1b.tmp")};
    for (const FString& Path : Stale)
    {
        WriteFile(Path, "half");
    }
    for (const FString& Path : Kept)
    {
        WriteFile(Path, "keep");
    }
    KIVEditor::DeleteStaleTempFiles();
    for (const FString& Path : Stale)
    {
        EXPECT_FALSE(Exists(Path)) << Path;
    }
    for (const FString& Path : Kept)
    {
        EXPECT_TRUE(Exists(Path)) << Path;
    }
}

TEST_F(FKivlaneBridgePaths, PrivateWritesAreTheOwnersAloneFromTheStart)
{
    using std::filesystem::perms;
    const FString Target = Root + "/data/secret.json";
    WriteFile(Target, "{}");
    std::filesystem::permissions(Target, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    perms SeenByTheMove = perms::unknown;
    StandIn::Hooks::Get<FFileHooks>().FailMove = [&SeenByTheMove](const FString&, const FString& Source) {
        SeenByTheMove = std::filesystem::status(Source).permissions();
        return false;
    };
    ASSERT_TRUE(KIVEditor::SavePrivateJsonFile(Target, KIVEditor::ParseJsonObject("{\"token\": \"t\"}")));
    EXPECT_EQ(SeenByTheMove, perms::owner_read | perms::owner_write);
    EXPECT_EQ(std::filesystem::status(Target).permissions(), perms::owner_read | perms::owner_write);
}
