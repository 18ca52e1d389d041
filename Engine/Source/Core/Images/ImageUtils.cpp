#include "Core/Images/ImageUtils.h"

#include "Core/Images/JpegImage.h"

#include <png.h>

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

bool FImageUtils::DecompressImage(const TArray<uint8>& Compressed, TArray<FColor>& OutPixels, int32& OutWidth,
                                  int32& OutHeight)
{
    OutPixels.clear();
    OutWidth = 0;
    OutHeight = 0;
    if (Compressed.empty())
    {
        return false;
    }
    if (JpegImage::IsJpeg(Compressed))
    {
        return JpegImage::Decode(Compressed, OutPixels, OutWidth, OutHeight);
    }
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
