#pragma once
// A whole world for the runner per test: a throw-away project with a running bridge record, a private
// user data folder, key folder, home, npm prefix and Claude folder, the plug-in found where the
// repository keeps it, and a PATH of system folders only, so no real agent program can ever be found.
#include "Bridge/KIVBridgeInfo.h"
#include "Bridge/KIVSettings.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Modules/PluginManager.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Ticker/EngineLoop.h"
#include "Core/Time/Clock.h"
#include "Core/TempFolder.h"
#include "Placeholders/KIVRunnerPlaceholders.h"
#include "RunnerTestSupport.h"
#include "Support/FramePump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace KIVRunnerTest
{
    class FRunnerWorld : public testing::Test
    {
    protected:
        // Variables the runner reads: each test gets its own value, and the old one comes back after.
        static constexpr const char* IsolatedVariables[] = {"KIVLANE_DATA", "KIVLANE_STANDIN_KEYDIR", "USERPROFILE",
                                                            "NPM_CONFIG_PREFIX", "LOCALAPPDATA", "CLAUDE_CONFIG_DIR",
                                                            "PATH", "KIV_MCP_TOKEN", "KIV_GITHUB_TOKEN", "NOTION_TOKEN",
                                                            "GEMINI_CLI_TRUST_WORKSPACE", "KIVLANE_LIBRARY"};
        static constexpr const char* BridgeToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

        FTempFolder Temp;
        FString ProjectDir;
        FKIVBridgeInfo Bridge;
        std::vector<std::pair<const char*, std::optional<FString>>> SavedVariables;

        void SetUp() override
        {
            for (const char* Name : IsolatedVariables)
            {
                SavedVariables.emplace_back(Name, FPlatformMisc::IsEnvironmentVariableSet(Name)
                                                      ? std::optional<FString>(FPlatformMisc::GetEnvironmentVariable(Name))
                                                      : std::nullopt);
                FPlatformMisc::UnsetEnvironmentVar(Name);
            }
            SetVariable("KIVLANE_DATA", Temp / "UserData");
            SetVariable("KIVLANE_STANDIN_KEYDIR", Temp / "Keys");
            SetVariable("USERPROFILE", Temp / "Home");
            SetVariable("NPM_CONFIG_PREFIX", Temp / "Npm");
            SetVariable("LOCALAPPDATA", Temp / "Local");
            SetVariable("CLAUDE_CONFIG_DIR", Temp / "Claude");
            SetVariable("PATH", "/usr/bin:/bin");

            ProjectDir = Temp / "Project";
            WriteFile(ProjectDir + "/KivTest.uproject", "{\"FileVersion\": 3}");
            FPaths::SetProjectFilePath(ProjectDir + "/KivTest.uproject");
            IPluginManager::Get().AddPluginSearchDirectory((KivTest::SourceRoot() / "Plugins").string());
            IPluginManager::Get().RefreshPluginsList();
            FClock::Get().SetReal();
            KIVEditor::SetUiLanguageOverride("en");

            Bridge.Port = 45871;
            Bridge.Token = BridgeToken;
            ASSERT_TRUE(Bridge.SaveBridgeJson());
            Bridge.WriteBridgeLock();
        }

        void TearDown() override
        {
            // The next test's edit-mode start refuses while any package is unsaved.
            EXPECT_EQ(KIVEditor::CountUnsavedPackages(), 0) << "a test left unsaved packages behind";
            KIVEditor::DeleteBridgeLock();
            KIVEditor::SetUiLanguageOverride("");
            FPaths::SetProjectFilePath(FString());
            for (const auto& [Name, Value] : SavedVariables)
            {
                if (Value)
                {
                    FPlatformMisc::SetEnvironmentVar(Name, Value->c_str());
                }
                else
                {
                    FPlatformMisc::UnsetEnvironmentVar(Name);
                }
            }
        }

        static void SetVariable(const char* Name, const FString& Value)
        {
            FPlatformMisc::SetEnvironmentVar(Name, Value.c_str());
        }

        FString ProjectPath(const FString& Relative) const { return ProjectDir + "/" + Relative; }
        FString DataPath(const FString& Relative) const { return ProjectDir + "/.kivlane/" + Relative; }

        static void WriteFile(const FString& Path, const FString& Text)
        {
            std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
            std::ofstream(Path, std::ios::binary) << Text;
        }

        // An executable POSIX script.
        static FString WriteScript(const FString& Path, const FString& Body)
        {
            WriteFile(Path, "#!/bin/sh\n" + Body);
            std::filesystem::permissions(Path, std::filesystem::perms::owner_all);
            return Path;
        }

        static FString Read(const FString& Path) { return ReadFile(Path.c_str()); }
        static bool Exists(const FString& Path) { return std::filesystem::exists(Path); }

        static TSharedPtr<FJsonObject> ReadJson(const FString& Path) { return Json::ParseObject(Read(Path)); }

        FKIVSettings Settings() const { return KIVEditor::LoadUserSettings(); }
        void SaveSettings(const FKIVSettings& Settings) const { ASSERT_TRUE(KIVEditor::SaveUserSettings(Settings)); }

        // Frames of the real clock until Done says so or the time is up (real seconds).
        static bool PumpUntil(const std::function<bool()>& Done, double Seconds = 20.0)
        {
            return KivTest::PumpUntil(Done, Seconds);
        }
    };
}
