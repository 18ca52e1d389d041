#include "Domains/UMG/Components/CanvasPanelSlot.h"

#include "Objects/Reflection/ClassBuilder.h"

IMPLEMENT_UCLASS(UCanvasPanelSlot, "/Script/UMG", CLASS_None,
                 [](TClassBuilder<UCanvasPanelSlot>& B) { B.Property("bAutoSize", &UCanvasPanelSlot::bAutoSize, CPF_Edit); })
