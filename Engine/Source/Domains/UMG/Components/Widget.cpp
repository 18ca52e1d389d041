#include "Domains/UMG/Components/Widget.h"

#include "Domains/UMG/Components/PanelSlot.h"
#include "Domains/UMG/Components/PanelWidget.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/ObjectProperty.h"

IMPLEMENT_UCLASS(UWidget, "/Script/UMG", CLASS_None,
                 [](TClassBuilder<UWidget>& B) { B.Property("Slot", &UWidget::Slot, CPF_None); })

UPanelWidget* UWidget::GetParent() const
{
    return Slot ? Slot->Parent : nullptr;
}

bool UWidget::RemoveFromParent()
{
    UPanelWidget* Parent = GetParent();
    return Parent && Parent->RemoveChild(this);
}
