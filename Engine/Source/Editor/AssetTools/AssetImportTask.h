#pragma once
// One file to import with the asset tools: where it goes, with which factory (null: the first import
// factory that takes the file's extension), and afterwards the objects it produced.
#include "Objects/UObject/Class.h"

class UFactory;

class UAssetImportTask : public UObject
{
    DECLARE_UCLASS(UAssetImportTask, UObject)
public:
    FString Filename;
    // Long package path of the folder ("/Game/Textures").
    FString DestinationPath;
    // Empty: the file's base name.
    FString DestinationName;
    bool bReplaceExisting = false;
    bool bReplaceExistingSettings = false;
    bool bAutomated = false;
    bool bSave = false;
    bool bAsync = false;
    UFactory* Factory = nullptr;
    TArray<FString> ImportedObjectPaths;

    // The produced objects still in memory, in import order.
    TArray<UObject*> GetObjects() const;
};
