#include "Core/Images/JpegImage.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace
{
    // libjpeg reports fatal errors through this handler; it jumps back to the decoder, which then
    // gives up on the file instead of ending the process.
    struct FJpegError
    {
        jpeg_error_mgr Manager;
        std::jmp_buf Jump;
    };

    [[noreturn]] void OnJpegError(j_common_ptr Info)
    {
        std::longjmp(reinterpret_cast<FJpegError*>(Info->err)->Jump, 1);
    }

    void IgnoreJpegMessage(j_common_ptr) {}

    struct FJpegDecoder
    {
        jpeg_decompress_struct Info{};
        FJpegError Error{};

        FJpegDecoder()
        {
            Info.err = jpeg_std_error(&Error.Manager);
            Error.Manager.error_exit = OnJpegError;
            Error.Manager.output_message = IgnoreJpegMessage;
            jpeg_create_decompress(&Info);
        }
        ~FJpegDecoder() { jpeg_destroy_decompress(&Info); }
    };

    // Plain C frame for the setjmp: nothing with a destructor lives across the jump.
    bool ReadHeader(const TArray<uint8>& Compressed, FJpegDecoder& Decoder)
    {
        if (setjmp(Decoder.Error.Jump))
        {
            return false;
        }
        jpeg_mem_src(&Decoder.Info, Compressed.data(), static_cast<unsigned long>(Compressed.size()));
        return jpeg_read_header(&Decoder.Info, TRUE) == JPEG_HEADER_OK;
    }

    // The smallest output of 1/8, 1/4, 1/2 or the whole that still covers AtLeast.
    void ChooseScale(jpeg_decompress_struct& Info, FIntPoint AtLeast)
    {
        if (AtLeast.X <= 0 || AtLeast.Y <= 0)
        {
            return;
        }
        for (const unsigned int Denominator : {8u, 4u, 2u, 1u})
        {
            Info.scale_num = 1;
            Info.scale_denom = Denominator;
            jpeg_calc_output_dimensions(&Info);
            if (Info.output_width >= JDIMENSION(AtLeast.X) && Info.output_height >= JDIMENSION(AtLeast.Y))
            {
                return;
            }
        }
    }

    bool DecodeInto(FJpegDecoder& Decoder, FIntPoint AtLeast, TArray<FColor>& Pixels)
    {
        jpeg_decompress_struct& Info = Decoder.Info;
        if (setjmp(Decoder.Error.Jump))
        {
            return false;
        }
        Info.out_color_space = JCS_EXT_BGRA;
        ChooseScale(Info, AtLeast);
        jpeg_start_decompress(&Info);
        Pixels.resize(size_t(Info.output_width) * size_t(Info.output_height));
        while (Info.output_scanline < Info.output_height)
        {
            JSAMPROW Row = reinterpret_cast<JSAMPROW>(Pixels.data() + size_t(Info.output_scanline) * Info.output_width);
            jpeg_read_scanlines(&Info, &Row, 1);
        }
        jpeg_finish_decompress(&Info);
        return true;
    }
}

namespace JpegImage
{
    bool IsJpeg(const TArray<uint8>& Compressed)
    {
        return Compressed.size() >= 3 && Compressed[0] == 0xFF && Compressed[1] == 0xD8 && Compressed[2] == 0xFF;
    }

    bool ReadSize(const TArray<uint8>& Compressed, int32& OutWidth, int32& OutHeight)
    {
        FJpegDecoder Decoder;
        if (!ReadHeader(Compressed, Decoder) || Decoder.Info.image_width == 0 || Decoder.Info.image_height == 0)
        {
            return false;
        }
        OutWidth = int32(Decoder.Info.image_width);
        OutHeight = int32(Decoder.Info.image_height);
        return true;
    }

    bool Decode(const TArray<uint8>& Compressed, TArray<FColor>& OutPixels, int32& OutWidth, int32& OutHeight,
                FIntPoint AtLeast)
    {
        FJpegDecoder Decoder;
        TArray<FColor> Pixels;
        if (!ReadHeader(Compressed, Decoder) || !DecodeInto(Decoder, AtLeast, Pixels))
        {
            return false;
        }
        const int32 Width = int32(Decoder.Info.output_width);
        const int32 Height = int32(Decoder.Info.output_height);
        if (Width <= 0 || Height <= 0)
        {
            return false;
        }
        OutPixels = std::move(Pixels);
        OutWidth = Width;
        OutHeight = Height;
        return true;
    }
}
