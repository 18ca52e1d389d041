/*
 * Arranges a set of graph nodes into left-to-right columns and provides the node size estimates
 * that the layout and comment fitting share. FLayeredLayout runs its stages once per call: it
 * collects the links between the given nodes and drops links that close cycles during a
 * depth-first walk. It then assigns each node a column by longest path, pulls pure nodes toward
 * their consumers, splits the nodes into connected components, orders each column by median
 * sweeps, and places the components one below another. Only NodePosX and NodePosY of the given
 * nodes change, each after Modify.
 */
#include "PythonAPI/BlueprintService/BlueprintGraphLayout.h"

#include "Core/Text/Str.h"
#include "Graph/EdGraph/EdGraphNode.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Graph/K2/K2Node_Event.h"

#include <algorithm>
#include <cfloat>
#include <deque>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>

namespace
{
    // Height estimate: the larger of the visible input and output counts, at least 1, times 26,
    // plus 72. Example: 3 inputs and 1 output give 3 × 26 + 72 = 150.
    constexpr float PinRowHeight = 26.f;
    constexpr float NodeBaseHeight = 72.f;
    // Width estimate: the larger of title length × 7 + 48 and (longest input label + longest
    // output label) × 7 + 64, clamped to 140..560. Example: a 20-character title gives 188 and
    // labels of 8 and 6 characters give 162, so the width is 188.
    constexpr float CharWidth = 7.f;
    constexpr float TitlePadding = 48.f;
    constexpr float LabelPadding = 64.f;
    constexpr float MinNodeWidth = 140.f;
    constexpr float MaxNodeWidth = 560.f;
    // Each column is at least 280 wide, and the next column starts 140 past the current column's
    // width. Rows in a column are 56 apart and stacked components are 160 apart.
    constexpr float MinColumnWidth = 280.f;
    constexpr float ColumnGap = 140.f;
    constexpr float RowGap = 56.f;
    constexpr float ComponentGap = 160.f;
    // The four crossing sweeps are two downward and two upward; the six vertical passes alternate
    // between left-to-right and right-to-left.
    constexpr int32 CrossingSweeps = 4;
    constexpr int32 VerticalPasses = 6;

    bool IsVisible(const UEdGraphPin* Pin) { return Pin && !Pin->bHidden; }

    FString PinLabel(const UEdGraphPin* Pin)
    {
        return Pin->PinFriendlyName.IsEmpty() ? Pin->PinName.ToString() : Pin->PinFriendlyName.ToString();
    }

    bool IsExecPin(const UEdGraphPin* Pin) { return Pin->PinType.PinCategory == UEdGraphSchema_K2::PC_Exec; }

    // Event nodes that are not custom events count as native; they seed the depth-first walk first
    // and rank their component first.
    bool IsNativeEvent(const UEdGraphNode* Node) { return Cast<UK2Node_Event>(Node) && !Cast<UK2Node_CustomEvent>(Node); }

    void AddUnique(TArray<int32>& List, int32 Value)
    {
        if (std::find(List.begin(), List.end(), Value) == List.end())
        {
            List.push_back(Value);
        }
    }

    // The element at count / 2 of the sorted values (the upper middle for an even count).
    float Median(TArray<float> Values)
    {
        std::sort(Values.begin(), Values.end());
        // Every caller checks for an empty list first, since an empty one has no element to
        // return.
        return Values[Values.size() / 2];
    }

    // One call's working data; nodes are numbered in input order.
    class FLayeredLayout
    {
    public:
        // Numbers maps each node to its input index, and sizes are estimated once here and reused
        // by every stage. Nodes refers to the caller's array, which must outlive the layout.
        explicit FLayeredLayout(const TArray<UEdGraphNode*>& InNodes)
            : Nodes(InNodes), Count(static_cast<int32>(InNodes.size())), Successors(Count), Predecessors(Count),
              ExecSuccessors(Count), ExecPredecessors(Count), AcyclicSuccessors(Count), AcyclicPredecessors(Count),
              Discovery(Count, -1), Layer(Count, 0), Component(Count, -1), Index(Count, 0), WorkingY(Count, 0.f),
              Width(Count), Height(Count)
        {
            for (int32 N = 0; N < Count; ++N)
            {
                Numbers.emplace(Nodes[N], N);
                Width[N] = KIV::EstimateNodeWidth(Nodes[N]);
                Height[N] = KIV::EstimateNodeHeight(Nodes[N]);
            }
        }

