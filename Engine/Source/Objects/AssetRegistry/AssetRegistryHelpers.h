#pragma once
// The asset registry as the editor's Python reaches it: reflected static functions over the one
// registry (`unreal.AssetRegistryHelpers`), answering from what the registry holds, never by loading.
#include "Objects/UObject/Object.h"

class UAssetRegistryHelpers : public UObject
{
    DECLARE_UCLASS(UAssetRegistryHelpers, UObject)
public:
    // Object paths of the registered assets under the package path, in the registry's order.
    static TArray<FString> GetAssetsByPath(const FString& PackagePath, bool bRecursive);
    // The registered asset's class path ("/Script/Engine.Texture2D"); empty when the registry has no
    // such asset.
    static FString GetAssetClassPath(const FString& ObjectPath);
    // The package's file on disk; empty when it has none.
    static FString GetPackageFilename(const FString& PackageName);
};
