#include "Graph/GraphEditor/SGraphPanel.h"

#include "Core/Text/Str.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/EdGraph/EdGraphNode.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "UI/Rendering/DrawElements.h"
#include "UI/Styling/SlateBrush.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
    // Node metrics in graph units; text advances follow the toolkit's fixed metrics (0.6 x size).
    constexpr double TitleHeight = 26.0;
    constexpr double RowHeight = 22.0;
    constexpr double BottomPadding = 8.0;
    constexpr double MinNodeWidth = 160.0;
    constexpr float TitleFontSize = 10.f;
    constexpr float PinFontSize = 9.f;
    constexpr double PinBoxSize = 8.0;
    constexpr double GridSpacing = 128.0;
    constexpr int32 WireSegments = 16;

    const FLinearColor BackgroundColor(0.015f, 0.015f, 0.015f);
    const FLinearColor GridColor(0.04f, 0.04f, 0.04f);
    const FLinearColor BodyColor(0.08f, 0.08f, 0.08f, 0.95f);
    const FLinearColor SelectionColor(1.f, 0.55f, 0.05f);
    const FLinearColor TextColor(0.9f, 0.9f, 0.9f);
    const FLinearColor EventTitleColor(0.55f, 0.05f, 0.05f);
    const FLinearColor PureTitleColor(0.1f, 0.35f, 0.1f);
    const FLinearColor CallTitleColor(0.1f, 0.25f, 0.55f);

    struct FPinColor
    {
        const FName& Category;
        FLinearColor Color;
    };
    const FPinColor PinColors[] = {
        {UEdGraphSchema_K2::PC_Exec, FLinearColor(1.f, 1.f, 1.f)},
        {UEdGraphSchema_K2::PC_Boolean, FLinearColor(0.3f, 0.f, 0.f)},
        {UEdGraphSchema_K2::PC_Int, FLinearColor(0.01f, 0.5f, 0.4f)},
        {UEdGraphSchema_K2::PC_Real, FLinearColor(0.36f, 0.7f, 0.02f)},
        {UEdGraphSchema_K2::PC_Double, FLinearColor(0.36f, 0.7f, 0.02f)},
        {UEdGraphSchema_K2::PC_Float, FLinearColor(0.36f, 0.7f, 0.02f)},
        {UEdGraphSchema_K2::PC_String, FLinearColor(0.6f, 0.f, 0.6f)},
        {UEdGraphSchema_K2::PC_Name, FLinearColor(0.6f, 0.4f, 0.8f)},
        {UEdGraphSchema_K2::PC_Text, FLinearColor(0.8f, 0.3f, 0.4f)},
        {UEdGraphSchema_K2::PC_Object, FLinearColor(0.f, 0.4f, 0.9f)},
        {UEdGraphSchema_K2::PC_Struct, FLinearColor(0.f, 0.1f, 0.6f)},
    };
    const FLinearColor OtherPinColor(0.5f, 0.5f, 0.5f);

    FLinearColor ColorOfPin(const UEdGraphPin* Pin)
    {
        for (const FPinColor& Entry : PinColors)
        {
            if (Pin->PinType.PinCategory == Entry.Category)
            {
                return Entry.Color;
            }
        }
        return OtherPinColor;
    }

    bool IsExec(const UEdGraphPin* Pin)
    {
        return Pin->PinType.PinCategory == UEdGraphSchema_K2::PC_Exec;
    }

    // Events start a chain (no inputs, an exec output), pure nodes have no exec pin, the rest are calls.
    FLinearColor TitleColorOf(const TArray<const UEdGraphPin*>& Inputs, const TArray<const UEdGraphPin*>& Outputs)
    {
        const bool bExecOut = std::any_of(Outputs.begin(), Outputs.end(), IsExec);
        const bool bExecIn = std::any_of(Inputs.begin(), Inputs.end(), IsExec);
        if (Inputs.empty() && bExecOut)
        {
            return EventTitleColor;
        }
        return bExecIn || bExecOut ? CallTitleColor : PureTitleColor;
    }

    double TextWidth(const FString& Text, float Size)
    {
        return double(Str::Len(Text)) * 0.6 * Size;
    }

    template <class TRow>
    double WidestLabel(const TArray<TRow>& Rows)
    {
        double Widest = 0.0;
        for (const TRow& Row : Rows)
        {
            Widest = std::max(Widest, TextWidth(Row.Label, PinFontSize));
        }
        return Widest;
    }

    // Points of a wire leaving Start to the right and entering End from the left.
    TArray<FVector2D> WirePoints(const FVector2D& Start, const FVector2D& End)
    {
        const double Tangent = std::clamp(std::abs(End.X - Start.X), 40.0, 300.0);
        const FVector2D C1 = Start + FVector2D(Tangent, 0.0);
        const FVector2D C2 = End - FVector2D(Tangent, 0.0);
        TArray<FVector2D> Points;
        for (int32 Step = 0; Step <= WireSegments; ++Step)
        {
            const double T = double(Step) / WireSegments;
            const double U = 1.0 - T;
            Points.push_back(Start * (U * U * U) + C1 * (3 * U * U * T) + C2 * (3 * U * T * T) + End * (T * T * T));
        }
        return Points;
    }
}

