#pragma once
// Where kiv_asset_import may read a source file from: inside the project folder or the import area of
// the user data folder (<user data>/Imports), after links and ".." are resolved. An agent's tool call
// must not copy arbitrary files of the machine (keys, other projects) into the project.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    // The import area ("<user data>/Imports"); nothing creates it here.
    FString AssetImportAreaDir();
    // False with the refusal (which names both allowed folders) otherwise; every refusal is logged
    // with the source path.
    bool IsAllowedImportSource(const FString& Filename, FString& OutRefusal);
}
