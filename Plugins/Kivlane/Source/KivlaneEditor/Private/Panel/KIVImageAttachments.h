#pragma once
// The rules of the composer's image attachments, apart from any widget.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    inline constexpr int32 MaxImageAttachments = 5;

    // ".png", ".jpg" or ".webp" for a PNG, JPEG or WebP file of 1 to 10,485,760 bytes (by content,
    // whatever its name); empty for anything else.
    FString AttachableImageExtension(const FString& Path);
}
