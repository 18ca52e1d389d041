#pragma once
// The asset tools of the "AssetTools" module: make an asset with a factory, duplicate one, and run
// import tasks. New assets are registered with the asset registry and left dirty, unsaved (an import
// task may ask to save).
#include "Core/Modules/ModuleInterface.h"
#include "Core/Text/Name.h"

class UAssetImportTask;
class UClass;
class UFactory;
class UObject;

// Failure switches for the callers' tests.
struct FAssetToolsHooks
{
    // Every factory's creation gives nothing.
    bool bFactoryCreationFails = false;
    // Import tasks import nothing.
    bool bImportProducesNothing = false;
};

class IAssetTools
{
public:
    virtual ~IAssetTools() = default;

    // The asset PackagePath/AssetName made by the factory; null when the package exists or the factory
    // made nothing.
    virtual UObject* CreateAsset(const FString& AssetName, const FString& PackagePath, UClass* AssetClass,
                                 UFactory* Factory, FName CallingContext = NAME_None) = 0;
    // A copy of the object as the asset PackagePath/AssetName; null when the package exists.
    virtual UObject* DuplicateAsset(const FString& AssetName, const FString& PackagePath, UObject* OriginalObject) = 0;
    // Synchronous; each task's ImportedObjectPaths tells what it produced.
    virtual void ImportAssetTasks(const TArray<UAssetImportTask*>& ImportTasks) = 0;
};

class FAssetToolsModule : public IModuleInterface
{
public:
    static constexpr const char* ModuleName = "AssetTools";

    IAssetTools& Get();
};
