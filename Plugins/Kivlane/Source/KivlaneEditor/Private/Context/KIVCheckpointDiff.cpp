// The "view diff" of a checkpoint change: the line diff window for text files; for assets, the asset's
// editor (this editor has no asset diff to compare two revisions of an asset).
#include "Bridge/KIVPaths.h"
#include "Context/KIVCheckpointChange.h"
#include "Context/KIVDiffWindow.h"
#include "Context/KIVLineDiff.h"
#include "Core/Files/FileHelper.h"
#include "Core/Text/Str.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Subsystems/AssetEditorSubsystem.h"
#include "Objects/AssetRegistry/AssetData.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Runner/KIVRunnerTexts.h"

namespace
{
    constexpr int32 DiffLineCap = 4000;
    constexpr FKIVUiText BeforeTheAI = {"before the AI", "prima dell'AI"};
    constexpr FKIVUiText Now = {"now", "adesso"};

    FString ReadText(const FString& Path)
    {
        FString Text;
        FFileHelper::LoadFileToString(Text, Path);
        return Text;
    }
}

namespace KIVEditor
{
    // The first asset of the package that loads; null when none does.
    UObject* LoadPackageAsset(const FString& PackageName)
    {
        TArray<FAssetData> Assets;
        IAssetRegistry::Get().GetAssetsByPackageName(FName(PackageName), Assets);
        for (const FAssetData& Asset : Assets)
        {
            if (UObject* Object = Asset.GetAsset())
            {
                return Object;
            }
        }
        return nullptr;
    }
}

void FKIVCheckpointChange::OpenDiff() const
{
    if (KIVEditor::IsContentAssetPath(Path) && !PackageName.empty())
    {
        UObject* Current = Kind == EKIVCheckpointChangeKind::Deleted ? nullptr : KIVEditor::LoadPackageAsset(PackageName);
        UAssetEditorSubsystem* Editors = GEditor ? GEditor->GetEditorSubsystem<UAssetEditorSubsystem>() : nullptr;
        if (Current && Editors)
        {
            Editors->OpenEditorForAsset(Current);
        }
        return;
    }
    const FString Earlier = Kind == EKIVCheckpointChangeKind::Added ? FString() : ReadText(RunDir + "/checkpoint/" + Path);
    const FString Later =
        Kind == EKIVCheckpointChangeKind::Deleted ? FString() : ReadText(KIVEditor::ProjectDirFull() + "/" + Path);
    const FString Header = Str::Printf("--- %s\n+++ %s\n", BeforeTheAI.Get().c_str(), Now.Get().c_str());
    KIVEditor::ShowDiffWindow("Kivlane - " + Path, Header + KIVEditor::BuildLineDiff(Earlier, Later, DiffLineCap));
}
