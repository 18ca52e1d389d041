#pragma once
// The factories of editor-made types: a new enum starts with one enumerator, a new struct with one
// boolean member (a struct is never empty), compiled.
#include "Editor/AssetTools/Factory.h"

class UEnumFactory : public UFactory
{
    DECLARE_UCLASS(UEnumFactory, UFactory)
public:
    void PostInitProperties() override;
    UObject* FactoryCreateNew(UClass* InClass, UObject* InParent, FName InName, EObjectFlags Flags) override;
};

class UStructureFactory : public UFactory
{
    DECLARE_UCLASS(UStructureFactory, UFactory)
public:
    void PostInitProperties() override;
    UObject* FactoryCreateNew(UClass* InClass, UObject* InParent, FName InName, EObjectFlags Flags) override;
};
