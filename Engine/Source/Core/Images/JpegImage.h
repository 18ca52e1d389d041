#pragma once
// JPEG decoding (libjpeg-turbo) behind FImageUtils::DecompressImage.
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"

namespace JpegImage
{
    bool IsJpeg(const TArray<uint8>& Compressed);
    // BGRA 8-bit pixels, opaque; false (outputs untouched) for a damaged or unsupported file.
    bool Decode(const TArray<uint8>& Compressed, TArray<FColor>& OutPixels, int32& OutWidth, int32& OutHeight);
}
