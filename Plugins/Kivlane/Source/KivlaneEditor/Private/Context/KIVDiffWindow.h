#pragma once
// A plain window showing a line diff with coloured lines; not modal, returns at once.
#include "Core/CoreTypes.h"

class SWindow;

namespace KIVEditor
{
    // Nothing (null) without a Slate application.
    TSharedPtr<SWindow> ShowDiffWindow(const FString& Title, const FString& DiffText);
}
