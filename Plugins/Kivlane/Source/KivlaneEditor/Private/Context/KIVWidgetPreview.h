#pragma once
// Previews of Widget Blueprints for the change report: the widget drawn off screen at a screen size
// with the project's UI scale, written as a PNG, and its layout checked as drawn. Game thread only.
#include "Core/CoreTypes.h"

class UBlueprint;

namespace KIVEditor
{
    // Compiles the Widget Blueprint when it needs it, draws a widget of its class at Width x Height into
    // PngPath (folders made as needed) and appends the layout problems of its tree to Problems. False,
    // with nothing written or appended, when this editor does not draw, Blueprint is not a Widget
    // Blueprint of a user widget, there is no editor world, or the picture cannot be written.
    bool RenderWidgetPreview(UBlueprint* Blueprint, int32 Width, int32 Height, const FString& PngPath,
                             TArray<FString>& Problems);
}
