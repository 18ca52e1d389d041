#include "Editor/Factories/DataAssetFactories.h"

#include "Objects/Curves/CurveBase.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Tables/CurveTable.h"
#include "Objects/Tables/DataTable.h"
#include "Objects/Tables/StringTable.h"
#include "Objects/UObject/ObjectGlobals.h"

IMPLEMENT_UCLASS(UDataTableFactory, "/Script/UnrealEd", CLASS_None, [](TClassBuilder<UDataTableFactory>& B) {
    B.Property("Struct", &UDataTableFactory::Struct, CPF_Edit);
})
IMPLEMENT_UCLASS(UStringTableFactory, "/Script/UnrealEd", CLASS_None)
IMPLEMENT_UCLASS(UCurveTableFactory, "/Script/UnrealEd", CLASS_None)
IMPLEMENT_UCLASS(UCurveFloatFactory, "/Script/UnrealEd", CLASS_None)
IMPLEMENT_UCLASS(UCurveVectorFactory, "/Script/UnrealEd", CLASS_None)
IMPLEMENT_UCLASS(UCurveLinearColorFactory, "/Script/UnrealEd", CLASS_None)

namespace
{
    void MakesNew(UFactory& Factory, UClass* Class)
    {
        Factory.SupportedClass = Class;
        Factory.bCreateNew = true;
    }
}

void UDataTableFactory::PostInitProperties()
{
    UFactory::PostInitProperties();
    MakesNew(*this, UDataTable::StaticClass());
}

UObject* UDataTableFactory::FactoryCreateNew(UClass* InClass, UObject* InParent, FName InName, EObjectFlags Flags)
{
    if (!Struct)
    {
        return nullptr;
    }
    auto* Table = static_cast<UDataTable*>(UFactory::FactoryCreateNew(InClass, InParent, InName, Flags));
    Table->RowStruct = Struct;
    return Table;
}

void UStringTableFactory::PostInitProperties()
{
    UFactory::PostInitProperties();
    MakesNew(*this, UStringTable::StaticClass());
}

void UCurveTableFactory::PostInitProperties()
{
    UFactory::PostInitProperties();
    MakesNew(*this, UCurveTable::StaticClass());
}

void UCurveFloatFactory::PostInitProperties()
{
    UFactory::PostInitProperties();
    MakesNew(*this, UCurveFloat::StaticClass());
}

void UCurveVectorFactory::PostInitProperties()
{
    UFactory::PostInitProperties();
    MakesNew(*this, UCurveVector::StaticClass());
}

void UCurveLinearColorFactory::PostInitProperties()
{
    UFactory::PostInitProperties();
    MakesNew(*this, UCurveLinearColor::StaticClass());
}
