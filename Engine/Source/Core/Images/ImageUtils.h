#pragma once
// Image encoding for screenshots and picture brushes (libpng), decoding of PNG and JPEG files
// (libpng, libjpeg-turbo), and resizing.
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"

class FImageUtils
{
public:
    // BGRA 8-bit pixels, row by row from the top, to a PNG file image. False when the size does not
    // match the pixel count or the encoder fails; Dst is then empty.
    static bool PNGCompressImageArray(int32 Width, int32 Height, const TArray<FColor>& Src, TArray<uint8>& Dst);

    // A PNG or JPEG file image to BGRA 8-bit pixels. False (outputs emptied) for anything that is not
    // a readable PNG or JPEG.
    static bool DecompressImage(const TArray<uint8>& Compressed, TArray<FColor>& OutPixels, int32& OutWidth,
                                int32& OutHeight);

    // Src resized to DstWidth x DstHeight: each destination pixel averages the source pixels it
    // covers (bLinearSpace: averaged as linear light, else as stored sRGB values); bForceOpaqueOutput
    // sets every alpha to 255. DstData is emptied when a size is not positive or Src does not match.
    static void ImageResize(int32 SrcWidth, int32 SrcHeight, const TArray<FColor>& SrcData, int32 DstWidth,
                            int32 DstHeight, TArray<FColor>& DstData, bool bLinearSpace, bool bForceOpaqueOutput);
};
