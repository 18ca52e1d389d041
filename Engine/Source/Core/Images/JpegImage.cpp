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

    // Plain C frame for the setjmp: nothing with a destructor lives across the jump.
    bool DecodeInto(const TArray<uint8>& Compressed, jpeg_decompress_struct& Info, FJpegError& Error, TArray<FColor>& Pixels)
    {
        if (setjmp(Error.Jump))
        {
            return false;
        }
        jpeg_mem_src(&Info, Compressed.data(), static_cast<unsigned long>(Compressed.size()));
        if (jpeg_read_header(&Info, TRUE) != JPEG_HEADER_OK)
        {
            return false;
        }
        Info.out_color_space = JCS_EXT_BGRA;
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

    bool Decode(const TArray<uint8>& Compressed, TArray<FColor>& OutPixels, int32& OutWidth, int32& OutHeight)
    {
        jpeg_decompress_struct Info{};
        FJpegError Error{};
        Info.err = jpeg_std_error(&Error.Manager);
        Error.Manager.error_exit = OnJpegError;
        Error.Manager.output_message = IgnoreJpegMessage;
        jpeg_create_decompress(&Info);
        TArray<FColor> Pixels;
        const bool bOk = DecodeInto(Compressed, Info, Error, Pixels);
        const int32 Width = int32(Info.output_width);
        const int32 Height = int32(Info.output_height);
        jpeg_destroy_decompress(&Info);
        if (!bOk || Width <= 0 || Height <= 0)
        {
            return false;
        }
        OutPixels = std::move(Pixels);
        OutWidth = Width;
        OutHeight = Height;
        return true;
    }
}
