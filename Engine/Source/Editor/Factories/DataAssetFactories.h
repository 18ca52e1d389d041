#pragma once
// The factories of the data assets: each makes an empty asset of its class; a Data Table needs its row
// structure set first.
#include "Editor/AssetTools/Factory.h"

class UScriptStruct;

class UDataTableFactory : public UFactory
{
    DECLARE_UCLASS(UDataTableFactory, UFactory)
public:
    void PostInitProperties() override;
    // Setting: the row structure; without it nothing is made.
    UScriptStruct* Struct = nullptr;
    UObject* FactoryCreateNew(UClass* InClass, UObject* InParent, FName InName, EObjectFlags Flags) override;
};

class UStringTableFactory : public UFactory
{
    DECLARE_UCLASS(UStringTableFactory, UFactory)
public:
    void PostInitProperties() override;
};

class UCurveTableFactory : public UFactory
{
    DECLARE_UCLASS(UCurveTableFactory, UFactory)
public:
    void PostInitProperties() override;
};

class UCurveFloatFactory : public UFactory
{
    DECLARE_UCLASS(UCurveFloatFactory, UFactory)
public:
    void PostInitProperties() override;
};

class UCurveVectorFactory : public UFactory
{
    DECLARE_UCLASS(UCurveVectorFactory, UFactory)
public:
    void PostInitProperties() override;
};

class UCurveLinearColorFactory : public UFactory
{
    DECLARE_UCLASS(UCurveLinearColorFactory, UFactory)
public:
    void PostInitProperties() override;
};
