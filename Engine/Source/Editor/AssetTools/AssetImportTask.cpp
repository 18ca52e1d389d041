/*
 * Registers the import task's fields with reflection and resolves its recorded path names back to
 * objects in memory.
 */
#include "Editor/AssetTools/AssetImportTask.h"

#include "Editor/AssetTools/Factory.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/UObject/ObjectGlobals.h"

IMPLEMENT_UCLASS(UAssetImportTask, "/Script/UnrealEd", CLASS_None, [](TClassBuilder<UAssetImportTask>& B) {
    B.Property("Filename", &UAssetImportTask::Filename);
    B.Property("DestinationPath", &UAssetImportTask::DestinationPath);
    B.Property("DestinationName", &UAssetImportTask::DestinationName);
    B.Property("bReplaceExisting", &UAssetImportTask::bReplaceExisting);
    B.Property("bReplaceExistingSettings", &UAssetImportTask::bReplaceExistingSettings);
    B.Property("bAutomated", &UAssetImportTask::bAutomated);
    B.Property("bSave", &UAssetImportTask::bSave);
    B.Property("bAsync", &UAssetImportTask::bAsync);
    B.Property("Factory", &UAssetImportTask::Factory);
    B.Property("ImportedObjectPaths", &UAssetImportTask::ImportedObjectPaths);
})

TArray<UObject*> UAssetImportTask::GetObjects() const
{
    TArray<UObject*> Objects;
    for (const FString& Path : ImportedObjectPaths)
    {
        // Looks up by full path with no outer. Paths whose objects are gone are dropped, so the
        // result can be shorter than ImportedObjectPaths but keeps its order.
        if (UObject* Object = StaticFindObject(UObject::StaticClass(), nullptr, Path))
        {
            Objects.push_back(Object);
        }
    }
    return Objects;
}