        int32 Run(float OriginX, float OriginY)
        {
            // Each stage fills arrays that the next one reads, so this order is fixed. Column
            // positions are shared across components and are computed before any component is
            // placed.
            CollectEdges();
            BreakCycles();
            AssignLayers();
            PullPureNodes();
            FindComponents();
            RankComponents();
            BuildColumns();
            ReduceCrossings();
            PlaceColumns(OriginX);
            float RunningTop = OriginY;
            for (const int32 C : RankOrder)
            {
                RunningTop = PlaceComponent(C, RunningTop);
            }
            return ComponentCount;
        }

    private:
        // Only output pins are walked, so each link is seen once, from its source. Links to nodes
        // outside the set and links from a node to itself are dropped, and repeated links collapse
        // to one edge.
        void CollectEdges()
        {
            for (int32 N = 0; N < Count; ++N)
            {
                for (const UEdGraphPin* Pin : Nodes[N]->Pins)
                {
                    if (!Pin || Pin->Direction != EGPD_Output)
                    {
                        continue;
                    }
                    for (const UEdGraphPin* Linked : Pin->LinkedTo)
                    {
                        const auto Found = Linked ? Numbers.find(Linked->GetOwningNode()) : Numbers.end();
                        if (Found == Numbers.end() || Found->second == N)
                        {
                            continue;
                        }
                        AddUnique(Successors[N], Found->second);
                        AddUnique(Predecessors[Found->second], N);
                        // Exec links are also recorded separately; they only steer vertical
                        // alignment.
                        if (IsExecPin(Pin))
                        {
                            AddUnique(ExecSuccessors[N], Found->second);
                            AddUnique(ExecPredecessors[Found->second], N);
                        }
                    }
                }
            }
        }

        // Every node appears exactly once: native events first, then custom events, then nodes
        // without predecessors, then the rest, each group in input order. The walk starts from
        // these in turn, so the discovery numbers, and with them the first order within columns,
        // follow this ranking.
        TArray<int32> StartOrder() const
        {
            TArray<int32> Order;
            const auto AddWhere = [&](const std::function<bool(int32)>& Test) {
                for (int32 N = 0; N < Count; ++N)
                {
                    if (Test(N))
                    {
                        AddUnique(Order, N);
                    }
                }
            };
            AddWhere([&](int32 N) { return IsNativeEvent(Nodes[N]); });
            AddWhere([&](int32 N) { return Cast<UK2Node_CustomEvent>(Nodes[N]) != nullptr; });
            AddWhere([&](int32 N) { return Predecessors[N].empty(); });
            AddWhere([](int32) { return true; });
            return Order;
        }

        // Depth-first over all edges; a link back onto the current path closes a cycle and is dropped.
        void BreakCycles()
        {
            TArray<bool> OnPath(Count, false);
            TArray<bool> Finished(Count, false);
            int32 NextDiscovery = 0;
            for (const int32 Start : StartOrder())
            {
                if (Finished[Start])
                {
                    continue;
                }
                // Each entry is a node and the index of its next successor to try.
                TArray<std::pair<int32, size_t>> Stack;
                Discovery[Start] = NextDiscovery++;
                OnPath[Start] = true;
                Stack.emplace_back(Start, 0);
                while (!Stack.empty())
                {
                    auto& [K, Child] = Stack.back();
                    if (Child >= Successors[K].size())
                    {
                        OnPath[K] = false;
                        Finished[K] = true;
                        Stack.pop_back();
                        continue;
                    }
                    // Parent is copied because emplace_back below may reallocate the stack and
                    // invalidate K and Child.
                    const int32 Parent = K;
                    const int32 F = Successors[K][Child++];
                    // A successor still on the path would close a cycle, so that link is left out
                    // of the acyclic edges. Links to finished nodes are kept but not walked again.
                    // Every node gets a discovery number, which BuildColumns relies on.
                    if (OnPath[F])
                    {
                        continue;
                    }
                    AddUnique(AcyclicSuccessors[Parent], F);
                    AddUnique(AcyclicPredecessors[F], Parent);
                    if (!Finished[F])
                    {
                        Discovery[F] = NextDiscovery++;
                        OnPath[F] = true;
                        Stack.emplace_back(F, 0);
                    }
                }
            }
        }

