#include "Domains/UMG/Blueprint/UserWidget.h"

#include "Domains/UMG/Blueprint/WidgetTree.h"
#include "Domains/UMG/Editor/WidgetBlueprint.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/ObjectProperty.h"
#include "Objects/UObject/Casts.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "UI/Widgets/SSpacer.h"

IMPLEMENT_UCLASS(UUserWidget, "/Script/UMG", CLASS_None,
                 [](TClassBuilder<UUserWidget>& B) { B.Property("WidgetTree", &UUserWidget::WidgetTree, CPF_Transient); })

TSharedRef<SWidget> UUserWidget::RebuildWidget()
{
    if (WidgetTree && WidgetTree->RootWidget)
    {
        return WidgetTree->RootWidget->TakeWidget();
    }
    return SNew(SSpacer);
}

UUserWidget* CreateWidget(UWorld* World, UClass* UserWidgetClass)
{
    if (!World || !UserWidgetClass || !UserWidgetClass->IsChildOf(UUserWidget::StaticClass()))
    {
        return nullptr;
    }
    // Transient: a preview's widget is never saved with the level or anything else.
    auto* Widget = NewObject<UUserWidget>(GetTransientPackage(), UserWidgetClass, NAME_None, RF_Transient);
    if (const auto* Generated = Cast<UWidgetBlueprintGeneratedClass>(UserWidgetClass); Widget && Generated)
    {
        Widget->WidgetTree = Generated->GetWidgetTree();
    }
    return Widget;
}
