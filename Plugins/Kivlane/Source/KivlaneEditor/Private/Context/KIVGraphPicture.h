#pragma once
// Pictures of changed graphs for the change report: the graph drawn off screen by the editor's graph
// panel, framed on the changed nodes (drawn selected), written as a 1280 by 720 PNG. Game thread only.
#include "Core/CoreTypes.h"
#include "Core/Math/Vector2D.h"

class UEdGraph;
struct FGuid;

// What a graph picture shows: the graph position at the picture's top-left corner and the zoom.
struct FKIVGraphPictureView
{
    FVector2D ViewOffset;
    float Zoom = 1.f;
};

namespace KIVEditor
{
    // The view that centres the box around the framed nodes (every node when Focus is empty, else the
    // nodes whose GUID it holds), zoomed to fit with a margin. False when no node is framed.
    bool FrameGraphPicture(const UEdGraph& Graph, const TArray<FGuid>& Focus, FKIVGraphPictureView& OutView);

    // Draws the graph framed as above and writes it to PngPath (folders made as needed). False, and no
    // file, when this editor does not draw (no UI, -nullrhi, commandlet, dedicated server), when no node
    // is framed, or when the picture cannot be written.
    bool RenderGraphPicture(UEdGraph* Graph, const TArray<FGuid>& Focus, const FString& PngPath);
}
