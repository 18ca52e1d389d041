#include "Objects/AssetRegistry/AssetRegistryHelpers.h"

#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/Reflection/Registration.h"
#include "Objects/Reflection/StaticFunctionRegistry.h"

IMPLEMENT_UCLASS(UAssetRegistryHelpers, "/Script/AssetRegistry", CLASS_None, [](TClassBuilder<UAssetRegistryHelpers>& B) {
    B.Meta("ToolTip", "The asset registry's answers for scripts, without loading any asset.");
    StaticFunction(B, "GetAssetsByPath", &UAssetRegistryHelpers::GetAssetsByPath, "PackagePath", "bRecursive=False")
        .Meta("ToolTip", "Object paths of the assets registered under a package path.");
    StaticFunction(B, "GetAssetClassPath", &UAssetRegistryHelpers::GetAssetClassPath, "ObjectPath")
        .Meta("ToolTip", "The class path the registry holds for an asset; empty when it is not registered.");
    StaticFunction(B, "GetPackageFilename", &UAssetRegistryHelpers::GetPackageFilename, "PackageName")
        .Meta("ToolTip", "The file a package is stored in; empty when it is not on disk.");
})

TArray<FString> UAssetRegistryHelpers::GetAssetsByPath(const FString& PackagePath, bool bRecursive)
{
    TArray<FAssetData> Assets;
    IAssetRegistry::Get().GetAssetsByPath(FName(PackagePath), Assets, bRecursive);
    TArray<FString> Paths;
    Paths.reserve(Assets.size());
    for (const FAssetData& Asset : Assets)
    {
        Paths.push_back(Asset.GetObjectPathString());
    }
    return Paths;
}

FString UAssetRegistryHelpers::GetAssetClassPath(const FString& ObjectPath)
{
    const FAssetData Asset = IAssetRegistry::Get().GetAssetByObjectPath(FSoftObjectPath(ObjectPath));
    return Asset.IsValid() ? Asset.AssetClassPath.ToString() : FString();
}

FString UAssetRegistryHelpers::GetPackageFilename(const FString& PackageName)
{
    FString Filename;
    return FPackageName::DoesPackageExist(PackageName, &Filename) ? Filename : FString();
}
