#include "Editor/Factories/MaterialFactoryNew.h"

#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Reflection/Property.h"
#include "Objects/UObject/ObjectGlobals.h"

IMPLEMENT_UCLASS(UMaterialFactoryNew, "/Script/UnrealEd", CLASS_None, [](TClassBuilder<UMaterialFactoryNew>& B) {
    B.Property("InitialTexture", &UMaterialFactoryNew::InitialTexture, CPF_None);
})

void UMaterialFactoryNew::PostInitProperties()
{
    UFactory::PostInitProperties();
    SupportedClass = FindObject<UClass>(nullptr, "/Script/Engine.Material");
    bCreateNew = true;
}

UObject* UMaterialFactoryNew::FactoryCreateNew(UClass* InClass, UObject* InParent, FName InName, EObjectFlags Flags)
{
    UObject* Material = NewObject<UObject>(InParent, InClass ? InClass : SupportedClass, InName, Flags);
    const FProperty* BaseColorTexture = Material->GetClass()->FindPropertyByName("BaseColorTexture");
    if (InitialTexture && BaseColorTexture)
    {
        BaseColorTexture->ImportText_InContainer(InitialTexture->GetPathName().c_str(), Material, Material, PPF_None);
    }
    return Material;
}