        // Longest path from a source over the acyclic edges.
        void AssignLayers()
        {
            TArray<int32> Waiting(Count);
            std::deque<int32> Ready;
            for (int32 N = 0; N < Count; ++N)
            {
                Waiting[N] = static_cast<int32>(AcyclicPredecessors[N].size());
                if (Waiting[N] == 0)
                {
                    Ready.push_back(N);
                }
            }
            while (!Ready.empty())
            {
                const int32 N = Ready.front();
                Ready.pop_front();
                for (const int32 S : AcyclicSuccessors[N])
                {
                    // Because the kept edges have no cycle, every node reaches Ready once all its
                    // predecessors are done. Example: A→B, A→C and C→B put A in layer 0, C in
                    // layer 1 and B in layer 2.
                    Layer[S] = std::max(Layer[S], Layer[N] + 1);
                    if (--Waiting[S] == 0)
                    {
                        Ready.push_back(S);
                    }
                }
            }
        }

        static bool HasExecPin(const UEdGraphNode* Node)
        {
            return std::any_of(Node->Pins.begin(), Node->Pins.end(), [](const UEdGraphPin* Pin) { return Pin && IsExecPin(Pin); });
        }

        // Pure nodes move right to the column just before their nearest consumer.
        void PullPureNodes()
        {
            // Applies only to nodes that have no exec pin and feed something, and only ever moves
            // them right. Repeating the pass lets a pure node follow another pure node it feeds
            // after that one has moved; at most Count + 1 passes run. Example: a pure node in
            // layer 0 feeding layers 3 and 5 moves to layer 2.
            for (int32 Pass = 0; Pass <= Count; ++Pass)
            {
                bool bChanged = false;
                for (int32 N = 0; N < Count; ++N)
                {
                    if (AcyclicSuccessors[N].empty() || HasExecPin(Nodes[N]))
                    {
                        continue;
                    }
                    int32 Nearest = INT32_MAX;
                    for (const int32 S : AcyclicSuccessors[N])
                    {
                        Nearest = std::min(Nearest, Layer[S]);
                    }
                    if (Layer[N] < Nearest - 1)
                    {
                        Layer[N] = Nearest - 1;
                        bChanged = true;
                    }
                }
                if (!bChanged)
                {
                    break;
                }
            }
        }

        // Groups nodes connected by any link, ignoring direction and including links dropped to
        // break cycles; components are numbered in order of their lowest input index.
        void FindComponents()
        {
            for (int32 Seed = 0; Seed < Count; ++Seed)
            {
                if (Component[Seed] >= 0)
                {
                    continue;
                }
                const int32 C = ComponentCount++;
                std::deque<int32> Queue{Seed};
                Component[Seed] = C;
                while (!Queue.empty())
                {
                    const int32 N = Queue.front();
                    Queue.pop_front();
                    for (const TArray<int32>* Neighbours : {&Successors[N], &Predecessors[N]})
                    {
                        for (const int32 M : *Neighbours)
                        {
                            if (Component[M] < 0)
                            {
                                Component[M] = C;
                                Queue.push_back(M);
                            }
                        }
                    }
                }
            }
        }

        // Native events first, then events, then size; rank 0 is placed at the top.
        void RankComponents()
        {
            struct FCounts
            {
                int32 Native = 0;
                int32 Events = 0;
                int32 Size = 0;
            };
            TArray<FCounts> Counts(ComponentCount);
            for (int32 N = 0; N < Count; ++N)
            {
                FCounts& Of = Counts[Component[N]];
                ++Of.Size;
                Of.Events += Cast<UK2Node_Event>(Nodes[N]) ? 1 : 0;
                Of.Native += IsNativeEvent(Nodes[N]) ? 1 : 0;
            }
            for (int32 C = 0; C < ComponentCount; ++C)
            {
                RankOrder.push_back(C);
            }
            // Sorts by native events, then events, then size, all descending; the stable sort
            // keeps component number order on ties. Example: one native event outranks three
            // custom events.
            std::stable_sort(RankOrder.begin(), RankOrder.end(), [&](int32 A, int32 B) {
                const FCounts& X = Counts[A];
                const FCounts& Y = Counts[B];
                return std::tie(Y.Native, Y.Events, Y.Size) < std::tie(X.Native, X.Events, X.Size);
            });
        }

