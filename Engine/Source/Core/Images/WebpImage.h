#pragma once
// WebP decoding (libwebp) behind FImageUtils::DecompressImage.
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"

namespace WebpImage
{
    bool IsWebp(const TArray<uint8>& Compressed);
    // The picture's size from its header; false for a damaged or unsupported file.
    bool ReadSize(const TArray<uint8>& Compressed, int32& OutWidth, int32& OutHeight);
    // BGRA 8-bit pixels with straight alpha; false (outputs untouched) for a damaged file or an
    // animation.
    bool Decode(const TArray<uint8>& Compressed, TArray<FColor>& OutPixels, int32& OutWidth, int32& OutHeight);
}
