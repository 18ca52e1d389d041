#pragma once
// The one copy-to-clipboard button of the conversation view (answers, code blocks, scripts).
#include "Core/CoreTypes.h"

class SButton;

namespace KIVEditor
{
    // Copies its own copy of TextToCopy, taken now: a later change of the source does not reach it.
    TSharedRef<SButton> MakeCopyButton(const FString& TextToCopy, const FString& ToolTip);
}
