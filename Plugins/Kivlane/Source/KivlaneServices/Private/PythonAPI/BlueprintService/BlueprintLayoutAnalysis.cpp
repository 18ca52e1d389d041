// A read-only report on a graph's current layout: overlaps, crossings, backward and long wires, with
// the same size model the automatic layout uses and straight wires between estimated pin positions.
#include "PythonAPI/UBlueprintService.h"

#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Json/JsonValue.h"
#include "Core/Text/Str.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/EdGraph/EdGraphNode_Comment.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "PythonAPI/BlueprintService/BlueprintGraphLayout.h"
#include "PythonAPI/BlueprintService/BlueprintResolution.h"

#include <cmath>
#include <unordered_map>

namespace
{
    // ListCap limits each reported list to 50 entries, while the counts keep growing. A wire
    // counts as long above 1500 px. OverlapShrink pulls in every box side by 2 px before overlap
    // is tested.
    constexpr size_t ListCap = 50;
    constexpr double LongWireLength = 1500.0;
    constexpr float OverlapShrink = 2.f;

    // X and Y are the node's stored position; Width and Height come from the estimates shared with
    // the auto-layout.
    struct FBox
    {
        const UEdGraphNode* Node;
        FString Title;
        float X, Y, Width, Height;
    };

    // From and To index into the boxes. A wire starts at the source's right edge and ends at the
    // target's left edge, each at its pin's estimated Y offset.
    struct FWire
    {
        int32 From, To;
        double FromX, FromY, ToX, ToY;
        bool bExec;
        double Length() const { return std::hypot(ToX - FromX, ToY - FromY); }
    };

    // Null nodes and comment nodes are left out, so they are never part of overlaps, wires or
    // bounds.
    TArray<FBox> MeasureBoxes(const UEdGraph* Graph)
    {
        TArray<FBox> Boxes;
        for (const UEdGraphNode* Node : Graph->Nodes)
        {
            if (Node && !Cast<UEdGraphNode_Comment>(Node))
            {
                Boxes.push_back({Node, Node->GetNodeTitle(ENodeTitleType::ListView).ToString(), static_cast<float>(Node->NodePosX),
                                 static_cast<float>(Node->NodePosY), KIV::EstimateNodeWidth(Node), KIV::EstimateNodeHeight(Node)});
            }
        }
        return Boxes;
    }

    TArray<FWire> CollectWires(const TArray<FBox>& Boxes)
    {
        // Numbers maps each measured node to its box index, so links to comments, nulls or nodes
        // outside the graph find no entry and are skipped.
        std::unordered_map<const UEdGraphNode*, int32> Numbers;
        for (size_t N = 0; N < Boxes.size(); ++N)
        {
            Numbers.emplace(Boxes[N].Node, static_cast<int32>(N));
        }
        TArray<FWire> Wires;
        for (size_t N = 0; N < Boxes.size(); ++N)
        {
            const FBox& From = Boxes[N];
            for (const UEdGraphPin* Pin : From.Node->Pins)
            {
                if (!Pin || Pin->Direction != EGPD_Output)
                {
                    continue;
                }
                for (const UEdGraphPin* Linked : Pin->LinkedTo)
                {
                    const auto Found = Linked ? Numbers.find(Linked->GetOwningNode()) : Numbers.end();
                    // Self-links are skipped as well as links to unmeasured nodes.
                    if (Found == Numbers.end() || Found->second == static_cast<int32>(N))
                    {
                        continue;
                    }
                    const FBox& To = Boxes[Found->second];
                    // For a source at x 100 with width 200 and a pin offset of 40 at y 0, the wire
                    // starts at (300, 40).
                    Wires.push_back({static_cast<int32>(N), Found->second, double(From.X) + From.Width,
                                     double(From.Y) + KIV::EstimatePinOffsetY(From.Node, Pin), double(To.X),
                                     double(To.Y) + KIV::EstimatePinOffsetY(To.Node, Linked),
                                     Pin->PinType.PinCategory == UEdGraphSchema_K2::PC_Exec});
                }
            }
        }
        return Wires;
    }

    // Shrinking both boxes means overlap must exceed 4 px on both axes. With A at x 0, width 100,
    // B counts only when B.X is below 96.
    bool Overlap(const FBox& A, const FBox& B)
    {
        const float S = OverlapShrink;
        return B.X + B.Width - S > A.X + S && A.X + A.Width - S > B.X + S && B.Y + B.Height - S > A.Y + S &&
               A.Y + A.Height - S > B.Y + S;
    }

    // Returns the sign of the cross product: 1 or -1 for the two sides of line A to B, and 0 when
    // P lies on that line.
    int Side(double AX, double AY, double BX, double BY, double PX, double PY)
    {
        const double Cross = (BX - AX) * (PY - AY) - (BY - AY) * (PX - AX);
        return Cross > 0 ? 1 : (Cross < 0 ? -1 : 0);
    }

