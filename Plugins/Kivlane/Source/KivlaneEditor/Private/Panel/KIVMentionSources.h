#pragma once
// Where mentionable things come from: the project's assets in the asset registry, the actors of the
// editor world, and assets or actors dragged onto the composer.
#include "Panel/KIVMentionTarget.h"

class AActor;
class FDragDropEvent;
struct FAssetData;

namespace KIVEditor
{
    inline constexpr int32 MaxMentionActors = 3000;
    inline constexpr int32 MaxDraggedMentions = 20;

    FKIVMentionTarget MentionTargetFromAsset(const FAssetData& Asset);
    FKIVMentionTarget MentionTargetFromActor(const AActor& Actor);

    // Every asset under /Game except redirectors, then the editor world's actors (at most 3000
    // looked at), unsorted.
    TArray<FKIVMentionTarget> CollectMentionCatalogue();

    // The /Game assets or the existing actors a drag carries, in its order, at most 20.
    TArray<FKIVMentionTarget> MentionTargetsFromDrag(const FDragDropEvent& DragDropEvent);
}
