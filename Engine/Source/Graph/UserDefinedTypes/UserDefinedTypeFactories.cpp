#include "Graph/UserDefinedTypes/UserDefinedTypeFactories.h"

#include "Graph/K2/EdGraphSchema_K2.h"
#include "Graph/UserDefinedTypes/EnumEditorUtils.h"
#include "Graph/UserDefinedTypes/StructureEditorUtils.h"
#include "Graph/UserDefinedTypes/UserDefinedEnum.h"
#include "Graph/UserDefinedTypes/UserDefinedStruct.h"
#include "Objects/Reflection/ClassBuilder.h"

IMPLEMENT_UCLASS(UEnumFactory, "/Script/UnrealEd", CLASS_None)
IMPLEMENT_UCLASS(UStructureFactory, "/Script/UnrealEd", CLASS_None)

void UEnumFactory::PostInitProperties()
{
    UFactory::PostInitProperties();
    SupportedClass = UUserDefinedEnum::StaticClass();
    bCreateNew = true;
}

UObject* UEnumFactory::FactoryCreateNew(UClass* InClass, UObject* InParent, FName InName, EObjectFlags Flags)
{
    auto* Enum = static_cast<UUserDefinedEnum*>(UFactory::FactoryCreateNew(InClass, InParent, InName, Flags));
    Enum->SetEnumerators({});
    FEnumEditorUtils::AddNewEnumeratorForUserDefinedEnum(Enum);
    return Enum;
}

void UStructureFactory::PostInitProperties()
{
    UFactory::PostInitProperties();
    SupportedClass = UUserDefinedStruct::StaticClass();
    bCreateNew = true;
}

UObject* UStructureFactory::FactoryCreateNew(UClass* InClass, UObject* InParent, FName InName, EObjectFlags Flags)
{
    auto* Struct = static_cast<UUserDefinedStruct*>(UFactory::FactoryCreateNew(InClass, InParent, InName, Flags));
    FEdGraphPinType Boolean;
    Boolean.PinCategory = UEdGraphSchema_K2::PC_Boolean;
    FStructureEditorUtils::AddVariable(Struct, Boolean);
    return Struct;
}
