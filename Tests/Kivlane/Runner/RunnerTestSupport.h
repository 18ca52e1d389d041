#pragma once
// Shared set-up of the runner tests: a fixed project folder, a private user data folder, the manual
// clock, English texts, and helpers that feed stream lines and show events as their log lines.
#include "Bridge/KIVSettings.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/Str.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Time/Clock.h"
#include "Runner/KIVRunEvent.h"
#include "Runner/KIVStreamState.h"
#include "Support/TestSourceTree.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace KIVRunnerTest
{
    inline constexpr const char* ProjectDir = "/projects/KivSample";

    inline FString Repeat(std::string_view Piece, int32 Times)
    {
        FString Text;
        for (int32 I = 0; I < Times; ++I)
        {
            Text += Piece;
        }
        return Text;
    }

    // The events as events.jsonl writes them, one condensed object each.
    inline std::vector<std::string> EventLines(const TArray<FKIVRunEvent>& Events)
    {
        std::vector<std::string> Lines;
        for (const FKIVRunEvent& Event : Events)
        {
            Lines.push_back(Json::WriteCondensed(Event));
        }
        return Lines;
    }

    // Feeds the lines to a fresh stream state of the provider and returns every event made.
    inline std::vector<std::string> ParseLines(const char* Provider, const std::vector<std::string>& Lines)
    {
        FKIVStreamState State(Provider);
        TArray<FKIVRunEvent> Events;
        for (const std::string& Line : Lines)
        {
            State.ParseStreamLine(Line, Events);
        }
        return EventLines(Events);
    }

    inline std::filesystem::path DataFile(const char* Name)
    {
        return KivTest::SourceRoot() / "Tests/Kivlane/Runner/Data" / Name;
    }

    inline std::vector<std::string> ReadLines(const std::filesystem::path& Path)
    {
        std::vector<std::string> Lines;
        std::ifstream In(Path, std::ios::binary);
        for (std::string Line; std::getline(In, Line);)
        {
            Lines.push_back(Line);
        }
        return Lines;
    }

    inline std::string ReadFile(const std::filesystem::path& Path)
    {
        std::ifstream In(Path, std::ios::binary);
        std::ostringstream Text;
        Text << In.rdbuf();
        return Text.str();
    }

    class FRunnerTest : public testing::Test
    {
    protected:
        std::filesystem::path TempDir;
        FString SavedLibrary;

        void SetUp() override
        {
            std::string TestName = testing::UnitTest::GetInstance()->current_test_info()->name();
            std::replace(TestName.begin(), TestName.end(), '/', '_');
            TempDir = std::filesystem::temp_directory_path() /
                      ("kiv-runner-" + std::to_string(::getpid()) + "-" + TestName);
            std::filesystem::remove_all(TempDir);
            std::filesystem::create_directories(TempDir / "UserData");
            // Never the developer's own settings.
            FPlatformMisc::SetEnvironmentVar("KIVLANE_DATA", (TempDir / "UserData").c_str());
            // Nor the developer's own project library.
            SavedLibrary = FPlatformMisc::GetEnvironmentVariable("KIVLANE_LIBRARY");
            FPlatformMisc::SetEnvironmentVar("KIVLANE_LIBRARY", (TempDir / "Library").c_str());
            FPaths::SetProjectFilePath(FString(ProjectDir) + "/KivSample.uproject");
            FClock::Get().SetManual();
            KIVEditor::SetUiLanguageOverride("en");
        }

        void TearDown() override
        {
            KIVEditor::SetUiLanguageOverride("");
            if (SavedLibrary.empty())
            {
                FPlatformMisc::UnsetEnvironmentVar("KIVLANE_LIBRARY");
            }
            else
            {
                FPlatformMisc::SetEnvironmentVar("KIVLANE_LIBRARY", SavedLibrary.c_str());
            }
            std::error_code Ignored;
            std::filesystem::remove_all(TempDir, Ignored);
        }
    };
}
