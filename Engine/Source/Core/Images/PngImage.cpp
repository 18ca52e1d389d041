#include "Core/Images/PngImage.h"

#include "Core/Images/ImageRowResizer.h"

#include <png.h>

#include <cstring>

namespace
{
    struct FMemoryReader
    {
        const TArray<uint8>& Bytes;
        size_t At = 0;
    };

    void ReadFromMemory(png_structp Png, png_bytep Out, size_t Length)
    {
        FMemoryReader& Reader = *static_cast<FMemoryReader*>(png_get_io_ptr(Png));
        if (Length > Reader.Bytes.size() - Reader.At)
        {
            png_error(Png, "PNG data cut short");
        }
        std::memcpy(Out, Reader.Bytes.data() + Reader.At, Length);
        Reader.At += Length;
    }

    // libpng reports fatal errors through this handler; it jumps back to the decoder, which then
    // gives up on the file; warnings say nothing a picture's reader can act on.
    [[noreturn]] void OnPngError(png_structp Png, png_const_charp)
    {
        png_longjmp(Png, 1);
    }

    void IgnorePngWarning(png_structp, png_const_charp) {}

    struct FPngReader
    {
        png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, IgnorePngWarning);
        png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
        ~FPngReader() { png_destroy_read_struct(&Png, &Info, nullptr); }
    };

    // The header, and then the transformations of libpng's simplified reader for 8-bit BGRA: 16-bit
    // samples are linear light unless the file says otherwise, every picture becomes sRGB with a
    // straight alpha. Plain C frame for the setjmp: nothing with a destructor lives across the jump.
    bool ReadHeader(FPngReader& Reader, FMemoryReader& Source, png_uint_32& Width, png_uint_32& Height, bool& bInterlaced)
    {
        png_structp Png = Reader.Png;
        png_infop Info = Reader.Info;
        if (setjmp(png_jmpbuf(Png)))
        {
            return false;
        }
        png_set_read_fn(Png, &Source, ReadFromMemory);
        png_set_benign_errors(Png, 1);
        // The zlib checksum costs a tenth of the decode and adds little here: every chunk's CRC-32
        // already catches damage to the file's bytes.
        png_set_option(Png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        png_read_info(Png, Info);
        Width = png_get_image_width(Png, Info);
        Height = png_get_image_height(Png, Info);
        bInterlaced = png_get_interlace_type(Png, Info) != PNG_INTERLACE_NONE;
        const png_byte ColorType = png_get_color_type(Png, Info);
        const bool b16Bit = png_get_bit_depth(Png, Info) == 16;
        png_set_expand(Png);
        if ((ColorType & PNG_COLOR_MASK_COLOR) == 0)
        {
            png_set_gray_to_rgb(Png);
        }
        png_set_alpha_mode_fixed(Png, PNG_ALPHA_PNG, b16Bit ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
        if (b16Bit)
        {
            png_set_scale_16(Png);
        }
        if ((ColorType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(Png, Info, PNG_INFO_tRNS))
        {
            png_set_add_alpha(Png, 255, PNG_FILLER_AFTER);
        }
        png_set_alpha_mode_fixed(Png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
        png_set_bgr(Png);
        png_read_update_info(Png, Info);
        return png_get_rowbytes(Png, Info) == size_t(Width) * sizeof(FColor);
    }

    bool ReadRows(FPngReader& Reader, png_uint_32 Height, FColor* Row, FImageRowResizer& Resizer)
    {
        if (setjmp(png_jmpbuf(Reader.Png)))
        {
            return false;
        }
        for (png_uint_32 Y = 0; Y < Height; ++Y)
        {
            png_read_row(Reader.Png, reinterpret_cast<png_bytep>(Row), nullptr);
            Resizer.AddRow(Row);
        }
        return true;
    }
}

namespace PngImage
{
    EResizedDecode DecodeResized(const TArray<uint8>& Compressed, FIntPoint Size, bool bLinearSpace,
                                 bool bForceOpaqueOutput, TArray<FColor>& OutPixels)
    {
        FPngReader Reader;
        if (!Reader.Info || Size.X <= 0 || Size.Y <= 0)
        {
            return EResizedDecode::Failed;
        }
        FMemoryReader Source{Compressed};
        png_uint_32 Width = 0;
        png_uint_32 Height = 0;
        bool bInterlaced = false;
        if (!ReadHeader(Reader, Source, Width, Height, bInterlaced))
        {
            return EResizedDecode::Failed;
        }
        if (bInterlaced)
        {
            return EResizedDecode::Interlaced;
        }
        TArray<FColor> Row(Width);
        FImageRowResizer Resizer(int32(Width), int32(Height), Size.X, Size.Y, bLinearSpace, bForceOpaqueOutput);
        if (!ReadRows(Reader, Height, Row.data(), Resizer))
        {
            return EResizedDecode::Failed;
        }
        OutPixels = std::move(Resizer.Pixels());
        return EResizedDecode::Done;
    }
}
