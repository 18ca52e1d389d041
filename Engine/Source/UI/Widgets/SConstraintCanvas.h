#pragma once
// Children placed at positions of their own from the canvas's top-left corner, each at its desired
// size (auto-size) or at the size its slot gives; later slots paint above earlier ones. Children may
// lie partly or wholly outside the canvas.
#include "UI/Widgets/DeclarativeSyntax.h"
#include "UI/Widgets/Slot.h"

class SConstraintCanvas : public SWidget
{
public:
    class FSlot : public TBasicLayoutSlot<FSlot>
    {
    public:
        FSlot& Offset(const FVector2D& InPosition)
        {
            Position = InPosition;
            return Self();
        }
        FSlot& Size(const FVector2D& InSize)
        {
            SlotSize = InSize;
            return Self();
        }
        FSlot& AutoSize(bool bInAutoSize)
        {
            bAutoSize = bInAutoSize;
            return Self();
        }

        FVector2D Position;
        FVector2D SlotSize;
        bool bAutoSize = false;
    };
    static FSlot Slot() { return FSlot(); }

    SLATE_BEGIN_ARGS(SConstraintCanvas) {}
    SLATE_SLOT_ARGUMENT(FSlot, Slots)
    SLATE_END_ARGS()

    SConstraintCanvas() : Children(this) {}
    void Construct(const FArguments& InArgs);

    FChildren* GetChildren() override { return &Children; }
    FSlot& AddSlot() { return Children.Add(std::make_unique<FSlot>()); }

protected:
    // The box around every child's place.
    FVector2D ComputeDesiredSize(float) const override;
    void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    FVector2D ChildSize(const FSlot& Slot) const;

    TPanelChildren<FSlot> Children;
};
