#pragma once
// The files agent tasks added, changed or deleted since their checkpoints and that still differ, one
// record each, with the operations of the changes list: may it be put back, put it back, show it,
// compare it. Everything runs on the game thread.
#include "Core/CoreTypes.h"

#include <string_view>

class UObject;

enum class EKIVCheckpointChangeKind : uint8
{
    Changed = 0,
    Added = 1,
    Deleted = 2,
};

struct FKIVCheckpointChange
{
    // Relative to the project folder, '/' separators.
    FString Path;
    EKIVCheckpointChangeKind Kind = EKIVCheckpointChangeKind::Changed;
    // The first given run that changed the file: its checkpoint/ holds the state before the AI.
    FString RunDir;
    // Stamp after the last given run that changed the file; empty when that run left it absent.
    FString AfterStamp;
    // Long package name of a Content asset file, else empty.
    FString PackageName;
    // The asset name, else the file name.
    FString Label;
    FString AssetClass;

    // Empty reason when allowed.
    bool CanRevert(FString& OutReason) const;
    // bConfirm asks the user first. Without it a file changed again after the task is not overwritten
    // and a new asset that others still use is not deleted: those need the user's own word.
    bool Revert(bool bConfirm, FString& OutMessage) const;
    // Selects the asset, else shows the file (or its folder) in the file browser.
    void Reveal() const;
    // The line diff window for a text file; the asset's editor for an asset.
    void OpenDiff() const;
};

namespace KIVEditor
{
    // Run folders oldest first; runs without both inventories are skipped.
    TArray<FKIVCheckpointChange> CollectCheckpointChanges(const TArray<FString>& RunDirs);

    // Starts with "Content/" and ends with ".uasset" or ".umap" (any case).
    bool IsContentAssetPath(std::string_view RelativePath);
    // A level, or a World Partition actor or object file.
    bool IsLevelOrExternalActorPath(std::string_view RelativePath);
    // The first asset of the package that loads, or null.
    UObject* LoadPackageAsset(const FString& PackageName);
}
