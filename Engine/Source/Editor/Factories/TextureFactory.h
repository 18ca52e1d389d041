#pragma once
// Imports PNG files as 2D textures (import only: it cannot make an empty texture).
#include "Editor/AssetTools/Factory.h"

class UTextureFactory : public UFactory
{
    DECLARE_UCLASS(UTextureFactory, UFactory)
public:
    void PostInitProperties() override;

    // Setting (a declared variable): CompressionSettings, the compression the new texture gets.

    UObject* FactoryCreateFile(UClass* InClass, UObject* InParent, FName InName, EObjectFlags Flags,
                               const FString& Filename) override;
};
