// The chat tabs' speed goals: opening a stored 200-turn conversation (load, journal replay, layout)
// under 50 ms, and the panel's tick under 0.2 ms per frame while no task runs.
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

namespace
{
    constexpr int32 Turns = 200;

    // A throw-away project with one stored conversation whose every turn has a finished journal.
    class FBenchProject
    {
    public:
        FBenchProject()
        {
            Root = std::filesystem::temp_directory_path() / "kiv-bench-panel-tabs";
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
                WriteJournal(Turn.run);
                Conversation.turns.push_back(Turn);
            }
            KIVEditor::SaveConversation(Conversation);
        }

        ~FBenchProject()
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
        static void WriteJournal(const FString& RunId)
        {
            const FString Folder = KIVEditor::ProjectDataDir("runs/" + RunId);
            std::filesystem::create_directories(Folder);
            std::ofstream Out(Folder + "/events.jsonl");
            Out << R"({"kind":"init","model":"fake-claude"})" << "\n"
                << R"({"kind":"text","text":"Looking at the door Blueprint."})" << "\n"
                << R"({"kind":"done","ok":true,"text":"The door opens when the player is within 3 m.","seconds":12})" << "\n"
                << R"({"kind":"exit","code":0})" << "\n";
        }

        std::filesystem::path Root;
    };

    void OpenLongConversation(benchmark::State& State)
    {
        FBenchProject Project;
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

    void IdleTick(benchmark::State& State)
    {
        FBenchProject Project;
        TSharedRef<SKIVPanel> Panel = SNew(SKIVPanel);
        TSharedRef<SWindow> Window = SNew(SWindow).ClientSize(FVector2D(480.0, 800.0))[Panel];
        Panel->OpenConversation(Project.Conversation.id);
        Window->LayoutWindow();
        double Now = 0.0;
        for (auto _ : State)
        {
            Now += 1.0 / 60.0;
            Panel->Tick(Panel->GetTickSpaceGeometry(), Now, 1.f / 60.f);
        }
    }
}

BENCHMARK(OpenLongConversation)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleTick)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