void FGraphSelectionManager::SetNodeSelection(const UEdGraphNode* Node, bool bSelect)
{
    if (bSelect)
    {
        SelectedNodes.insert(Node);
    }
    else
    {
        SelectedNodes.erase(Node);
    }
}

void SGraphPanel::Construct(const FArguments& InArgs)
{
    GraphObj = InArgs._GraphObj;
}

void SGraphPanel::Update()
{
    NodeWidgets.clear();
    Wires.clear();
    if (!GraphObj)
    {
        return;
    }
    std::map<const UEdGraphPin*, FVector2D> PinPositions;
    for (const UEdGraphNode* Node : GraphObj->Nodes)
    {
        if (!Node)
        {
            continue;
        }
        TArray<const UEdGraphPin*> Inputs;
        TArray<const UEdGraphPin*> Outputs;
        for (const UEdGraphPin* Pin : Node->Pins)
        {
            if (Pin && !Pin->bHidden)
            {
                (Pin->Direction == EGPD_Input ? Inputs : Outputs).push_back(Pin);
            }
        }
        FNodeWidget Widget;
        Widget.Node = Node;
        Widget.Position = FVector2D(Node->NodePosX, Node->NodePosY);
        Widget.Title = Node->GetNodeTitle(ENodeTitleType::ListView).ToString();
        Widget.TitleColor = TitleColorOf(Inputs, Outputs);
        const auto MakeRows = [Node](const TArray<const UEdGraphPin*>& Pins) {
            TArray<FPinRow> Rows;
            for (const UEdGraphPin* Pin : Pins)
            {
                Rows.push_back({Node->GetPinDisplayName(Pin).ToString(), ColorOfPin(Pin)});
            }
            return Rows;
        };
        Widget.Inputs = MakeRows(Inputs);
        Widget.Outputs = MakeRows(Outputs);
        const double Width = std::max({double(Node->NodeWidth), MinNodeWidth, TextWidth(Widget.Title, TitleFontSize) + 32.0,
                                       WidestLabel(Widget.Inputs) + WidestLabel(Widget.Outputs) + 64.0});
        const size_t Rows = std::max(Inputs.size(), Outputs.size());
        const double Height = std::max(double(Node->NodeHeight), TitleHeight + double(Rows) * RowHeight + BottomPadding);
        Widget.Size = FVector2D(Width, Height);
        for (size_t Row = 0; Row < Inputs.size(); ++Row)
        {
            PinPositions[Inputs[Row]] = Widget.Position + FVector2D(0.0, TitleHeight + (double(Row) + 0.5) * RowHeight);
        }
        for (size_t Row = 0; Row < Outputs.size(); ++Row)
        {
            PinPositions[Outputs[Row]] = Widget.Position + FVector2D(Width, TitleHeight + (double(Row) + 0.5) * RowHeight);
        }
        NodeWidgets.push_back(std::move(Widget));
    }
    // Wires in node and pin order, so that the picture is the same on every run.
    for (const UEdGraphNode* Node : GraphObj->Nodes)
    {
        if (!Node)
        {
            continue;
        }
        for (const UEdGraphPin* Pin : Node->Pins)
        {
            const auto Start = PinPositions.find(Pin);
            if (Start == PinPositions.end() || Pin->Direction != EGPD_Output)
            {
                continue;
            }
            for (const UEdGraphPin* Linked : Pin->LinkedTo)
            {
                const auto End = PinPositions.find(Linked);
                if (End != PinPositions.end())
                {
                    Wires.push_back({Start->second, End->second, ColorOfPin(Pin)});
                }
            }
        }
    }
}

void SGraphPanel::RestoreViewSettings(const FVector2D& InViewOffset, float InZoomAmount)
{
    ViewOffset = InViewOffset;
    ZoomAmount = InZoomAmount;
}

FVector2D SGraphPanel::ComputeDesiredSize(float) const
{
    // A panel fills the room it is given; it asks for none of its own.
    return FVector2D();
}