        // Nodes enter their component's layer column in discovery order, and Index records each
        // node's position within its column.
        void BuildColumns()
        {
            Columns.resize(ComponentCount);
            TArray<int32> ByDiscovery(Count);
            for (int32 N = 0; N < Count; ++N)
            {
                ByDiscovery[Discovery[N]] = N;
            }
            for (const int32 N : ByDiscovery)
            {
                TArray<int32>& Column = Columns[Component[N]][Layer[N]];
                Index[N] = static_cast<int32>(Column.size());
                Column.push_back(N);
            }
        }

        // Orders a column by the median position of each node's neighbours within their own
        // columns; a node without neighbours keeps its own position as its key. Ties keep their
        // order, and Index is rewritten to the new positions.
        void SortColumn(TArray<int32>& Column, const TArray<TArray<int32>>& Neighbours)
        {
            TArray<std::pair<float, int32>> Keyed;
            for (const int32 N : Column)
            {
                TArray<float> Indices;
                for (const int32 M : Neighbours[N])
                {
                    Indices.push_back(static_cast<float>(Index[M]));
                }
                Keyed.emplace_back(Indices.empty() ? static_cast<float>(Index[N]) : Median(Indices), N);
            }
            std::stable_sort(Keyed.begin(), Keyed.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
            for (size_t Position = 0; Position < Keyed.size(); ++Position)
            {
                Column[Position] = Keyed[Position].second;
                Index[Keyed[Position].second] = static_cast<int32>(Position);
            }
        }

        // Median sweeps: down against predecessors, up against successors.
        void ReduceCrossings()
        {
            for (int32 Sweep = 0; Sweep < CrossingSweeps; ++Sweep)
            {
                const bool bDown = Sweep % 2 == 0;
                for (auto& Layers : Columns)
                {
                    // Downward sweeps take layers in ascending order against predecessors; upward
                    // sweeps take them in descending order against successors.
                    const auto Visit = [&](TArray<int32>& Column) { SortColumn(Column, bDown ? Predecessors : Successors); };
                    if (bDown)
                    {
                        std::for_each(Layers.begin(), Layers.end(), [&](auto& Entry) { Visit(Entry.second); });
                    }
                    else
                    {
                        std::for_each(Layers.rbegin(), Layers.rend(), [&](auto& Entry) { Visit(Entry.second); });
                    }
                }
            }
        }

        // Widths are keyed by layer across all components, so a layer sits at the same X in every
        // component. Example: with origin 100, layer 0 nodes at most 188 wide and a layer 1 node
        // 400 wide, layer 0 is at X 100 and layer 1 at 100 + 280 + 140 = 520.
        void PlaceColumns(float OriginX)
        {
            std::map<int32, float> Widths;
            for (int32 N = 0; N < Count; ++N)
            {
                const auto [Entry, bNew] = Widths.try_emplace(Layer[N], MinColumnWidth);
                Entry->second = std::max(Entry->second, Width[N]);
            }
            float X = OriginX;
            for (const auto& [L, ColumnWidth] : Widths)
            {
                ColumnX[L] = X;
                X += ColumnWidth + ColumnGap;
            }
        }

        // The estimated vertical centres of the neighbours; exec neighbours first, all links otherwise.
        TArray<float> Anchors(int32 N) const
        {
            TArray<float> Centres;
            for (const auto* Lists : {&ExecPredecessors, &ExecSuccessors})
            {
                for (const int32 M : (*Lists)[N])
                {
                    Centres.push_back(WorkingY[M] + Height[M] / 2.f);
                }
            }
            if (!Centres.empty())
            {
                return Centres;
            }
            for (const auto* Lists : {&Predecessors, &Successors})
            {
                for (const int32 M : (*Lists)[N])
                {
                    Centres.push_back(WorkingY[M] + Height[M] / 2.f);
                }
            }
            return Centres;
        }

        // Walks the column top to bottom. Each node aims to centre on the median anchor but never
        // starts above the previous node's bottom plus 56, which keeps the column order. Example:
        // a node of height 98 with anchor centres 200 and 300 aims at 300 − 49 = 251; if the node
        // above ends at 240, it goes to 296.
        void CentreColumn(const TArray<int32>& Column)
        {
            float LowestFree = -FLT_MAX;
            for (const int32 N : Column)
            {
                const TArray<float> Centres = Anchors(N);
                const float Target = Centres.empty() ? WorkingY[N] : Median(Centres) - Height[N] / 2.f;
                WorkingY[N] = std::max(Target, LowestFree);
                LowestFree = WorkingY[N] + Height[N] + RowGap;
            }
        }

        // Returns the running top for the next component.
        float PlaceComponent(int32 C, float RunningTop)
        {
            std::map<int32, TArray<int32>>& Layers = Columns[C];
            for (const auto& [L, Column] : Layers)
            {
                // Columns start stacked from 0 in their sorted order before the centring passes.
                float Y = 0.f;
                for (const int32 N : Column)
                {
                    WorkingY[N] = Y;
                    Y += Height[N] + RowGap;
                }
            }
            for (int32 Pass = 0; Pass < VerticalPasses; ++Pass)
            {
                if (Pass % 2 == 0)
                {
                    std::for_each(Layers.begin(), Layers.end(), [&](const auto& Entry) { CentreColumn(Entry.second); });
                }
                else
                {
                    std::for_each(Layers.rbegin(), Layers.rend(), [&](const auto& Entry) { CentreColumn(Entry.second); });
                }
            }
            // The component is shifted so its highest node sits at RunningTop; positions are
            // truncated to whole units.
            float Top = FLT_MAX;
            float Bottom = -FLT_MAX;
            for (const auto& [L, Column] : Layers)
            {
                for (const int32 N : Column)
                {
                    Top = std::min(Top, WorkingY[N]);
                    Bottom = std::max(Bottom, WorkingY[N] + Height[N]);
                }
            }
            for (const auto& [L, Column] : Layers)
            {
                for (const int32 N : Column)
                {
                    // Modify comes before each position change so the caller's transaction records
                    // it.
                    Nodes[N]->Modify();
                    Nodes[N]->NodePosX = static_cast<int32>(ColumnX[L]);
                    Nodes[N]->NodePosY = static_cast<int32>((RunningTop - Top) + WorkingY[N]);
                }
            }
            return RunningTop + (Bottom - Top) + ComponentGap;
        }

        const TArray<UEdGraphNode*>& Nodes;
        const int32 Count;
        std::unordered_map<const UEdGraphNode*, int32> Numbers;
        TArray<TArray<int32>> Successors, Predecessors, ExecSuccessors, ExecPredecessors, AcyclicSuccessors, AcyclicPredecessors;
        TArray<int32> Discovery, Layer, Component, Index;
        TArray<float> WorkingY, Width, Height;
        int32 ComponentCount = 0;
        TArray<int32> RankOrder;
        // Per component: layer -> column list, layers ascending.
        TArray<std::map<int32, TArray<int32>>> Columns;
        std::map<int32, float> ColumnX;
    };
}

namespace KIV
{
    float EstimateNodeHeight(const UEdGraphNode* Node)
    {
        int32 Inputs = 0;
        int32 Outputs = 0;
        for (const UEdGraphPin* Pin : Node->Pins)
        {
            // Null and hidden pins are ignored.
            if (IsVisible(Pin))
            {
                ++(Pin->Direction == EGPD_Input ? Inputs : Outputs);
            }
        }
        return static_cast<float>(std::max({Inputs, Outputs, 1})) * PinRowHeight + NodeBaseHeight;
    }

    float EstimateNodeWidth(const UEdGraphNode* Node)
    {
        int32 LongestInput = 0;
        int32 LongestOutput = 0;
        for (const UEdGraphPin* Pin : Node->Pins)
        {
            if (IsVisible(Pin))
            {
                int32& Longest = Pin->Direction == EGPD_Input ? LongestInput : LongestOutput;
                Longest = std::max(Longest, Str::Len(PinLabel(Pin)));
            }
        }
        const float FromTitle = static_cast<float>(Str::Len(Node->GetNodeTitle(ENodeTitleType::ListView).ToString())) * CharWidth + TitlePadding;
        const float FromLabels = static_cast<float>(LongestInput + LongestOutput) * CharWidth + LabelPadding;
        return std::clamp(std::max(FromTitle, FromLabels), MinNodeWidth, MaxNodeWidth);
    }

    int32 LayoutGraphNodes(const TArray<UEdGraphNode*>& Nodes, float OriginX, float OriginY)
    {
        // An empty list returns 0 without building the working data.
        if (Nodes.empty())
        {
            return 0;
        }
        return FLayeredLayout(Nodes).Run(OriginX, OriginY);
    }
}
