#pragma once
// Image encoding for screenshots and picture brushes (libpng), decoding of PNG, JPEG and WebP files
// (libpng, libjpeg-turbo, libwebp), and resizing.
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"

struct FIntPoint;

class FImageUtils
{
public:
    // BGRA 8-bit pixels, row by row from the top, to a PNG file image. False when the size does not
    // match the pixel count or the encoder fails; Dst is then empty.
    static bool PNGCompressImageArray(int32 Width, int32 Height, const TArray<FColor>& Src, TArray<uint8>& Dst);

    // The largest side a picture may have to be decoded whole.
    static constexpr int32 MaxDecodedSide = 16384;

    // A PNG, JPEG or WebP file image to BGRA 8-bit pixels. False (outputs emptied) for anything that is
    // not a readable PNG, JPEG or still WebP, or whose header claims a side above MaxDecodedSide.
    static bool DecompressImage(const TArray<uint8>& Compressed, TArray<FColor>& OutPixels, int32& OutWidth,
                                int32& OutHeight);

    // DecompressImage followed, when SizeFor (given the file's width and height) asks for another
    // size, by ImageResize to that size; the same pixels within rounding, but a large PNG is shrunk row
    // by row as it is decoded and a JPEG is decoded already shrunk, so neither is held at full size.
    // False (outputs emptied) as for DecompressImage, or when SizeFor gives a side that is not positive.
    static bool DecompressImageResized(const TArray<uint8>& Compressed, const TFunction<FIntPoint(int32, int32)>& SizeFor,
                                       bool bLinearSpace, bool bForceOpaqueOutput, TArray<FColor>& OutPixels,
                                       int32& OutWidth, int32& OutHeight);

    // Src resized to DstWidth x DstHeight: each destination pixel averages the source pixels it
    // covers (bLinearSpace: averaged as linear light, else as stored sRGB values); bForceOpaqueOutput
    // sets every alpha to 255. DstData is emptied when a size is not positive or Src does not match.
    static void ImageResize(int32 SrcWidth, int32 SrcHeight, const TArray<FColor>& SrcData, int32 DstWidth,
                            int32 DstHeight, TArray<FColor>& DstData, bool bLinearSpace, bool bForceOpaqueOutput);
};
