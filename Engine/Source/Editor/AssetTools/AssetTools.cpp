/*
 * Implements the asset tools behind one shared FAssetTools. Creating, duplicating and importing
 * share one path. NewAssetPackage refuses a name whose package exists in memory or on disk, and
 * the factory or the duplication fills the new package. Register then either records the asset
 * with the asset registry and dirties its package, or discards the empty package. Imports pick a
 * factory by extension when the task names none, and may save the result.
 */
#include "Editor/AssetTools/AssetTools.h"

#include "Core/Files/Paths.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Modules/ModuleManager.h"
#include "Editor/AssetTools/AssetImportTask.h"
#include "Editor/AssetTools/Factory.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

DEFINE_LOG_CATEGORY_STATIC(LogAssetTools, Log, All);

namespace
{
    constexpr EObjectFlags AssetFlags = RF_Public | RF_Standalone | RF_Transactional;

    // The new, empty package PackagePath/AssetName, or null when that package exists in memory or on disk.
    UPackage* NewAssetPackage(const FString& AssetName, const FString& PackagePath)
    {
        const FString PackageName = PackagePath + "/" + AssetName;
        // An empty AssetName is refused without any lookup; e.g. "Rock" under "/Game/Props" is
        // checked as "/Game/Props/Rock".
        if (AssetName.empty() || FindPackage(nullptr, PackageName) || FPackageName::DoesPackageExist(PackageName))
        {
            return nullptr;
        }
        return CreatePackage(PackageName);
    }

    // A made asset is registered and left dirty; when nothing was made, the new package goes again.
    UObject* Register(UObject* Asset, UPackage* Package)
    {
        if (!Asset)
        {
            // Otherwise the empty package would stay in memory, and the next NewAssetPackage would
            // read the name as taken.
            DiscardObject(Package);
            return nullptr;
        }
        IAssetRegistry::Get().AssetCreated(Asset);
        Asset->MarkPackageDirty();
        return Asset;
    }

    // The first import factory, by class registration order, that takes the file.
    UFactory* FindImportFactory(const FString& Filename)
    {
        TArray<UClass*> Classes;
        GetDerivedClasses(UFactory::StaticClass(), Classes);
        for (UClass* Class : Classes)
        {
            // Abstract classes are skipped. The chosen class gets a fresh instance in the
            // transient package, so settings made on it leave the default object alone.
            const UFactory* Default = Class->HasAnyClassFlags(CLASS_Abstract) ? nullptr : Class->GetDefaultObject<UFactory>();
            if (Default && Default->FactoryCanImport(Filename))
            {
                return NewObject<UFactory>(GetTransientPackage(), Class);
            }
        }
        return nullptr;
    }

    class FAssetTools final : public IAssetTools
    {
    public:
        UObject* CreateAsset(const FString& AssetName, const FString& PackagePath, UClass* AssetClass,
                             UFactory* Factory, FName) override
        {
            UPackage* Package = Factory ? NewAssetPackage(AssetName, PackagePath) : nullptr;
            // With bFactoryCreationFails set, null is returned before the factory is called.
            if (!Package || StandIn::Hooks::Get<FAssetToolsHooks>().bFactoryCreationFails)
            {
                return nullptr;
            }
            return Register(Factory->FactoryCreateNew(AssetClass, Package, FName(AssetName), AssetFlags), Package);
        }

        UObject* DuplicateAsset(const FString& AssetName, const FString& PackagePath, UObject* OriginalObject) override
        {
            UPackage* Package = OriginalObject ? NewAssetPackage(AssetName, PackagePath) : nullptr;
            // The copy is named AssetName inside the new package; a failed copy discards the
            // package, as Register does for any failure.
            return Package ? Register(StaticDuplicateObject(OriginalObject, Package, FName(AssetName)), Package) : nullptr;
        }

        void ImportAssetTasks(const TArray<UAssetImportTask*>& ImportTasks) override
        {
            for (UAssetImportTask* Task : ImportTasks)
            {
                Import(*Task);
            }
        }

    private:
        static void Import(UAssetImportTask& Task)
        {
            // Cleared first so a task that is run again, or that fails, reports nothing from an
            // earlier run.
            Task.ImportedObjectPaths.clear();
            if (StandIn::Hooks::Get<FAssetToolsHooks>().bImportProducesNothing)
            {
                return;
            }
            // e.g. "C:/Art/rock.png" with neither Factory nor DestinationName set uses the first
            // import factory that lists "png", and the name "rock".
            UFactory* Factory = Task.Factory ? Task.Factory : FindImportFactory(Task.Filename);
            const FString Name = Task.DestinationName.empty() ? FPaths::GetBaseFilename(Task.Filename) : Task.DestinationName;
            UPackage* Package = Factory ? NewAssetPackage(Name, Task.DestinationPath) : nullptr;
            // One warning covers a missing factory, an empty name and a taken one.
            if (!Package)
            {
                UE_LOG(LogAssetTools, Warning, "Import of %s: no factory takes the file, or %s/%s exists", Task.Filename.c_str(),
                       Task.DestinationPath.c_str(), Name.c_str());
                return;
            }
            UObject* Asset = Register(
                Factory->FactoryCreateFile(Factory->GetSupportedClass(), Package, FName(Name), AssetFlags, Task.Filename),
                Package);
            if (!Asset)
            {
                return;
            }
            Task.ImportedObjectPaths.push_back(Asset->GetPathName());
            if (Task.bSave)
            {
                // Saves to the file that the long package name maps to, with the asset package
                // extension and default save arguments.
                UPackage::SavePackage(Package, Asset,
                                      FPackageName::LongPackageNameToFilename(Package->GetName(),
                                                                              FPackageName::GetAssetPackageExtension())
                                          .c_str(),
                                      FSavePackageArgs());
            }
        }
    };
}

IMPLEMENT_MODULE(FAssetToolsModule, AssetTools);

IAssetTools& FAssetToolsModule::Get()
{
    // A function-local static: one instance per process, built on the first call.
    static FAssetTools Tools;
    return Tools;
}
