#include "Domains/UMG/Blueprint/UserWidget.h"

#include "Domains/UMG/Blueprint/WidgetTree.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/ObjectProperty.h"

IMPLEMENT_UCLASS(UUserWidget, "/Script/UMG", CLASS_None,
                 [](TClassBuilder<UUserWidget>& B) { B.Property("WidgetTree", &UUserWidget::WidgetTree, CPF_Transient); })
