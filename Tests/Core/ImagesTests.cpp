// Image decoding and resizing, and the MD5 names.
#include "Core/Crypto/Md5.h"
#include "Core/Images/ImageUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>

#include <jpeglib.h>

namespace
{
    // A JPEG of one colour, written with libjpeg-turbo itself.
    TArray<uint8> EncodeJpeg(int32 Width, int32 Height, uint8 R, uint8 G, uint8 B)
    {
        jpeg_compress_struct Info{};
        jpeg_error_mgr Error{};
        Info.err = jpeg_std_error(&Error);
        jpeg_create_compress(&Info);
        unsigned char* Buffer = nullptr;
        unsigned long Size = 0;
        jpeg_mem_dest(&Info, &Buffer, &Size);
        Info.image_width = JDIMENSION(Width);
        Info.image_height = JDIMENSION(Height);
        Info.input_components = 3;
        Info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&Info);
        jpeg_set_quality(&Info, 95, TRUE);
        jpeg_start_compress(&Info, TRUE);
        TArray<uint8> Row(size_t(Width) * 3);
        for (int32 X = 0; X < Width; ++X)
        {
            Row[size_t(X) * 3] = R;
            Row[size_t(X) * 3 + 1] = G;
            Row[size_t(X) * 3 + 2] = B;
        }
        while (Info.next_scanline < Info.image_height)
        {
            JSAMPROW Line = Row.data();
            jpeg_write_scanlines(&Info, &Line, 1);
        }
        jpeg_finish_compress(&Info);
        TArray<uint8> Bytes(Buffer, Buffer + Size);
        jpeg_destroy_compress(&Info);
        std::free(Buffer);
        return Bytes;
    }
}

TEST(CoreImages, JpegDecodesToOpaqueBgraAndADamagedOneIsRefused)
{
    const TArray<uint8> Jpeg = EncodeJpeg(16, 8, 200, 40, 10);
    TArray<FColor> Pixels;
    int32 Width = 0;
    int32 Height = 0;
    ASSERT_TRUE(FImageUtils::DecompressImage(Jpeg, Pixels, Width, Height));
    EXPECT_EQ(Width, 16);
    EXPECT_EQ(Height, 8);
    ASSERT_EQ(Pixels.size(), 128u);
    EXPECT_NEAR(Pixels[0].R, 200, 6);
    EXPECT_NEAR(Pixels[0].G, 40, 6);
    EXPECT_NEAR(Pixels[0].B, 10, 6);
    EXPECT_EQ(Pixels[0].A, 255);

    const TArray<uint8> Cut(Jpeg.begin(), Jpeg.begin() + 40);
    EXPECT_FALSE(FImageUtils::DecompressImage(Cut, Pixels, Width, Height));
    EXPECT_TRUE(Pixels.empty());
    EXPECT_EQ(Width, 0);
}

TEST(CoreImages, ResizeAveragesTheCoveredPixels)
{
    const FColor Black(0, 0, 0, 0);
    const FColor White(255, 255, 255, 255);
    const TArray<FColor> Stripes = {Black, White, Black, White, Black, White, Black, White};
    TArray<FColor> Out;
    FImageUtils::ImageResize(4, 2, Stripes, 2, 1, Out, false, false);
    ASSERT_EQ(Out.size(), 2u);
    EXPECT_EQ(Out[0], FColor(128, 128, 128, 128)) << "stored values averaged";
    FImageUtils::ImageResize(4, 2, Stripes, 2, 1, Out, true, true);
    EXPECT_EQ(Out[0], FColor(188, 188, 188, 255)) << "linear light averaged, alpha forced opaque";

    FImageUtils::ImageResize(3, 1, {White, White, White}, 1, 1, Out, false, true);
    EXPECT_EQ(Out, TArray<FColor>{White});
    FImageUtils::ImageResize(2, 2, Stripes, 1, 1, Out, false, false);
    EXPECT_TRUE(Out.empty()) << "pixels that do not match the size";
    FImageUtils::ImageResize(4, 2, Stripes, 0, 1, Out, false, false);
    EXPECT_TRUE(Out.empty());
}

TEST(CoreImages, Md5OfTextIsLowerCaseHex)
{
    EXPECT_EQ(FMD5::HashAnsiString(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(FMD5::HashAnsiString("abc"), "900150983cd24fb0d6963f7d28e17f72");
}
