#pragma once
// The frame and section heading every drop-down menu of the panel shares.
#include "Core/CoreTypes.h"

class SWidget;

namespace KIVEditor
{
    // The menu's width and its "Menu" background around the content.
    TSharedRef<SWidget> MakeMenuFrame(const TSharedRef<SWidget>& Content, float Width);
    // A small bold upper-case section heading.
    TSharedRef<SWidget> MakeMenuHeading(const FString& Text);
}
