#include "UI/Widgets/SConstraintCanvas.h"

void SConstraintCanvas::Construct(const FArguments& InArgs)
{
    for (std::unique_ptr<FSlot>& Slot : InArgs._Slots)
    {
        Children.Add(std::move(Slot));
    }
    InArgs._Slots.clear();
}

FVector2D SConstraintCanvas::ChildSize(const FSlot& Slot) const
{
    return Slot.bAutoSize ? Slot.GetWidget()->GetDesiredSize() : Slot.SlotSize;
}

FVector2D SConstraintCanvas::ComputeDesiredSize(float) const
{
    FVector2D Extent;
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
        const FSlot& Slot = Children[Index];
        if (!Slot.GetWidget()->GetVisibility().IsCollapsed())
        {
            Extent = FVector2D::Max(Extent, Slot.Position + ChildSize(Slot));
        }
    }
    return Extent;
}

void SConstraintCanvas::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
        const FSlot& Slot = Children[Index];
        ArrangedChildren.AddWidget(Slot.GetWidget()->GetVisibility(),
                                   FArrangedWidget(Slot.GetWidget(), AllottedGeometry.MakeChild(Slot.Position, ChildSize(Slot))));
    }
}

int32 SConstraintCanvas::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                                 FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                                 bool bParentEnabled) const
{
    FArrangedChildren Arranged(EVisibility::Visible);
    ArrangeChildren(AllottedGeometry, Arranged);
    return PaintArrangedChildren(Args, Arranged, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
}
