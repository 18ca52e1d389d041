#pragma once
// A throw-away project folder per test, so the services' files (KIV.ini, signal files, agent guides)
// never touch a real project.
#include "Core/Files/Paths.h"
#include "Core/Modules/PluginManager.h"
#include "Core/Platform/PlatformMisc.h"
#include "Support/TestSourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

class FServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FString Template = (std::filesystem::temp_directory_path() / "kiv-services-XXXXXX").string();
        ASSERT_NE(::mkdtemp(Template.data()), nullptr);
        Root = Template;
        ProjectDir = Root + "/Project";
        std::filesystem::create_directories(ProjectDir);
        WriteFile(ProjectDir + "/TestGame.uproject", "{\n\t\"FileVersion\": 3,\n\t\"EngineAssociation\": \"5.8\"\n}");
        FPaths::SetProjectFilePath(ProjectDir + "/TestGame.uproject");
        // The repository's plug-in, found as the editor finds it.
        IPluginManager::Get().AddPluginSearchDirectory((KivTest::SourceRoot() / "Plugins").string());
        IPluginManager::Get().RefreshPluginsList();
    }

    void TearDown() override
    {
        FPaths::SetProjectFilePath(FString());
        std::error_code Ignored;
        std::filesystem::permissions(Root, std::filesystem::perms::owner_all, Ignored);
        std::filesystem::remove_all(Root, Ignored);
    }

    FString ProjectPath(const FString& Relative) const { return ProjectDir + "/" + Relative; }
    FString SignalsDir() const { return ProjectPath("Saved/KIV/Signals"); }

    static void WriteFile(const FString& Path, const FString& Text)
    {
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
        std::ofstream(Path, std::ios::binary) << Text;
    }

    static FString ReadFile(const FString& Path)
    {
        std::ifstream In(Path, std::ios::binary);
        std::ostringstream Text;
        Text << In.rdbuf();
        return Text.str();
    }

    static bool Exists(const FString& Path) { return std::filesystem::exists(Path); }

    static TArray<FString> ListFolder(const FString& Folder)
    {
        TArray<FString> Names;
        std::error_code Ignored;
        for (const auto& Entry : std::filesystem::directory_iterator(Folder, Ignored))
        {
            Names.push_back(Entry.path().filename().string());
        }
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    FString Root;
    FString ProjectDir;
};
