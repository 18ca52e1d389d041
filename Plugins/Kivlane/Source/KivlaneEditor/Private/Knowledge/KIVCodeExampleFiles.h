#pragma once
// The ordered C++ source files a code-examples search reads: the project's own sources first, then the
// installed engine's (listed once per editor process and kept in a cache file across processes),
// filtered by scope and a path fragment. Safe on any thread.
#include "Core/CoreTypes.h"

#include <utility>

struct FKIVCodeExampleFile
{
    // Absolute path on disk.
    FString Path;
    // "project", "engine", "engine-plugin", or a test root's label.
    FString Origin;
    // Display path: "Project/Source/Game/Spawner.cpp".
    FString File;
};

namespace KIVEditor
{
    // Scope is "all", "project", "engine" or "plugins" (already checked).
    TArray<FKIVCodeExampleFile> CollectCodeExampleFiles(const FString& Scope, const FString& PathFilter);
    const TArray<FKIVCodeExampleFile>& GetEngineSourceFiles();
    // Appends the folder's source files, then its subfolders' (each level sorted, ignoring case).
    void ScanSourceFolder(const FString& Folder, const FString& Origin, const FString& BaseFolder,
                          const FString& Prefix, TArray<FKIVCodeExampleFile>& Out);
    bool IsSkippedSourceFolder(const FString& FolderName);
    // (label, absolute folder) pairs that replace every real root; empty restores them.
    void SetCodeExampleRootsForTest(const TArray<std::pair<FString, FString>>& Roots);
}
