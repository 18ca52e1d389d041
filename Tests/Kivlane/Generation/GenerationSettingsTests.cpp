// generation.json with its limits, the local-only ComfyUI address and the users' API keys.
#include "Bridge/KIVPaths.h"
#include "Core/Crypto/SecureStorage.h"
#include "Core/Files/FileHooks.h"
#include "Core/Files/Paths.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Platform/PlatformMisc.h"
#include "Generation/KIVGenerationProviders.h"
#include "Generation/KIVGenerationSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
    class FKIVGenerationTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            FString Template = (std::filesystem::temp_directory_path() / "kiv-generation-XXXXXX").string();
            ASSERT_NE(::mkdtemp(Template.data()), nullptr);
            Root = Template;
            SavedData = FPlatformMisc::GetEnvironmentVariable("KIVLANE_DATA");
            FPlatformMisc::SetEnvironmentVar("KIVLANE_DATA", (Root + "/UserData").c_str());
            std::filesystem::create_directories(Root + "/Project");
            std::ofstream(Root + "/Project/Game.uproject") << "{}";
            FPaths::SetProjectFilePath(Root + "/Project/Game.uproject");
            StandIn::Hooks::Get<FSecureStorageHooks>().KeyDir = Root + "/Keys";
        }

        void TearDown() override
        {
            FPaths::SetProjectFilePath(FString());
            if (SavedData.empty())
            {
                FPlatformMisc::UnsetEnvironmentVar("KIVLANE_DATA");
            }
            else
            {
                FPlatformMisc::SetEnvironmentVar("KIVLANE_DATA", SavedData.c_str());
            }
            std::error_code Ignored;
            std::filesystem::remove_all(Root, Ignored);
        }

        static FString ReadFile(const FString& Path)
        {
            std::ifstream In(Path);
            std::stringstream Text;
            Text << In.rdbuf();
            return Text.str();
        }

        FString Root;
        FString SavedData;
    };
}

TEST(GenerationComfyAddress, OnlyAnAddressOnThisComputerCountsAsLocal)
{
    const struct
    {
        const char* Url;
        bool bLocal;
    } Cases[] = {
        {"http://127.0.0.1:8188", true},
        {"http://localhost:8000", true},
        {"HTTP://LOCALHOST:8188", true},
        {"http://[::1]:8188", true},
        {"http://127.0.0.1:8188/comfy", true},
        {"http://127.0.0.1:1@other.host:8188", false},
        {"http://user:pass@127.0.0.1:8188", false},
        {"http://127.0.0.1@other.host:8188", false},
        {"http://other.host:8188", false},
        {"http://192.168.1.20:8188", false},
        {"http://127.0.0.1.other.host:8188", false},
        {"http://localhost.other.host:8188", false},
        {"http://localhost", false},
        {"http://127.0.0.1", false},
        {"https://127.0.0.1:8188", false},
        {"ftp://127.0.0.1:8188", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1:8188", false},
        {"http://127.0.0.1:8188?x=http://other.host", false},
        {"http://127.0.0.1:8188#@other.host", false},
        {"http://127.0.0.1:8188 .other.host", false},
        {"http://127.0.0.1:8188\\@other.host", false},
        {"http://127.0.0.1:99999", false},
        {"", false},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(KIVEditor::IsLocalComfyUrl(Case.Url), Case.bLocal) << Case.Url;
    }
}

TEST_F(FKIVGenerationTest, ARecordIsReadWithItsLimits)
{
    const FKIVGenerationSettings Defaults = KIVEditor::LoadGenerationSettings();
    EXPECT_EQ(Defaults.ProviderFor("image"), "auto");
    EXPECT_EQ(Defaults.TimeoutMinutes, 20);

    std::filesystem::create_directories(Root + "/Project/.kivlane");
    std::ofstream(Root + "/Project/.kivlane/generation.json")
        << R"({"providers": {"Image": "comfy", "model": ""}, "outputDir": "../outside", "comfyUrl": "http://evil.example:8188",
              "timeoutMinutes": 999, "allowExternal": true})";
    const FKIVGenerationSettings Read = KIVEditor::LoadGenerationSettings();
    EXPECT_EQ(Read.ProviderFor("image"), "comfy") << "categories compare ignoring case";
    EXPECT_EQ(Read.ProviderFor("model"), "auto") << "an empty entry means automatic";
    EXPECT_EQ(Read.OutputDir, Defaults.OutputDir) << "an output folder outside the project is not taken";
    EXPECT_EQ(Read.ComfyUrl, "") << "another machine's ComfyUI is not taken";
    EXPECT_EQ(Read.TimeoutMinutes, 240);
    EXPECT_TRUE(Read.bAllowExternal);

    FKIVGenerationSettings Changed = Read;
    Changed.ComfyUrl = "http://127.0.0.1:8188";
    FString Error;
    ASSERT_TRUE(KIVEditor::SaveGenerationSettings(Changed, Error)) << Error;
    EXPECT_EQ(KIVEditor::LoadGenerationSettings().ComfyUrl, "http://127.0.0.1:8188");

    StandIn::Hooks::Get<FFileHooks>().FailMove = [](const FString&, const FString&) { return true; };
    Changed.TimeoutMinutes = 45;
    EXPECT_FALSE(KIVEditor::SaveGenerationSettings(Changed, Error));
    EXPECT_FALSE(Error.empty());
    EXPECT_EQ(KIVEditor::LoadGenerationSettings().TimeoutMinutes, 240) << "the old record stays whole";
}

TEST_F(FKIVGenerationTest, KeysAreStoredProtectedAndRemoved)
{
    FString Error;
    EXPECT_FALSE(KIVEditor::SaveGenerationApiKey("acme", "short", Error));
    EXPECT_EQ(Error, "That does not look like an API key.");
    EXPECT_FALSE(KIVEditor::SaveGenerationApiKey("acme", "sk-abc def-123456", Error));
    EXPECT_EQ(Error, "An API key has no spaces or special characters.");
    EXPECT_FALSE(std::filesystem::exists(Root + "/UserData/generation-keys.json")) << "a refused key writes nothing";

    const FString Key = "sk-live-0123456789abcdefXYZ";
    ASSERT_TRUE(KIVEditor::SaveGenerationApiKey("acme", "  " + Key + "  ", Error)) << Error;
    EXPECT_TRUE(KIVEditor::HasGenerationApiKey("acme"));
    EXPECT_FALSE(KIVEditor::HasGenerationApiKey("other"));
    const FString Stored = ReadFile(Root + "/UserData/generation-keys.json");
    EXPECT_EQ(Stored.find(Key), FString::npos) << "the file never holds the key in clear";
    EXPECT_EQ(std::filesystem::status(Root + "/UserData/generation-keys.json").permissions() & std::filesystem::perms::group_read,
              std::filesystem::perms::none);

    StandIn::Hooks::Get<FSecureStorageHooks>().bFailProtect = true;
    EXPECT_FALSE(KIVEditor::SaveGenerationApiKey("other", Key, Error));
    EXPECT_EQ(Error, "Windows could not encrypt the key.");
    StandIn::Hooks::Get<FSecureStorageHooks>().bFailProtect = false;

    EXPECT_TRUE(KIVEditor::RemoveGenerationApiKey("acme", Error));
    EXPECT_FALSE(KIVEditor::HasGenerationApiKey("acme"));
    EXPECT_TRUE(KIVEditor::RemoveGenerationApiKey("acme", Error)) << "removing a key that is not there succeeds";
}
