#pragma once
// A brush drawn at its image size (or the desired size override), tinted.
#include "UI/Styling/SlateBrush.h"
#include "UI/Widgets/SLeafWidget.h"

class SImage : public SLeafWidget
{
public:
    SLATE_BEGIN_ARGS(SImage) : _Image(nullptr), _ColorAndOpacity(FLinearColor::White) {}
    SLATE_ATTRIBUTE(const FSlateBrush*, Image)
    SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
    SLATE_ATTRIBUTE(TOptional<FVector2D>, DesiredSizeOverride)
    SLATE_EVENT(TDelegate<FReply(const FGeometry&, const FPointerEvent&)>, OnMouseButtonDown)
    SLATE_END_ARGS()

    SImage() = default;
    void Construct(const FArguments& InArgs);

    void SetImage(const TAttribute<const FSlateBrush*>& InImage) { Image = InImage; }
    const FSlateBrush* GetImage() const { return Image.Get(); }
    void SetColorAndOpacity(const TAttribute<FSlateColor>& InColor) { ColorAndOpacity = InColor; }
    FSlateColor GetColorAndOpacity() const { return ColorAndOpacity.Get(); }
    void SetDesiredSizeOverride(const TAttribute<TOptional<FVector2D>>& InSize) { DesiredSizeOverride = InSize; }

    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

protected:
    FVector2D ComputeDesiredSize(float) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    TAttribute<const FSlateBrush*> Image;
    TAttribute<FSlateColor> ColorAndOpacity;
    TAttribute<TOptional<FVector2D>> DesiredSizeOverride;
    TDelegate<FReply(const FGeometry&, const FPointerEvent&)> MouseButtonDownHandler;
};
