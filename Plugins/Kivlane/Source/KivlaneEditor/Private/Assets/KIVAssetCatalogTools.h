#pragma once
// The asset tools that start from a catalogue type rather than an existing asset: the catalogue
// listing with profile state and factories, creation with a factory or from a template, and the
// import of one file into a new folder.
#include "Bridge/KIVToolResult.h"

class UClass;

namespace KIVEditor
{
    // Factory classes whose default object makes AssetClass or an ancestor of it (with bCreationOnly,
    // only those that can make a new asset without a file): exact matches first, each group by class
    // path without regard to case.
    TArray<UClass*> ListFactoriesForClass(const UClass* AssetClass, bool bCreationOnly);

    FKIVToolResult ExecuteAssetCatalogTool(const TSharedPtr<FJsonObject>& Arguments);
    FKIVToolResult ExecuteAssetCreateTool(const TSharedPtr<FJsonObject>& Arguments);
    FKIVToolResult ExecuteAssetImportTool(const TSharedPtr<FJsonObject>& Arguments);
}