    // Each segment's ends strictly on opposite sides of the other's line; shared nodes never cross.
    bool Crosses(const FWire& P, const FWire& Q)
    {
        if (P.From == Q.From || P.From == Q.To || P.To == Q.From || P.To == Q.To)
        {
            return false;
        }
        const int P1 = Side(P.FromX, P.FromY, P.ToX, P.ToY, Q.FromX, Q.FromY);
        const int P2 = Side(P.FromX, P.FromY, P.ToX, P.ToY, Q.ToX, Q.ToY);
        const int Q1 = Side(Q.FromX, Q.FromY, Q.ToX, Q.ToY, P.FromX, P.FromY);
        const int Q2 = Side(Q.FromX, Q.FromY, Q.ToX, Q.ToY, P.ToX, P.ToY);
        // A zero from Side makes the product zero, so touching or collinear segments never count
        // as crossing.
        return P1 * P2 < 0 && Q1 * Q2 < 0;
    }

    // Halves round upward: 2.5 becomes 3 and -2.5 becomes -2.
    double Rounded(double Value) { return std::floor(Value + 0.5); }

    TSharedPtr<FJsonValue> Text(const FString& Value) { return MakeShared<FJsonValueString>(Value); }

    void AddCapped(FJsonArray& List, const FString& Entry)
    {
        if (List.size() < ListCap)
        {
            List.push_back(Text(Entry));
        }
    }

    // The measured counts; the lists keep their first 50 entries.
    struct FLayoutFindings
    {
        int32 Overlaps = 0;
        int32 Crossings = 0;
        int32 ExecWires = 0;
        int32 Backward = 0;
        int32 Long = 0;
        double TotalLength = 0.0;
        // ExecDeltaY sums the absolute vertical rise of exec wires and is divided by ExecWires in
        // the report.
        double ExecDeltaY = 0.0;
        FJsonArray OverlapList;
        FJsonArray BackwardList;
        FJsonArray LongList;
    };

    // Each unordered pair of boxes is tested once, which is quadratic in the node count.
    void FindOverlaps(const TArray<FBox>& Boxes, FLayoutFindings& Out)
    {
        for (size_t A = 0; A < Boxes.size(); ++A)
        {
            for (size_t B = A + 1; B < Boxes.size(); ++B)
            {
                if (Overlap(Boxes[A], Boxes[B]))
                {
                    ++Out.Overlaps;
                    AddCapped(Out.OverlapList, Boxes[A].Title + " <-> " + Boxes[B].Title);
                }
            }
        }
    }

    // Every wire pair is tested for crossing and every wire for length. Only exec wires feed the
    // exec count, the mean vertical delta and the backward test.
    void MeasureWires(const TArray<FBox>& Boxes, const TArray<FWire>& Wires, FLayoutFindings& Out)
    {
        for (size_t P = 0; P < Wires.size(); ++P)
        {
            for (size_t Q = P + 1; Q < Wires.size(); ++Q)
            {
                Out.Crossings += Crosses(Wires[P], Wires[Q]) ? 1 : 0;
            }
        }
        for (const FWire& Wire : Wires)
        {
            const double Length = Wire.Length();
            const FString& FromTitle = Boxes[Wire.From].Title;
            const FString& ToTitle = Boxes[Wire.To].Title;
            Out.TotalLength += Length;
            if (Length > LongWireLength)
            {
                ++Out.Long;
                // The length shown in the text is truncated to whole pixels.
                AddCapped(Out.LongList, Str::Printf("%s -> %s (%d px)", FromTitle.c_str(), ToTitle.c_str(), static_cast<int32>(Length)));
            }
            if (!Wire.bExec)
            {
                continue;
            }
            ++Out.ExecWires;
            Out.ExecDeltaY += std::abs(Wire.ToY - Wire.FromY);
            // A wire is backward when its start, the source's right edge, lies right of its end,
            // the target's left edge. For example, 300 against 250 counts.
            if (Wire.FromX > Wire.ToX)
            {
                ++Out.Backward;
                AddCapped(Out.BackwardList, FromTitle + " -> " + ToTitle);
            }
        }
    }

    // The first box seeds all four bounds. With no boxes, every bound is 0.
    TSharedPtr<FJsonObject> BoundsOf(const TArray<FBox>& Boxes)
    {
        float MinX = 0.f, MinY = 0.f, MaxX = 0.f, MaxY = 0.f;
        for (size_t N = 0; N < Boxes.size(); ++N)
        {
            const FBox& Box = Boxes[N];
            MinX = N == 0 ? Box.X : std::min(MinX, Box.X);
            MinY = N == 0 ? Box.Y : std::min(MinY, Box.Y);
            MaxX = N == 0 ? Box.X + Box.Width : std::max(MaxX, Box.X + Box.Width);
            MaxY = N == 0 ? Box.Y + Box.Height : std::max(MaxY, Box.Y + Box.Height);
        }
        TSharedPtr<FJsonObject> Bounds = MakeShared<FJsonObject>();
        Bounds->SetNumberField("minX", MinX);
        Bounds->SetNumberField("minY", MinY);
        Bounds->SetNumberField("maxX", MaxX);
        Bounds->SetNumberField("maxY", MaxY);
        return Bounds;
    }

