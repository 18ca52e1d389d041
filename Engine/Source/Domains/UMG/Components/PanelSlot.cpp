/*
 * Registers UPanelSlot with reflection so its Parent and Content links are exposed as properties.
 */
#include "Domains/UMG/Components/PanelSlot.h"

#include "Domains/UMG/Components/PanelWidget.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/ObjectProperty.h"

IMPLEMENT_UCLASS(UPanelSlot, "/Script/UMG", CLASS_None, [](TClassBuilder<UPanelSlot>& B) {
    B.Property("Parent", &UPanelSlot::Parent, CPF_None);
    B.Property("Content", &UPanelSlot::Content, CPF_None);
})
