#pragma once
// JPEG decoding (libjpeg-turbo) behind FImageUtils::DecompressImage.
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector2D.h"

namespace JpegImage
{
    bool IsJpeg(const TArray<uint8>& Compressed);
    // The picture's size from its header; false for a damaged or unsupported file.
    bool ReadSize(const TArray<uint8>& Compressed, int32& OutWidth, int32& OutHeight);
    // BGRA 8-bit pixels, opaque; false (outputs untouched) for a damaged or unsupported file. With
    // AtLeast (both sides positive), the decoder's own scaling (averages of 8x8 blocks and their halves) shrinks the picture by
    // the largest of 1/2, 1/4 and 1/8 that keeps it at least that size: far less work for a thumbnail.
    bool Decode(const TArray<uint8>& Compressed, TArray<FColor>& OutPixels, int32& OutWidth, int32& OutHeight,
                FIntPoint AtLeast = {});
}
