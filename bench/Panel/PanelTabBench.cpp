// The chat tabs' speed goals: opening a stored 200-turn conversation (load, journal replay, layout)
// under 50 ms, and the panel's tick under 0.2 ms per frame while no task runs.
#include "PanelBenchProject.h"

namespace
{
    constexpr int32 Turns = 200;

    TArray<FString> FinishedJournal(int32)
    {
        return {R"({"kind":"init","model":"fake-claude"})", R"({"kind":"text","text":"Looking at the door Blueprint."})",
                R"({"kind":"done","ok":true,"text":"The door opens when the player is within 3 m.","seconds":12})",
                R"({"kind":"exit","code":0})"};
    }

    struct FBenchProject : FPanelBenchProject
    {
        FBenchProject() : FPanelBenchProject("kiv-bench-panel-tabs", Turns, &FinishedJournal) {}
    };

    void OpenLongConversation(benchmark::State& State)
    {
        const FBenchProject Project;
        OpenConversationEachIteration(State, Project);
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