int32 SGraphPanel::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                           FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle&, bool) const
{
    const FSlateColorBrush Background(BackgroundColor);
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &Background);
    PaintGrid(AllottedGeometry, OutDrawElements, LayerId + 1);
    for (const FWire& Wire : Wires)
    {
        TArray<FVector2D> Points = WirePoints(GraphToPanel(Wire.Start), GraphToPanel(Wire.End));
        FSlateDrawElement::MakeLines(OutDrawElements, LayerId + 2, AllottedGeometry.ToPaintGeometry(), Points,
                                     ESlateDrawEffect::None, Wire.Color, true, std::max(1.f, 2.f * ZoomAmount));
    }
    for (const FNodeWidget& Widget : NodeWidgets)
    {
        PaintNode(Widget, AllottedGeometry, OutDrawElements, LayerId + 3);
    }
    return LayerId + 5;
}

void SGraphPanel::PaintGrid(const FGeometry& AllottedGeometry, FSlateWindowElementList& OutDrawElements, int32 LayerId) const
{
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    const FVector2D GraphEnd = ViewOffset + Size / double(ZoomAmount);
    for (double X = std::ceil(ViewOffset.X / GridSpacing) * GridSpacing; X < GraphEnd.X; X += GridSpacing)
    {
        const double Local = GraphToPanel(FVector2D(X, 0.0)).X;
        FSlateDrawElement::MakeLines(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(),
                                     {FVector2D(Local, 0.0), FVector2D(Local, Size.Y)}, ESlateDrawEffect::None, GridColor);
    }
    for (double Y = std::ceil(ViewOffset.Y / GridSpacing) * GridSpacing; Y < GraphEnd.Y; Y += GridSpacing)
    {
        const double Local = GraphToPanel(FVector2D(0.0, Y)).Y;
        FSlateDrawElement::MakeLines(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(),
                                     {FVector2D(0.0, Local), FVector2D(Size.X, Local)}, ESlateDrawEffect::None, GridColor);
    }
}

void SGraphPanel::PaintNode(const FNodeWidget& Widget, const FGeometry& AllottedGeometry,
                            FSlateWindowElementList& OutDrawElements, int32 LayerId) const
{
    const double Zoom = ZoomAmount;
    const FVector2D Origin = GraphToPanel(Widget.Position);
    const bool bSelected = SelectionManager.IsNodeSelected(Widget.Node);
    const FSlateRoundedBoxBrush Body(BodyColor, 6.f, bSelected ? SelectionColor : FLinearColor::Transparent,
                                     bSelected ? 3.f : 0.f);
    const FSlateRoundedBoxBrush Title(Widget.TitleColor, 6.f);
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(Origin, Widget.Size * Zoom), &Body);
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1,
                               AllottedGeometry.ToPaintGeometry(Origin, FVector2D(Widget.Size.X, TitleHeight) * Zoom), &Title);
    const FSlateFontInfo TitleFont("Bold", TitleFontSize * ZoomAmount);
    FSlateDrawElement::MakeText(OutDrawElements, LayerId + 1,
                                AllottedGeometry.ToPaintGeometry(Origin + FVector2D(10.0, 7.0) * Zoom,
                                                                 FVector2D(Widget.Size.X - 20.0, TitleHeight) * Zoom),
                                Widget.Title, TitleFont, ESlateDrawEffect::None, TextColor);

    const FSlateFontInfo PinFont("Regular", PinFontSize * ZoomAmount);
    for (const bool bOutput : {false, true})
    {
        const TArray<FPinRow>& Rows = bOutput ? Widget.Outputs : Widget.Inputs;
        for (size_t Row = 0; Row < Rows.size(); ++Row)
        {
            const double Top = TitleHeight + double(Row) * RowHeight;
            const double LabelWidth = TextWidth(Rows[Row].Label, PinFontSize);
            const double BoxX = bOutput ? Widget.Size.X - 8.0 - PinBoxSize : 8.0;
            const double LabelX = bOutput ? BoxX - 6.0 - LabelWidth : BoxX + PinBoxSize + 6.0;
            const FSlateColorBrush PinBox(Rows[Row].Color);
            FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1,
                                       AllottedGeometry.ToPaintGeometry(Origin + FVector2D(BoxX, Top + 7.0) * Zoom,
                                                                        FVector2D(PinBoxSize, PinBoxSize) * Zoom),
                                       &PinBox);
            FSlateDrawElement::MakeText(OutDrawElements, LayerId + 1,
                                        AllottedGeometry.ToPaintGeometry(Origin + FVector2D(LabelX, Top + 6.0) * Zoom,
                                                                         FVector2D(LabelWidth, RowHeight) * Zoom),
                                        Rows[Row].Label, PinFont, ESlateDrawEffect::None, TextColor);
        }
    }
}
