#pragma once
// Actors dragged out of the outliner or the viewport. The operation holds them weakly: an actor
// deleted during the drag reads as null.
#include "Editor/World/Actor.h"
#include "Objects/UObject/WeakObjectPtr.h"
#include "UI/Input/DragAndDrop.h"


class FActorDragDropOp : public FDragDropOperation
{
public:
    DRAG_DROP_OPERATOR_TYPE(FActorDragDropOp, FDragDropOperation)

    static TSharedRef<FActorDragDropOp> New(const TArray<AActor*>& InActors)
    {
        auto Op = MakeShared<FActorDragDropOp>();
        for (AActor* Actor : InActors)
        {
            Op->Actors.push_back(TWeakObjectPtr<AActor>(Actor));
        }
        return Op;
    }

    TArray<TWeakObjectPtr<AActor>> Actors;
};
