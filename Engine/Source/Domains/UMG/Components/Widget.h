#pragma once
// UWidget: one element of a Widget Blueprint's design-time widget tree. Panels hold widgets through
// slots; a widget knows the slot that places it, and through it its parent panel. TakeWidget builds the
// UI widget that draws it; the widget keeps the last one built, whose geometry tells where it was drawn.
#include "Core/Math/Vector2D.h"
#include "Objects/UObject/Object.h"

class SWidget;
class UPanelSlot;
class UPanelWidget;

enum class ESlateVisibility : uint8
{
    Visible,
    Collapsed,
    Hidden,
    HitTestInvisible,
    SelfHitTestInvisible,
};

class UWidget : public UObject
{
    DECLARE_UCLASS(UWidget, UObject)
public:
    // The slot of the panel that holds this widget; null for a tree's root or a widget not yet added.
    UPanelSlot* Slot = nullptr;

    UPanelWidget* GetParent() const;
    // Takes the widget out of its panel (its slot goes); true when it had one.
    bool RemoveFromParent();

    ESlateVisibility GetVisibility() const { return Visibility; }
    void SetVisibility(ESlateVisibility InVisibility) { Visibility = InVisibility; }

    // A new UI widget for this widget (and its children), shown with its visibility; kept as the cached one.
    TSharedRef<SWidget> TakeWidget();
    // The UI widget of the last TakeWidget while something still holds it; null otherwise.
    TSharedPtr<SWidget> GetCachedWidget() const { return MyWidget.lock(); }
    // The size the cached UI widget asked for at its last layout; zero without one.
    FVector2D GetDesiredSize() const;

protected:
    // The UI widget that draws this kind of widget; nothing is drawn for a bare widget.
    virtual TSharedRef<SWidget> RebuildWidget();

private:
    ESlateVisibility Visibility = ESlateVisibility::Visible;
    TWeakPtr<SWidget> MyWidget;
};
