/*
 * Builds the list of things a request can mention. It takes every asset the registry lists under
 * /Game, except redirectors, and then the actors of the editor world, turning each into the same
 * target record. The catalogue is rebuilt on each call and left unsorted for the caller.
 * Drag-and-drop events are converted the same way: asset drags first, then actor drags, sharing
 * one item limit.
 */
#include "Panel/KIVMentionSources.h"

#include "Core/Misc/GlobalFlags.h"
#include "Core/Text/Str.h"
#include "Editor/DragDrop/ActorDragDropOp.h"
#include "Editor/DragDrop/AssetDragDropOp.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/World/Actor.h"
#include "Editor/World/World.h"
#include "Objects/AssetRegistry/AssetData.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/UObject/Class.h"

namespace
{
    // Asset entries of this class are excluded, so the catalogue lists no redirectors.
    const FTopLevelAssetPath RedirectorClass(FName("/Script/CoreUObject"), FName("ObjectRedirector"));

    void AddActors(TArray<FKIVMentionTarget>& Catalogue)
    {
        // A world is requested only when running as the editor with an editor engine instance
        // present.
        const UWorld* World = (GIsEditor && GEditor) ? GEditor->GetEditorWorldContext().World() : nullptr;
        int32 Looked = 0;
        // Looked counts every actor visited, including the skipped template and pending-kill ones,
        // so the limit bounds the work done rather than the number of entries added.
        for (TActorIterator<AActor> It(World); It && Looked < KIVEditor::MaxMentionActors; ++It, ++Looked)
        {
            const AActor* Actor = *It;
            if (!Actor)
            {
                break;
            }
            if (!Actor->IsTemplate() && !Actor->IsPendingKillPending())
            {
                Catalogue.push_back(KIVEditor::MentionTargetFromActor(*Actor));
            }
        }
    }
}

namespace KIVEditor
{
    FKIVMentionTarget MentionTargetFromAsset(const FAssetData& Asset)
    {
        return {Asset.AssetName.ToString(), Asset.GetObjectPathString(), Asset.AssetClassPath.GetAssetName().ToString(), false};
    }

    FKIVMentionTarget MentionTargetFromActor(const AActor& Actor)
    {
        return {Actor.GetActorLabel(), Actor.GetPathName(), Actor.GetClass()->GetName(), true};
    }

    TArray<FKIVMentionTarget> CollectMentionCatalogue()
    {
        TArray<FAssetData> Assets;
        // The true argument searches the sub-folders of /Game as well.
        IAssetRegistry::Get().GetAssetsByPath(FName("/Game"), Assets, true, false);
        TArray<FKIVMentionTarget> Catalogue;
        Catalogue.reserve(Assets.size());
        for (const FAssetData& Asset : Assets)
        {
            if (Asset.AssetClassPath != RedirectorClass)
            {
                Catalogue.push_back(MentionTargetFromAsset(Asset));
            }
        }
        AddActors(Catalogue);
        return Catalogue;
    }

    TArray<FKIVMentionTarget> MentionTargetsFromDrag(const FDragDropEvent& DragDropEvent)
    {
        TArray<FKIVMentionTarget> Targets;
        if (const TSharedPtr<FAssetDragDropOp> Op = DragDropEvent.GetOperationAs<FAssetDragDropOp>())
        {
            for (const FAssetData& Asset : Op->GetAssets())
            {
                // Assets and actors share the limit of 20, so a drag carrying 20 assets leaves no
                // room for actors. Only packages under "/Game/" are taken.
                if (int32(Targets.size()) < MaxDraggedMentions && Str::StartsWith(Asset.PackageName.ToString(), "/Game/"))
                {
                    Targets.push_back(MentionTargetFromAsset(Asset));
                }
            }
        }
        if (const TSharedPtr<FActorDragDropOp> Op = DragDropEvent.GetOperationAs<FActorDragDropOp>())
        {
            for (const TWeakObjectPtr<AActor>& Actor : Op->Actors)
            {
                // The weak pointer's IsValid check skips actors that no longer exist.
                if (int32(Targets.size()) < MaxDraggedMentions && Actor.IsValid())
                {
                    Targets.push_back(MentionTargetFromActor(*Actor));
                }
            }
        }
        return Targets;
    }
}
