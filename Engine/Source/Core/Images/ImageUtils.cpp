#include "Core/Images/ImageUtils.h"

#include "Core/Images/JpegImage.h"
#include "Core/Images/PngImage.h"
#include "Core/Images/WebpImage.h"
#include "Core/Math/Vector2D.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <cstring>

static_assert(sizeof(FColor) == 4, "FColor must be four packed bytes: the PNG codec reads it as BGRA");

bool FImageUtils::PNGCompressImageArray(int32 Width, int32 Height, const TArray<FColor>& Src, TArray<uint8>& Dst)
{
    Dst.clear();
    if (Width <= 0 || Height <= 0 || Src.size() != size_t(Width) * size_t(Height))
    {
        return false;
    }
    png_image Image;
    std::memset(&Image, 0, sizeof(Image));
    Image.version = PNG_IMAGE_VERSION;
    Image.width = png_uint_32(Width);
    Image.height = png_uint_32(Height);
    Image.format = PNG_FORMAT_BGRA;

    png_alloc_size_t Size = 0;
    if (!png_image_write_to_memory(&Image, nullptr, &Size, 0, Src.data(), 0, nullptr) || Size == 0)
    {
        png_image_free(&Image);
        return false;
    }
    Dst.resize(Size);
    if (!png_image_write_to_memory(&Image, Dst.data(), &Size, 0, Src.data(), 0, nullptr))
    {
        png_image_free(&Image);
        Dst.clear();
        return false;
    }
    Dst.resize(Size);
    return true;
}

namespace
{
    bool DecompressPng(const TArray<uint8>& Compressed, TArray<FColor>& OutPixels, int32& OutWidth, int32& OutHeight)
    {
        png_image Image;
        std::memset(&Image, 0, sizeof(Image));
        Image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&Image, Compressed.data(), Compressed.size()))
        {
            png_image_free(&Image);
            return false;
        }
        Image.format = PNG_FORMAT_BGRA;
        TArray<FColor> Pixels(size_t(Image.width) * size_t(Image.height));
        if (!png_image_finish_read(&Image, nullptr, Pixels.data(), 0, nullptr))
        {
            png_image_free(&Image);
            return false;
        }
        OutWidth = int32(Image.width);
        OutHeight = int32(Image.height);
        OutPixels = std::move(Pixels);
        return true;
    }

    // The picture's size from its header, whatever its format.
    bool ReadImageSize(const TArray<uint8>& Compressed, int32& OutWidth, int32& OutHeight)
    {
        if (JpegImage::IsJpeg(Compressed))
        {
            return JpegImage::ReadSize(Compressed, OutWidth, OutHeight);
        }
        if (WebpImage::IsWebp(Compressed))
        {
            return WebpImage::ReadSize(Compressed, OutWidth, OutHeight);
        }
        png_image Image;
        std::memset(&Image, 0, sizeof(Image));
        Image.version = PNG_IMAGE_VERSION;
        const bool bRead = png_image_begin_read_from_memory(&Image, Compressed.data(), Compressed.size());
        OutWidth = int32(Image.width);
        OutHeight = int32(Image.height);
        png_image_free(&Image);
        return bRead;
    }

    // Decoded whole, then resized. The JPEG decoder's block averages are stored values, so it shrinks
    // only for a resize that averages those, and to no less than twice the size asked: its smallest
    // scales place the colour (stored at half resolution) up to half a block off, which shows on a
    // steep gradient; the resize then averages that away.
    bool DecodeWholeThenResize(const TArray<uint8>& Compressed, FIntPoint Size, bool bLinearSpace, bool bForceOpaqueOutput,
                               TArray<FColor>& OutPixels)
    {
        TArray<FColor> Pixels;
        int32 Width = 0;
        int32 Height = 0;
        const auto Twice = [](int32 Side) { return int32(std::min<int64>(int64(Side) * 2, INT32_MAX)); };
        const bool bDecoded = JpegImage::IsJpeg(Compressed)
                                  ? JpegImage::Decode(Compressed, Pixels, Width, Height,
                                                      bLinearSpace ? FIntPoint() : FIntPoint(Twice(Size.X), Twice(Size.Y)))
                                  : FImageUtils::DecompressImage(Compressed, Pixels, Width, Height);
        if (!bDecoded)
        {
            return false;
        }
        FImageUtils::ImageResize(Width, Height, Pixels, Size.X, Size.Y, OutPixels, bLinearSpace, bForceOpaqueOutput);
        return true;
    }
}

bool FImageUtils::DecompressImage(const TArray<uint8>& Compressed, TArray<FColor>& OutPixels, int32& OutWidth,
                                  int32& OutHeight)
{
    OutPixels.clear();
    OutWidth = 0;
    OutHeight = 0;
    // A damaged or crafted header can claim a million pixels a side: the pixels are never allocated
    // for it, as that allocation alone would end the editor.
    int32 Width = 0;
    int32 Height = 0;
    if (Compressed.empty() || !ReadImageSize(Compressed, Width, Height) || Width > MaxDecodedSide ||
        Height > MaxDecodedSide)
    {
        return false;
    }
    if (JpegImage::IsJpeg(Compressed))
    {
        return JpegImage::Decode(Compressed, OutPixels, OutWidth, OutHeight);
    }
    if (WebpImage::IsWebp(Compressed))
    {
        return WebpImage::Decode(Compressed, OutPixels, OutWidth, OutHeight);
    }
    return DecompressPng(Compressed, OutPixels, OutWidth, OutHeight);
}

bool FImageUtils::DecompressImageResized(const TArray<uint8>& Compressed, const TFunction<FIntPoint(int32, int32)>& SizeFor,
                                         bool bLinearSpace, bool bForceOpaqueOutput, TArray<FColor>& OutPixels,
                                         int32& OutWidth, int32& OutHeight)
{
    OutPixels.clear();
    OutWidth = 0;
    OutHeight = 0;
    int32 Width = 0;
    int32 Height = 0;
    if (Compressed.empty() || !ReadImageSize(Compressed, Width, Height))
    {
        return false;
    }
    const FIntPoint Size = SizeFor(Width, Height);
    if (Size.X <= 0 || Size.Y <= 0)
    {
        return false;
    }
    if (Size == FIntPoint(Width, Height))
    {
        return DecompressImage(Compressed, OutPixels, OutWidth, OutHeight);
    }
    // A PNG shrinks row by row while it decodes; an interlaced one, a JPEG or a WebP decodes whole first.
    bool bShrunkWhileDecoding = false;
    if (!JpegImage::IsJpeg(Compressed) && !WebpImage::IsWebp(Compressed))
    {
        const PngImage::EResizedDecode Result =
            PngImage::DecodeResized(Compressed, Size, bLinearSpace, bForceOpaqueOutput, OutPixels);
        if (Result == PngImage::EResizedDecode::Failed)
        {
            return false;
        }
        bShrunkWhileDecoding = Result == PngImage::EResizedDecode::Done;
    }
    if (!bShrunkWhileDecoding && !DecodeWholeThenResize(Compressed, Size, bLinearSpace, bForceOpaqueOutput, OutPixels))
    {
        return false;
    }
    OutWidth = Size.X;
    OutHeight = Size.Y;
    return true;
}
