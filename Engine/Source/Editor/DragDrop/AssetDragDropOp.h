#pragma once
// Assets dragged out of the Content Browser, in the order they were selected.
#include "Objects/AssetRegistry/AssetData.h"
#include "UI/Input/DragAndDrop.h"

class FAssetDragDropOp : public FDragDropOperation
{
public:
    DRAG_DROP_OPERATOR_TYPE(FAssetDragDropOp, FDragDropOperation)

    static TSharedRef<FAssetDragDropOp> New(const TArray<FAssetData>& InAssets)
    {
        auto Op = MakeShared<FAssetDragDropOp>();
        Op->Assets = InAssets;
        return Op;
    }

    const TArray<FAssetData>& GetAssets() const { return Assets; }

private:
    TArray<FAssetData> Assets;
};
