// The Blueprint service's hot paths: laying out a large graph and parsing type texts.
// Goals: LayoutGraphNodes on a 500-node graph under 20 ms; ParseTypeString at 1 M parses/s or more.
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "PythonAPI/BlueprintService/BlueprintGraphLayout.h"
#include "PythonAPI/BlueprintTypeParser.h"

#include <benchmark/benchmark.h>

namespace
{
    // 50 execution chains of 10 nodes, each node also feeding data two steps ahead.
    TArray<UEdGraphNode*> MakeGraph(int32 Chains, int32 Length)
    {
        UEdGraph* Graph = NewObject<UEdGraph>(CreatePackage("/Temp/BenchLayout"), NAME_None);
        TArray<UEdGraphNode*> Nodes;
        for (int32 Chain = 0; Chain < Chains; ++Chain)
        {
            for (int32 Step = 0; Step < Length; ++Step)
            {
                UEdGraphNode* Node = NewObject<UEdGraphNode>(Graph, NAME_None);
                Graph->AddNode(Node, false, false);
                Node->CreatePin(EGPD_Input, UEdGraphSchema_K2::PC_Exec, FName("execute"));
                Node->CreatePin(EGPD_Input, UEdGraphSchema_K2::PC_Real, FName("Value"));
                Node->CreatePin(EGPD_Output, UEdGraphSchema_K2::PC_Exec, FName("then"));
                Node->CreatePin(EGPD_Output, UEdGraphSchema_K2::PC_Real, FName("Result"));
                if (Step > 0)
                {
                    Nodes.back()->FindPin(FName("then"))->MakeLinkTo(Node->FindPin(FName("execute")));
                }
                if (Step > 1)
                {
                    Nodes[Nodes.size() - 2]->FindPin(FName("Result"))->MakeLinkTo(Node->FindPin(FName("Value")));
                }
                Nodes.push_back(Node);
            }
        }
        return Nodes;
    }

    void BM_LayoutGraphNodes500(benchmark::State& State)
    {
        const TArray<UEdGraphNode*> Nodes = MakeGraph(50, 10);
        for (auto _ : State)
        {
            benchmark::DoNotOptimize(KIV::LayoutGraphNodes(Nodes, 100.f, 100.f));
        }
    }
    BENCHMARK(BM_LayoutGraphNodes500)->Unit(benchmark::kMillisecond);

    void BM_ParseTypeString(benchmark::State& State)
    {
        const TArray<FString> Texts = {"float", "Int", "FString", "bool", "double", "Name"};
        FEdGraphPinType Type;
        FString Error;
        size_t Index = 0;
        for (auto _ : State)
        {
            benchmark::DoNotOptimize(FBlueprintTypeParser::ParseTypeString(Texts[Index++ % Texts.size()], Type, false, "", Error));
        }
        State.SetItemsProcessed(State.iterations());
    }
    BENCHMARK(BM_ParseTypeString);
}
