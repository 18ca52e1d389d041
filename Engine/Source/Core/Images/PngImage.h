#pragma once
// PNG decoding row by row (libpng) behind FImageUtils::DecompressImageResized: each row goes into the
// resize as soon as it is decoded, so a large picture is never held at full size.
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector2D.h"

namespace PngImage
{
    enum class EResizedDecode
    {
        Done,
        // Interlaced: its rows come in seven passes, each over the whole picture, so they cannot be
        // shrunk as they come.
        Interlaced,
        Failed,
    };

    // Decoded to BGRA 8-bit exactly as FImageUtils::DecompressImage decodes it, then resized to Size as
    // FImageUtils::ImageResize does; only the zlib stream's own checksum is not checked. Outputs are
    // touched only when Done.
    EResizedDecode DecodeResized(const TArray<uint8>& Compressed, FIntPoint Size, bool bLinearSpace,
                                 bool bForceOpaqueOutput, TArray<FColor>& OutPixels);
}
