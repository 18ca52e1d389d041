#include "UI/Rendering/WidgetRenderer.h"

#include "Core/Images/ImageUtils.h"
#include "Core/Time/Clock.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Application/SlateLayout.h"
#include "UI/Rendering/DrawElements.h"
#include "UI/Rendering/SoftwareRasterizer.h"

#include <cmath>

bool FWidgetRenderTarget::ExportToPNG(TArray<uint8>& OutPng) const
{
    OutPng.clear();
    return !Pixels.empty() && FImageUtils::PNGCompressImageArray(SizeX, SizeY, Pixels, OutPng);
}

TUniquePtr<FWidgetRenderTarget> FWidgetRenderer::CreateTargetFor(const FVector2D& DrawSize)
{
    const int32 Width = int32(std::lround(DrawSize.X));
    const int32 Height = int32(std::lround(DrawSize.Y));
    if (Width <= 0 || Height <= 0)
    {
        return nullptr;
    }
    auto Target = MakeUnique<FWidgetRenderTarget>();
    Target->SizeX = Width;
    Target->SizeY = Height;
    return Target;
}

void FWidgetRenderer::DrawWidget(FWidgetRenderTarget& Target, const TSharedRef<SWidget>& Widget, const FVector2D& DrawSize,
                                 float DeltaTime, float Scale)
{
    const double Now = FClock::Get().Seconds();
    FSlateApplication::TickWidgetTree(Widget, Now, DeltaTime);
    const FGeometry Root = FGeometry::MakeRoot(DrawSize / double(Scale), Scale);
    FSlateLayout::LayoutWidget(Widget, Root);

    FSlateWindowElementList Elements;
    FPaintArgs Args;
    Args.CurrentTime = Now;
    Args.DeltaTime = DeltaTime;
    Widget->Paint(Args, Root, Root.GetLayoutBoundingRect(), Elements, 0, FWidgetStyle(), true);

    int32 Width = 0;
    int32 Height = 0;
    const FSlateRect Region(0.0, 0.0, double(Target.SizeX), double(Target.SizeY));
    if (!FSoftwareRasterizer::Rasterize(Elements.GetSortedElements(), Region, Target.Pixels, Width, Height))
    {
        Target.Pixels.clear();
    }
}
