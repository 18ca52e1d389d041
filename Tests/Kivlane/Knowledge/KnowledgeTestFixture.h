/*
 * Fixture for the knowledge tests: each test gets a temporary folder holding a project and a user
 * data folder, environment variables pointing at that folder and at the fake publisher, the fake's
 * key trusted, and the live content, skill store and guide cache cleared. SetUp saves the two
 * variables before it overwrites them, and TearDown clears the knowledge again, detaches the
 * project and then restores or unsets each variable. Helpers write and read files, pump frames
 * until a condition holds, run a live refresh to its end, read a tool result's text and apply a
 * bundle signed with the test key.
 */
#pragma once
// A throw-away project and user data folder per test, the publisher's service as a trusted loopback
// fake, and an empty live-content store before and after, as at the start of an editor process.
#include "Bridge/KIVToolResult.h"
#include "Core/Files/Paths.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Modules/PluginManager.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/TempFolder.h"
#include "Core/Time/Clock.h"
#include "FakePublisher.h"
#include "Knowledge/KIVGuideTool.h"
#include "Knowledge/KIVLive.h"
#include "Knowledge/KIVSkillStore.h"
#include "Support/FramePump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

class FKnowledgeTest : public testing::Test
{
protected:
    // The variables SetUp overwrites; each is saved first so that TearDown can put back its value
    // or its absence.
    static constexpr const char* IsolatedVariables[] = {"KIVLANE_DATA", "KIVLANE_LIVE_URL"};

    FTempFolder Temp;
    FString ProjectDir;
    FFakePublisher Publisher;
    // nullopt marks a variable that was not set, so TearDown unsets it instead of setting it to
    // empty.
    TArray<std::pair<const char*, std::optional<FString>>> SavedVariables;

    void SetUp() override
    {
        for (const char* Name : IsolatedVariables)
        {
            SavedVariables.emplace_back(Name, FPlatformMisc::IsEnvironmentVariableSet(Name)
                                                  ? std::optional<FString>(FPlatformMisc::GetEnvironmentVariable(Name))
                                                  : std::nullopt);
        }
        // User data goes under the temporary folder and live content comes from the fake, so no
        // real data folder or service is touched.
        FPlatformMisc::SetEnvironmentVar("KIVLANE_DATA", (Temp / "UserData").c_str());
        FPlatformMisc::SetEnvironmentVar("KIVLANE_LIVE_URL", Publisher.BaseUrl().c_str());
        ProjectDir = Temp / "Project";
        // A minimal project file is written before it is made the current project.
        WriteFile(ProjectDir + "/KivTest.uproject", "{\"FileVersion\": 3}");
        FPaths::SetProjectFilePath(ProjectDir + "/KivTest.uproject");
        FClock::Get().SetReal();
        // The test key is installed before any knowledge call, so answers signed by Publisher
        // verify.
        Publisher.Trust();
        StandIn::Hooks::Get<FKIVGuideServiceHooks>().BaseUrl = Publisher.BaseUrl();
        // Clears whatever an earlier test left in memory, so each test starts as a fresh editor
        // process.
        ForgetKnowledge();
    }

    // What an editor process holds in memory, gone as at a new start.
    static void ForgetKnowledge()
    {
        KIVEditor::ResetLiveContent();
        KIVEditor::ResetSkillStore();
        KIVEditor::ResetGuideCache();
    }

    // The plug-in as the project's own, so its folder is the test's.
    FString AddKivlanePlugin()
    {
        const FString PluginDir = ProjectDir + "/Plugins/Kivlane";
        WriteFile(PluginDir + "/Kivlane.uplugin", "{\"FileVersion\": 3, \"VersionName\": \"1.25.0\"}");
        // The project file is rewritten to enable the plug-in and the list is refreshed, so the
        // plug-in is found in the project's Plugins folder.
        WriteFile(ProjectDir + "/KivTest.uproject", "{\"FileVersion\": 3, \"Plugins\": [{\"Name\": \"Kivlane\", \"Enabled\": true}]}");
        IPluginManager::Get().RefreshPluginsList();
        return PluginDir;
    }

    void TearDown() override
    {
        // Knowledge is cleared before the project is detached and the variables are restored.
        ForgetKnowledge();
        FPaths::SetProjectFilePath(FString());
        IPluginManager::Get().RefreshPluginsList();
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

    static void WriteFile(const FString& Path, const FString& Text)
    {
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
        // Parent folders are created first, and binary mode writes the text without newline
        // translation.
        std::ofstream(Path, std::ios::binary) << Text;
    }

    static FString ReadFile(const FString& Path)
    {
        std::ifstream In(Path, std::ios::binary);
        // Reads the file as raw bytes; a missing file gives an empty string because the stream
        // fails at once.
        return FString(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }

    static bool PumpUntil(const std::function<bool()>& Done, double Seconds = 20.0)
    {
        return KivTest::PumpUntil(Done, Seconds);
    }

    // One refresh to its end: true when a bundle was applied.
    bool Refresh()
    {
        // A shared optional lets the callback write after this call returns, and has_value shows
        // whether it has fired.
        auto Outcome = std::make_shared<std::optional<bool>>();
        KIVEditor::RefreshLiveContent([Outcome](bool bApplied) {
            EXPECT_FALSE(Outcome->has_value()) << "called twice";
            *Outcome = bApplied;
        });
        EXPECT_TRUE(PumpUntil([Outcome] { return Outcome->has_value(); }));
        // If the callback never fired within the pump's time limit, the refresh counts as not
        // applied.
        return Outcome->value_or(false);
    }

    static FString Text(const FKIVToolResult& Result)
    {
        // Reads the first content item's text field, so the result must have at least one content
        // item.
        return Result->GetArrayField("content")[0]->AsObject()->GetStringField("text");
    }

    static bool IsError(const FKIVToolResult& Result) { return Result->GetBoolField("isError"); }

    // Applies a bundle signed as the publisher signs, without the service.
    bool Apply(const FString& BundleJson)
    {
        const TSharedPtr<FJsonObject> Answer = Json::ParseObject(Publisher.SignedAnswer(BundleJson));
        // The signed answer is split into pack and signature, as the service delivers them.
        return KIVEditor::ApplyLiveBundle(Answer->GetStringField("pack"), Answer->GetStringField("signature"));
    }
};
