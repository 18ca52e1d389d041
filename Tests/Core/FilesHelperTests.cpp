#include "Core/Files/FileHelper.h"
#include "Core/Files/FileHooks.h"
#include "Core/Files/FileManager.h"
#include "Core/Hooks/Hooks.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    using EEncoding = FFileHelper::EEncodingOptions;

    TArray<uint8> Bytes(std::initializer_list<int> Values)
    {
        TArray<uint8> Out;
        for (int Value : Values)
        {
            Out.push_back(static_cast<uint8>(Value));
        }
        return Out;
    }

    TEST(FilesHelper, EncodesEachOption)
    {
        struct FCase
        {
            const char* Text;
            EEncoding Encoding;
            TArray<uint8> Expected;
        };
        const FCase Cases[] = {
            {"ab", EEncoding::AutoDetect, Bytes({'a', 'b'})},
            {"é", EEncoding::AutoDetect, Bytes({0xFF, 0xFE, 0xE9, 0x00})},
            {"é", EEncoding::ForceUTF8WithoutBOM, Bytes({0xC3, 0xA9})},
            {"é", EEncoding::ForceUTF8, Bytes({0xEF, 0xBB, 0xBF, 0xC3, 0xA9})},
            {"é€", EEncoding::ForceAnsi, Bytes({0xE9, '?'})},
            {"\xF0\x9F\x98\x80", EEncoding::ForceUnicode, Bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE})},
            {"", EEncoding::ForceUnicode, Bytes({0xFF, 0xFE})},
        };
        for (const FCase& Case : Cases)
        {
            EXPECT_EQ(FFileHelper::EncodeString(Case.Text, Case.Encoding), Case.Expected) << Case.Text;
        }
    }

    TEST(FilesHelper, BufferToStringDetectsByteOrderMarks)
    {
        const std::pair<TArray<uint8>, const char*> Cases[] = {
            {Bytes({0xEF, 0xBB, 0xBF, 'h', 'i'}), "hi"},
            {Bytes({0xFF, 0xFE, 'h', 0, 0xE9, 0}), "hé"},
            {Bytes({0xFE, 0xFF, 0, 'h', 0, 0xE9}), "hé"},
            {Bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), "\xF0\x9F\x98\x80"},
            {Bytes({0xFF, 0xFE, 'a', 0, 0, 0}), "a"},
            {Bytes({'a', 0xFF, 'b'}), "a\xEF\xBF\xBD" "b"},
            {Bytes({'a', 'b', 0}), "ab"},
            {Bytes({0xC3, 0xA9}), "é"},
            {Bytes({}), ""},
        };
        for (const auto& [Input, Expected] : Cases)
        {
            FString Text = "untouched";
            FFileHelper::BufferToString(Text, Input.data(), static_cast<int64>(Input.size()));
            EXPECT_EQ(Text, Expected);
        }
    }

    class FilesHelperOnDisk : public testing::Test
    {
    protected:
        FTempFolder Temp;
        FFileHooks& Hooks = StandIn::Hooks::Get<FFileHooks>();
    };

    TEST_F(FilesHelperOnDisk, EveryEncodingRoundTripsThroughTheLoader)
    {
        const FString Text = "Zoë ☃ \xF0\x9F\x98\x80 line\r\nnext";
        for (EEncoding Encoding : {EEncoding::AutoDetect, EEncoding::ForceUnicode, EEncoding::ForceUTF8,
                                   EEncoding::ForceUTF8WithoutBOM})
        {
            ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, Temp / "t.txt", Encoding));
            FString Loaded;
            ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, Temp / "t.txt"));
            EXPECT_EQ(Loaded, Text) << static_cast<int>(Encoding);
        }
    }

    TEST_F(FilesHelperOnDisk, AppendingUnicodeTextAddsNoSecondByteOrderMark)
    {
        ASSERT_TRUE(FFileHelper::SaveStringToFile("é1", Temp / "a.txt", EEncoding::ForceUnicode));
        ASSERT_TRUE(FFileHelper::SaveStringToFile("é2", Temp / "a.txt", EEncoding::ForceUnicode, nullptr, FILEWRITE_Append));
        FString Loaded;
        ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, Temp / "a.txt"));
        EXPECT_EQ(Loaded, "é1é2");
    }

    TEST_F(FilesHelperOnDisk, StringArraysUseCrLfAndKeepEmptyLines)
    {
        ASSERT_TRUE(FFileHelper::SaveStringArrayToFile({"a", "", "b"}, Temp / "l.txt"));
        TArray<uint8> Raw;
        ASSERT_TRUE(FFileHelper::LoadFileToArray(Raw, Temp / "l.txt"));
        EXPECT_EQ(FString(Raw.begin(), Raw.end()), "a\r\n\r\nb\r\n");

        ASSERT_TRUE(FFileHelper::SaveStringToFile("x\n\ny\rz", Temp / "m.txt"));
        TArray<FString> Lines;
        ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, Temp / "m.txt"));
        EXPECT_EQ(Lines, (TArray<FString>{"x", "", "y", "z"}));
        ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, Temp / "l.txt"));
        EXPECT_EQ(Lines, (TArray<FString>{"a", "", "b"}));
        EXPECT_FALSE(FFileHelper::LoadFileToStringArray(Lines, Temp / "missing.txt"));
    }

    TEST_F(FilesHelperOnDisk, AtomicSaveReplacesAndKeepsPermissions)
    {
        const FString Path = Temp / "state.json";
        ASSERT_TRUE(FFileHelper::SaveStringToFile("old", Path));
        ASSERT_EQ(::chmod(Path.c_str(), 0600), 0);
        FString Error;
        ASSERT_TRUE(FFileHelper::SaveStringToFileAtomic("new", Path, EEncoding::ForceUTF8WithoutBOM, &Error)) << Error;
        FString Loaded;
        ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, Path));
        EXPECT_EQ(Loaded, "new");
        EXPECT_FALSE(IFileManager::Get().FileExists(Path + ".tmp"));
        struct stat Info {};
        ASSERT_EQ(::stat(Path.c_str(), &Info), 0);
        EXPECT_EQ(Info.st_mode & 0777, 0600u);

        ASSERT_TRUE(FFileHelper::SaveStringToFileAtomic("fresh", Temp / "new/dir/file.txt"));
        ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, Temp / "new/dir/file.txt"));
        EXPECT_EQ(Loaded, "fresh");

        // Not waiting for the disk changes nothing a reader or the file's owner can see.
        ASSERT_TRUE(FFileHelper::SaveStringToFileAtomic("status", Path, EEncoding::ForceUTF8WithoutBOM, &Error,
                                                        FFileHelper::EAtomicWrite::ReaderSafe)) << Error;
        ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, Path));
        EXPECT_EQ(Loaded, "status");
        ASSERT_EQ(::stat(Path.c_str(), &Info), 0);
        EXPECT_EQ(Info.st_mode & 0777, 0600u);
    }

    // Each injected failure must keep the old content and leave no temporary file behind.
    TEST_F(FilesHelperOnDisk, AtomicSaveFailureKeepsOldContentAndLeavesNoTempFile)
    {
        struct FCase
        {
            const char* Name;
            std::function<void(FFileHooks&)> Arm;
        };
        const FCase Cases[] = {
            {"move", [](FFileHooks& H) { H.FailMove = [](const FString&, const FString&) { return true; }; }},
            {"write", [](FFileHooks& H) { H.FailWrite = [](const FString& P) { return P.ends_with(".tmp"); }; }},
            {"flush", [](FFileHooks& H) { H.FailFlush = [](const FString&) { return true; }; }},
            {"read-only", [](FFileHooks& H) { H.ForceReadOnly = [](const FString& P) { return P.ends_with("state.json"); }; }},
        };
        const FString Path = Temp / "state.json";
        for (const FCase& Case : Cases)
        {
            SCOPED_TRACE(Case.Name);
            StandIn::Hooks::ResetAll();
            ASSERT_TRUE(FFileHelper::SaveStringToFile("old", Path));
            Case.Arm(Hooks);
            FString Error;
            EXPECT_FALSE(FFileHelper::SaveStringToFileAtomic("new", Path, EEncoding::ForceUTF8WithoutBOM, &Error));
            EXPECT_FALSE(Error.empty());
            StandIn::Hooks::ResetAll();
            FString Loaded;
            ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, Path));
            EXPECT_EQ(Loaded, "old");
            EXPECT_FALSE(IFileManager::Get().FileExists(Path + ".tmp"));
        }
    }

    TEST_F(FilesHelperOnDisk, AtomicSaveOfANewFileThatFailsLeavesNothing)
    {
        Hooks.FailMove = [](const FString&, const FString&) { return true; };
        EXPECT_FALSE(FFileHelper::SaveStringToFileAtomic("new", Temp / "n.txt"));
        TArray<FString> Found;
        IFileManager::Get().FindFiles(Found, Temp.Get(), true, true);
        EXPECT_TRUE(Found.empty());
    }
}
