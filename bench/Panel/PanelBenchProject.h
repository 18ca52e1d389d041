#pragma once
// A throw-away project with one stored conversation whose every turn has a journal, for the panel's
// benchmarks that open or replay conversations.
#include "Bridge/KIVPaths.h"
#include "Context/KIVConversations.h"
#include "Core/Files/Paths.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/SKIVPanel.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Widgets/SWindow.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

class FPanelBenchProject
{
public:
    // Turns turns, each with the journal JournalLines writes for its index.
    FPanelBenchProject(const char* Name, int32 Turns, const TFunction<TArray<FString>(int32)>& JournalLines)
    {
        Root = std::filesystem::temp_directory_path() / Name;
        std::filesystem::remove_all(Root);
        std::filesystem::create_directories(Root / "Project");
        std::ofstream(Root / "Project/Bench.uproject") << "{}";
        FPaths::SetProjectFilePath((Root / "Project/Bench.uproject").string());
        FPlatformMisc::SetEnvironmentVar("KIVLANE_DATA", (Root / "UserData").string().c_str());
        FSlateApplication::Create();
        KIVEditor::SetPanelTestMode(true);
        KIVEditor::SetUiLanguageOverride("en");
        KIVEditor::CreateSpaceStyle();
        KIVEditor::NewConversation(Conversation);
        Conversation.title = "Long";
        for (int32 Index = 0; Index < Turns; ++Index)
        {
            FKIVConversationTurn Turn;
            Turn.prompt = Str::Printf("Request %d: make the door open when the player comes near", Index);
            Turn.mode = "agent";
            Turn.run = Str::Printf("0a1b2c3d-0000-4000-8000-%012d", Index);
            const FString Folder = KIVEditor::ProjectDataDir("runs/" + Turn.run);
            std::filesystem::create_directories(Folder);
            std::ofstream Out(Folder + "/events.jsonl");
            for (const FString& Line : JournalLines(Index))
            {
                Out << Line << "\n";
            }
            Conversation.turns.push_back(Turn);
        }
        KIVEditor::SaveConversation(Conversation);
    }

    ~FPanelBenchProject()
    {
        KIVEditor::ReleaseSpaceStyle();
        KIVEditor::SetPanelTestMode(false);
        KIVEditor::SetUiLanguageOverride("");
        FSlateApplication::Shutdown();
        FPaths::SetProjectFilePath(FString());
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }

    FKIVConversation Conversation;

private:
    std::filesystem::path Root;
};

// Each iteration opens the project's conversation in a fresh tab of a panel in a window and lays the
// window out; closing the tab is not timed.
inline void OpenConversationEachIteration(benchmark::State& State, const FPanelBenchProject& Project)
{
    TSharedRef<SKIVPanel> Panel = SNew(SKIVPanel);
    TSharedRef<SWindow> Window = SNew(SWindow).ClientSize(FVector2D(480.0, 800.0))[Panel];
    for (auto _ : State)
    {
        Panel->OpenConversation(Project.Conversation.id);
        Window->LayoutWindow();
        State.PauseTiming();
        Panel->CloseTab(Panel->ActiveTab);
        State.ResumeTiming();
    }
}
