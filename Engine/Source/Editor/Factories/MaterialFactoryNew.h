#pragma once
// Makes new, empty materials; optionally starts the base colour from a texture.
#include "Editor/AssetTools/Factory.h"

class UMaterialFactoryNew : public UFactory
{
    DECLARE_UCLASS(UMaterialFactoryNew, UFactory)
public:
    void PostInitProperties() override;

    // Setting: the texture the new material's BaseColorTexture starts from; none by default.
    UObject* InitialTexture = nullptr;

    UObject* FactoryCreateNew(UClass* InClass, UObject* InParent, FName InName, EObjectFlags Flags) override;
};
