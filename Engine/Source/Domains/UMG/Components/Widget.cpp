/*
 * Links a widget to its parent through its slot and builds its UI widget. TakeWidget calls the
 * virtual RebuildWidget and applies the stored visibility. It keeps only a weak reference, so
 * GetDesiredSize reads zero once nothing else holds the built widget.
 */
#include "Domains/UMG/Components/Widget.h"

#include "Domains/UMG/Components/PanelSlot.h"
#include "Domains/UMG/Components/PanelWidget.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/ObjectProperty.h"
#include "UI/Widgets/SSpacer.h"

IMPLEMENT_UCLASS(UWidget, "/Script/UMG", CLASS_None,
                 [](TClassBuilder<UWidget>& B) { B.Property("Slot", &UWidget::Slot, CPF_None); })

namespace
{
    // Maps each design-time visibility to the UI one of the same name; Visible, and any value not
    // listed, gives Visible.
    EVisibility ToSlateVisibility(ESlateVisibility Visibility)
    {
        switch (Visibility)
        {
            case ESlateVisibility::Collapsed:
                return EVisibility::Collapsed;
            case ESlateVisibility::Hidden:
                return EVisibility::Hidden;
            case ESlateVisibility::HitTestInvisible:
                return EVisibility::HitTestInvisible;
            case ESlateVisibility::SelfHitTestInvisible:
                return EVisibility::SelfHitTestInvisible;
            case ESlateVisibility::Visible:
                break;
        }
        return EVisibility::Visible;
    }
}

UPanelWidget* UWidget::GetParent() const
{
    return Slot ? Slot->Parent : nullptr;
}

bool UWidget::RemoveFromParent()
{
    UPanelWidget* Parent = GetParent();
    // A widget with no slot, or whose slot has no parent, returns false without calling
    // RemoveChild.
    return Parent && Parent->RemoveChild(this);
}

TSharedRef<SWidget> UWidget::TakeWidget()
{
    TSharedRef<SWidget> Built = RebuildWidget();
    Built->SetVisibility(ToSlateVisibility(Visibility));
    MyWidget = Built;
    return Built;
}

FVector2D UWidget::GetDesiredSize() const
{
    const TSharedPtr<SWidget> Widget = GetCachedWidget();
    return Widget ? Widget->GetDesiredSize() : FVector2D();
}

TSharedRef<SWidget> UWidget::RebuildWidget()
{
    // Its own widget, never the shared empty one: TakeWidget sets the visibility on it.
    return SNew(SSpacer);
}
