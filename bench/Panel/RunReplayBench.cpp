// The timeline's speed goal: replaying a stored conversation of 5,000 run events into a fresh tab
// (journal parsing, event handling, layout) under 150 ms.
#include "PanelBenchProject.h"

namespace
{
    constexpr int32 Turns = 25;
    constexpr int32 ToolsPerTurn = 49;

    // 200 events: tool calls with their results, reasoning, texts and provider notes, a task list, the
    // answer and the exit.
    TArray<FString> BusyJournal(int32 Turn)
    {
        TArray<FString> Lines = {R"({"kind":"init","model":"fake-claude"})",
                                 R"({"kind":"workflow","steps":[{"text":"Inspect","state":"done"},{"text":"Build","state":"running"}]})"};
        for (int32 Tool = 0; Tool < ToolsPerTurn; ++Tool)
        {
            Lines.push_back(Str::Printf(R"({"kind":"tool","id":"t%d-%d","server":"kivlane","name":"%s","detail":"/Game/Doors/BP_Door_%d"})", Turn,
                                        Tool, Tool % 7 == 6 ? "kiv_python" : "kiv_asset_search", Tool));
            Lines.push_back(Str::Printf(R"({"kind":"toolDone","id":"t%d-%d","ok":%s,"summary":"Found %d assets","seconds":0.%d})", Turn, Tool,
                                        Tool % 9 == 8 ? "false" : "true", Tool, Tool % 10));
            Lines.push_back(R"({"kind":"reasoning","text":"The door needs a trigger volume and a timeline for its rotation."})");
            Lines.push_back(Tool % 2 == 0 ? FString(R"({"kind":"text","text":"Checked **BP_Door** and its `Timeline`: the hinge is at the left edge."})")
                                          : FString(R"({"kind":"stderr","text":"Rate limited, retrying in 2 s"})"));
        }
        Lines.push_back(R"({"kind":"done","ok":true,"text":"The door opens when the player is within 3 m.\n\n| Asset | Change |\n|---|---|\n| BP_Door | trigger |","seconds":42})");
        Lines.push_back(R"({"kind":"exit","code":0})");
        return Lines;
    }

    void ReplayBusyConversation(benchmark::State& State)
    {
        const FPanelBenchProject Project("kiv-bench-run-replay", Turns, &BusyJournal);
        OpenConversationEachIteration(State, Project);
        State.counters["events"] = double(Turns * BusyJournal(0).size());
    }
}

BENCHMARK(ReplayBusyConversation)->Unit(benchmark::kMillisecond);