    FJsonArray NodeEntries(const TArray<FBox>& Boxes)
    {
        FJsonArray Entries;
        for (const FBox& Box : Boxes)
        {
            TSharedPtr<FJsonObject> Entry = MakeShared<FJsonObject>();
            Entry->SetStringField("id", KIV::NodeIdText(Box.Node));
            Entry->SetStringField("title", Box.Title);
            Entry->SetNumberField("x", Box.X);
            Entry->SetNumberField("y", Box.Y);
            Entry->SetNumberField("width", Box.Width);
            Entry->SetNumberField("height", Box.Height);
            Entries.push_back(MakeShared<FJsonValueObject>(Entry));
        }
        return Entries;
    }

    FJsonArray IssuesOf(const FLayoutFindings& Found, int32 WireCount)
    {
        FJsonArray Issues;
        if (Found.Overlaps > 0)
        {
            Issues.push_back(Text(Str::Printf("%d overlapping node pair(s)", Found.Overlaps)));
        }
        if (Found.Backward > 0)
        {
            Issues.push_back(Text(Str::Printf("%d backward exec wire(s) — execution flows right-to-left somewhere", Found.Backward)));
        }
        // Crossings are reported only above the wire count. For example, 12 crossings over 10
        // wires are reported, while 10 are not.
        if (WireCount > 0 && Found.Crossings > WireCount)
        {
            Issues.push_back(Text(
                Str::Printf("wire crossings (%d) exceed wire count (%d) — graph is hard to trace", Found.Crossings, WireCount)));
        }
        if (Found.Long > 0)
        {
            Issues.push_back(
                Text(Str::Printf("%d wire(s) longer than 1500 px — consider moving producers next to consumers", Found.Long)));
        }
        return Issues;
    }

    // Both averages fall back to 0 when their divisor is zero, so an empty graph never divides by
    // zero.
    TSharedPtr<FJsonObject> BuildReport(const TArray<FBox>& Boxes, const TArray<FWire>& Wires)
    {
        FLayoutFindings Found;
        FindOverlaps(Boxes, Found);
        MeasureWires(Boxes, Wires, Found);
        const int32 WireCount = static_cast<int32>(Wires.size());
        TSharedPtr<FJsonObject> Report = MakeShared<FJsonObject>();
        Report->SetNumberField("nodeCount", static_cast<double>(Boxes.size()));
        Report->SetNumberField("wireCount", WireCount);
        Report->SetNumberField("execWireCount", Found.ExecWires);
        Report->SetNumberField("nodeOverlaps", Found.Overlaps);
        Report->SetArrayField("overlappingPairs", Found.OverlapList);
        Report->SetNumberField("wireCrossings", Found.Crossings);
        Report->SetNumberField("backwardExecWires", Found.Backward);
        Report->SetArrayField("backwardExecWireList", Found.BackwardList);
        Report->SetNumberField("longWires", Found.Long);
        Report->SetArrayField("longWireList", Found.LongList);
        Report->SetNumberField("totalWireLength", Rounded(Found.TotalLength));
        Report->SetNumberField("avgWireLength", WireCount == 0 ? 0.0 : Rounded(Found.TotalLength / WireCount));
        Report->SetNumberField("execWireMeanAbsDeltaY", Found.ExecWires == 0 ? 0.0 : Rounded(Found.ExecDeltaY / Found.ExecWires));
        Report->SetObjectField("bounds", BoundsOf(Boxes));
        Report->SetArrayField("issues", IssuesOf(Found, WireCount));
        Report->SetArrayField("nodes", NodeEntries(Boxes));
        Report->SetStringField("note", "Sizes are estimated widget dimensions (same model auto-layout uses); crossings use "
                                       "straight-line wire approximation.");
        return Report;
    }
}

// The report is cleared first, and OutError is set only on failure. The graph is looked up by
// FindGraphByName, then by FindGraph if that finds nothing. Node positions are only read.
bool UBlueprintService::AnalyzeGraphLayout(const FString& BlueprintPath, const FString& GraphName, FString& OutReportJson,
                                           FString& OutError)
{
    OutReportJson.clear();
    UBlueprint* Blueprint = LoadBlueprint(BlueprintPath);
    if (!Blueprint)
    {
        OutError = Str::Printf("Failed to load blueprint: %s", BlueprintPath.c_str());
        return false;
    }
    const UEdGraph* Graph = KIV::FindGraphByName(Blueprint, GraphName);
    Graph = Graph ? Graph : FindGraph(Blueprint, GraphName);
    if (!Graph)
    {
        OutError = Str::Printf("Graph '%s' not found", GraphName.c_str());
        return false;
    }
    const TArray<FBox> Boxes = MeasureBoxes(Graph);
    FJsonSerializer::Serialize(BuildReport(Boxes, CollectWires(Boxes)), OutReportJson, EJsonPrintPolicy::Condensed);
    return true;
}
