/*
 * Checks one widget of a drawn preview and appends problem lines to a list the caller shares
 * across calls. Widgets that are not text blocks, are out of sight, have no cached Slate widget or
 * show empty text are passed over. For the rest, the cached geometry of the last draw is read. A
 * near-zero drawn size is classed as off screen or no size by the desired size; otherwise
 * PlacementProblem compares the box with the screen, and CheckTextSize may add a line for a small
 * font. Reason texts follow the editor's Italian or English setting.
 */
#include "Context/KIVLayoutCheck.h"

#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Domains/UMG/Components/ScrollBox.h"
#include "Domains/UMG/Components/TextBlock.h"
#include "Objects/UObject/Casts.h"
#include "UI/Widgets/SWidget.h"

namespace
{
    // No widget is examined once the list is this long; the last one may still add a second line.
    constexpr size_t MaxProblemLines = 12;
    // A widget may stick out of the screen this far (rounding, shadows) before it counts.
    constexpr double EdgeTolerance = 2.0;
    // A drawn side shorter than this counts as no size.
    constexpr double MinDrawnSize = 1.0;
    // Pixels are the font size in points times the DPI scale times 96/72: a 5 pt font at scale 1
    // is 6.7 px and is reported, an 8 pt font is 10.7 px and passes.
    constexpr double MinReadableTextPixels = 8.0;
    constexpr double PixelsPerPoint = 96.0 / 72.0;

    // The order here must match ReasonTexts, which is indexed by each reason's value.
    enum class EReason
    {
        OffScreen,
        NoSize,
        CrossesEdge,
        TextTooSmall,
    };

    struct FReasonText
    {
        const char* English;
        const char* Italian;
    };

    // By EReason.
    const FReasonText ReasonTexts[] = {
        {"off screen", "fuori dallo schermo"},
        {"visible but has no size", "visibile ma senza dimensione"},
        {"crosses the screen edge", "esce dal bordo dello schermo"},
        {"text too small to read", "testo troppo piccolo da leggere"},
    };

    FString ReasonText(EReason Reason)
    {
        // Indexes by the enum value, so a new reason needs its text at the same position in
        // ReasonTexts.
        const FReasonText& Text = ReasonTexts[int32(Reason)];
        return KIVEditor::IsItalianUi() ? Text.Italian : Text.English;
    }

    void AddProblem(FKIVLayoutCheckContext& Context, const UWidget& Widget, EReason Reason)
    {
        // A line reads, for example, "! 1920x1080 Title: off screen".
        Context.Problems.push_back(
            Str::Printf("! %s %s: %s", Context.SizeLabel.c_str(), Widget.GetName().c_str(), ReasonText(Reason).c_str()));
    }

    bool IsExaminedKind(const UWidget& Widget)
    {
        return Widget.IsA<UTextBlock>();
    }

    bool IsHiddenOrCollapsed(const UWidget& Widget)
    {
        return Widget.GetVisibility() == ESlateVisibility::Collapsed || Widget.GetVisibility() == ESlateVisibility::Hidden;
    }

    // Hidden widgets and widgets a scroll box may scroll into view are not layout problems.
    bool IsOutOfSight(const UWidget& Widget)
    {
        // Walks from the widget up through every parent: the widget or any ancestor being hidden
        // or collapsed, or any of them sitting directly in a scroll box, puts it out of sight.
        for (const UWidget* Current = &Widget; Current; Current = Current->GetParent())
        {
            const UWidget* Parent = Current->GetParent();
            if (IsHiddenOrCollapsed(*Current) || (Parent && Parent->IsA<UScrollBox>()))
            {
                return true;
            }
        }
        return false;
    }

    bool ShowsNoText(const UWidget& Widget)
    {
        const auto* Text = Cast<UTextBlock>(&Widget);
        return Text && Text->GetText().IsEmpty();
    }

    // The position problem of a widget drawn with DrawnSize at its absolute TopLeft, if any.
    TOptional<EReason> PlacementProblem(const FKIVLayoutCheckContext& Context, const FVector2D& TopLeft, const FVector2D& DrawnSize)
    {
        // Positions are made relative to the preview root, so the screen runs from 0 to ScreenSize
        // on each axis.
        const double Left = TopLeft.X - Context.Origin.X;
        const double Top = TopLeft.Y - Context.Origin.Y;
        const double Right = Left + DrawnSize.X;
        const double Bottom = Top + DrawnSize.Y;
        const double Width = Context.ScreenSize.X;
        const double Height = Context.ScreenSize.Y;
        // No visible part at all: on a 1920-wide screen a box whose left edge is at 1920, or whose
        // right edge is at or before 0, is off screen.
        if (Right <= 0.0 || Bottom <= 0.0 || Left >= Width || Top >= Height)
        {
            return EReason::OffScreen;
        }
        // Partly outside beyond the tolerance: on a 1920-wide screen a box reaching 1921 passes,
        // one reaching 1923 crosses the edge.
        if (Left < -EdgeTolerance || Top < -EdgeTolerance || Right > Width + EdgeTolerance || Bottom > Height + EdgeTolerance)
        {
            return EReason::CrossesEdge;
        }
        return {};
    }

    void CheckTextSize(FKIVLayoutCheckContext& Context, const UWidget& Widget)
    {
        const auto* Text = Cast<UTextBlock>(&Widget);
        if (!Text)
        {
            return;
        }
        const double Pixels = double(Text->GetFont().Size) * Context.DpiScale * PixelsPerPoint;
        if (Pixels < MinReadableTextPixels)
        {
            Context.Problems.push_back(Str::Printf("! %s %s: %s (%.0f px)", Context.SizeLabel.c_str(), Widget.GetName().c_str(),
                                                   ReasonText(EReason::TextTooSmall).c_str(), Pixels));
        }
    }
}

namespace KIVEditor
{
    void CheckWidgetLayout(FKIVLayoutCheckContext& Context, UWidget* Widget)
    {
        // Null widgets and a full list end the check before the kind test and the walk up the
        // parents.
        if (!Widget || Context.Problems.size() >= MaxProblemLines || !IsExaminedKind(*Widget) || IsOutOfSight(*Widget))
        {
            return;
        }
        const TSharedPtr<SWidget> Drawn = Widget->GetCachedWidget();
        // Without a cached Slate widget there is no geometry to read.
        if (!Drawn || ShowsNoText(*Widget))
        {
            return;
        }
        const FGeometry& Geometry = Drawn->GetCachedGeometry();
        const FVector2D DrawnSize = Geometry.GetAbsoluteSize();
        // A side under 1 px: when both desired sides are at least 1 the widget is reported as off
        // screen, otherwise as having no size.
        if (DrawnSize.X < MinDrawnSize || DrawnSize.Y < MinDrawnSize)
        {
            const FVector2D Desired = Widget->GetDesiredSize();
            AddProblem(Context, *Widget, Desired.X >= MinDrawnSize && Desired.Y >= MinDrawnSize ? EReason::OffScreen : EReason::NoSize);
            return;
        }
        // Placement and text size are checked independently, so one widget can add both lines.
        if (const TOptional<EReason> Problem = PlacementProblem(Context, Geometry.GetAbsolutePosition(), DrawnSize))
        {
            AddProblem(Context, *Widget, *Problem);
        }
        CheckTextSize(Context, *Widget);
    }
}
