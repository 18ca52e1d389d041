/*
 * Gives every Widget Blueprint instance its own WidgetTree subobject, and lets the generated class
 * reach that tree through the Blueprint recorded in ClassGeneratedBy.
 */
#include "Domains/UMG/Editor/WidgetBlueprint.h"

#include "Domains/UMG/Blueprint/WidgetTree.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/ObjectProperty.h"
#include "Objects/UObject/Casts.h"
#include "Objects/UObject/ObjectGlobals.h"

IMPLEMENT_UCLASS(UWidgetBlueprintGeneratedClass, "/Script/UMG", CLASS_None)

IMPLEMENT_UCLASS(UWidgetBlueprint, "/Script/UMGEditor", CLASS_None,
                 [](TClassBuilder<UWidgetBlueprint>& B) { B.Property("WidgetTree", &UWidgetBlueprint::WidgetTree, CPF_None); })

void UWidgetBlueprint::PostInitProperties()
{
    UBlueprint::PostInitProperties();
    // The class default object gets no tree; only instances own one.
    if (!HasAnyFlags(RF_ClassDefaultObject))
    {
        WidgetTree = NewObject<UWidgetTree>(this, FName("WidgetTree"), RF_Transactional);
    }
}

UClass* UWidgetBlueprint::GetBlueprintClass() const
{
    return UWidgetBlueprintGeneratedClass::StaticClass();
}

UWidgetTree* UWidgetBlueprintGeneratedClass::GetWidgetTree() const
{
    // Cast yields null when ClassGeneratedBy is not a Widget Blueprint, so the result is null too.
    const auto* Blueprint = Cast<UWidgetBlueprint>(ClassGeneratedBy);
    return Blueprint ? Blueprint->WidgetTree : nullptr;
}
