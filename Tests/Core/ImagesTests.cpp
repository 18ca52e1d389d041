// Image decoding and resizing, and the MD5 names.
#include "Core/Crypto/Md5.h"
#include "Core/Images/ImageUtils.h"

#include "Core/Math/Vector2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>
#include <zlib.h>

namespace
{
    // A JPEG written with libjpeg-turbo itself; Pixel gives each pixel's RGB.
    template <typename FPixel>
    TArray<uint8> EncodeJpeg(int32 Width, int32 Height, FPixel Pixel)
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
        while (Info.next_scanline < Info.image_height)
        {
            for (int32 X = 0; X < Width; ++X)
            {
                const FColor P = Pixel(X, int32(Info.next_scanline));
                Row[size_t(X) * 3] = P.R;
                Row[size_t(X) * 3 + 1] = P.G;
                Row[size_t(X) * 3 + 2] = P.B;
            }
            JSAMPROW Line = Row.data();
            jpeg_write_scanlines(&Info, &Line, 1);
        }
        jpeg_finish_compress(&Info);
        TArray<uint8> Bytes(Buffer, Buffer + Size);
        jpeg_destroy_compress(&Info);
        std::free(Buffer);
        return Bytes;
    }

    TArray<uint8> EncodeJpeg(int32 Width, int32 Height, uint8 R, uint8 G, uint8 B)
    {
        return EncodeJpeg(Width, Height, [&](int32, int32) { return FColor(R, G, B); });
    }

    // A PNG as other programs write them: any colour type and bit depth, a palette, a transparent
    // colour, a gamma, interlacing.
    struct FPngKind
    {
        const char* Name;
        int32 Width;
        int32 Height;
        int ColorType;
        int BitDepth;
        bool bTransparentColour = false;
        double Gamma = 0;
        bool bInterlaced = false;
    };

    void AppendToBytes(png_structp Png, png_bytep Data, size_t Length)
    {
        TArray<uint8>& Out = *static_cast<TArray<uint8>*>(png_get_io_ptr(Png));
        Out.insert(Out.end(), Data, Data + Length);
    }

    // Samples in a pattern that covers the whole range of the bit depth, differing between channels.
    TArray<uint8> EncodePng(const FPngKind& Kind)
    {
        TArray<uint8> Bytes;
        png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop Info = png_create_info_struct(Png);
        png_set_write_fn(Png, &Bytes, AppendToBytes, nullptr);
        png_set_IHDR(Png, Info, png_uint_32(Kind.Width), png_uint_32(Kind.Height), Kind.BitDepth, Kind.ColorType,
                     Kind.bInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        const int32 Levels = 1 << Kind.BitDepth;
        if (Kind.ColorType == PNG_COLOR_TYPE_PALETTE)
        {
            TArray<png_color> Palette(static_cast<size_t>(Levels));
            TArray<png_byte> Alphas(static_cast<size_t>(Levels));
            for (int32 Index = 0; Index < Levels; ++Index)
            {
                Palette[Index] = {png_byte(Index * 255 / (Levels - 1)), png_byte(Index * 97 % 256), png_byte(255 - Index * 255 / (Levels - 1))};
                Alphas[Index] = png_byte(Index * 41 % 256);
            }
            png_set_PLTE(Png, Info, Palette.data(), Levels);
            if (Kind.bTransparentColour)
            {
                png_set_tRNS(Png, Info, Alphas.data(), Levels, nullptr);
            }
        }
        else if (Kind.bTransparentColour)
        {
            png_color_16 Transparent{};
            Transparent.red = Transparent.green = Transparent.blue = Transparent.gray = png_uint_16(Levels / 3);
            png_set_tRNS(Png, Info, nullptr, 0, &Transparent);
        }
        if (Kind.Gamma > 0)
        {
            png_set_gAMA(Png, Info, Kind.Gamma);
        }
        png_write_info(Png, Info);
        const int32 Channels = png_get_channels(Png, Info);
        const size_t RowBytes = png_get_rowbytes(Png, Info);
        TArray<TArray<png_byte>> Rows(size_t(Kind.Height), TArray<png_byte>(RowBytes));
        TArray<png_bytep> RowPointers;
        for (int32 Y = 0; Y < Kind.Height; ++Y)
        {
            for (int32 X = 0; X < Kind.Width; ++X)
            {
                for (int32 C = 0; C < Channels; ++C)
                {
                    const uint32 Value = uint32(X * 7919 + Y * 104729 + C * 15485863 + (X * Y) % 13 * 31) % uint32(Levels);
                    const size_t Sample = size_t(X) * Channels + C;
                    png_byte* Row = Rows[Y].data();
                    if (Kind.BitDepth == 16)
                    {
                        Row[Sample * 2] = png_byte(Value >> 8);
                        Row[Sample * 2 + 1] = png_byte(Value);
                    }
                    else if (Kind.BitDepth == 8)
                    {
                        Row[Sample] = png_byte(Value);
                    }
                    else
                    {
                        const size_t Bit = Sample * Kind.BitDepth;
                        Row[Bit / 8] |= png_byte(Value << (8 - Kind.BitDepth - Bit % 8));
                    }
                }
            }
            RowPointers.push_back(Rows[Y].data());
        }
        png_write_image(Png, RowPointers.data());
        png_write_end(Png, Info);
        png_destroy_write_struct(&Png, &Info);
        return Bytes;
    }

    int32 LargestDifference(const TArray<FColor>& A, const TArray<FColor>& B)
    {
        int32 Largest = 0;
        for (size_t Index = 0; Index < std::min(A.size(), B.size()); ++Index)
        {
            Largest = std::max({Largest, std::abs(A[Index].R - B[Index].R), std::abs(A[Index].G - B[Index].G),
                                std::abs(A[Index].B - B[Index].B), std::abs(A[Index].A - B[Index].A)});
        }
        return Largest;
    }

    // What the resizing decode must match: the whole picture decoded, then resized.
    TArray<FColor> DecodeThenResize(const TArray<uint8>& File, FIntPoint Size, bool bLinearSpace, bool bForceOpaque)
    {
        TArray<FColor> Whole;
        TArray<FColor> Resized;
        int32 Width = 0;
        int32 Height = 0;
        EXPECT_TRUE(FImageUtils::DecompressImage(File, Whole, Width, Height));
        FImageUtils::ImageResize(Width, Height, Whole, Size.X, Size.Y, Resized, bLinearSpace, bForceOpaque);
        return Resized;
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

TEST(CoreImages, PngsOfEveryKindShrinkWhileDecodingToWhatTheWholeDecodeGives)
{
    const struct
    {
        FPngKind Kind;
        FIntPoint Size;
        bool bLinearSpace;
    } Cases[] = {
        {{"RGBA, odd sizes", 37, 23, PNG_COLOR_TYPE_RGBA, 8}, {11, 7}, false},
        {{"RGB, alpha added", 40, 30, PNG_COLOR_TYPE_RGB, 8}, {13, 10}, false},
        {{"RGB with a transparent colour", 40, 30, PNG_COLOR_TYPE_RGB, 8, true}, {9, 9}, false},
        {{"grey", 33, 17, PNG_COLOR_TYPE_GRAY, 8}, {10, 5}, false},
        {{"grey + alpha", 33, 17, PNG_COLOR_TYPE_GRAY_ALPHA, 8}, {10, 5}, false},
        {{"grey, 1 bit", 35, 9, PNG_COLOR_TYPE_GRAY, 1}, {7, 3}, false},
        {{"grey, 16 bits, no gamma (linear)", 31, 19, PNG_COLOR_TYPE_GRAY, 16}, {8, 6}, false},
        {{"RGBA, 16 bits, with gamma", 31, 19, PNG_COLOR_TYPE_RGBA, 16, false, 1 / 2.2}, {8, 6}, false},
        {{"grey + alpha, 16 bits", 31, 19, PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {8, 6}, false},
        {{"RGB, gamma 1.0", 30, 20, PNG_COLOR_TYPE_RGB, 8, false, 1.0}, {7, 5}, false},
        {{"palette, 8 bits, with alpha", 45, 21, PNG_COLOR_TYPE_PALETTE, 8, true}, {15, 7}, false},
        {{"palette, 4 bits", 45, 21, PNG_COLOR_TYPE_PALETTE, 4}, {15, 7}, false},
        {{"interlaced (decoded whole)", 40, 30, PNG_COLOR_TYPE_RGB, 8, false, 0, true}, {13, 10}, false},
        {{"RGBA averaged as linear light", 37, 23, PNG_COLOR_TYPE_RGBA, 8}, {11, 7}, true},
        {{"enlarged", 5, 3, PNG_COLOR_TYPE_RGBA, 8}, {12, 7}, false},
        {{"one row kept whole", 64, 1, PNG_COLOR_TYPE_RGBA, 8}, {16, 1}, false},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Kind.Name);
        const TArray<uint8> File = EncodePng(Case.Kind);
        for (const bool bForceOpaque : {false, true})
        {
            TArray<FColor> Pixels;
            int32 Width = 0;
            int32 Height = 0;
            int32 AskedWidth = 0;
            const auto SizeFor = [&](int32 FileWidth, int32) {
                AskedWidth = FileWidth;
                return Case.Size;
            };
            ASSERT_TRUE(FImageUtils::DecompressImageResized(File, SizeFor, Case.bLinearSpace, bForceOpaque, Pixels, Width, Height));
            EXPECT_EQ(AskedWidth, Case.Kind.Width);
            EXPECT_EQ(FIntPoint(Width, Height), Case.Size);
            const TArray<FColor> Expected = DecodeThenResize(File, Case.Size, Case.bLinearSpace, bForceOpaque);
            ASSERT_EQ(Pixels.size(), Expected.size());
            EXPECT_LE(LargestDifference(Pixels, Expected), 1);
        }
    }
}

TEST(CoreImages, AResizingDecodeRefusesWhatTheWholeDecodeRefuses)
{
    const TArray<uint8> Png = EncodePng({"RGB", 64, 64, PNG_COLOR_TYPE_RGB, 8});
    const auto Half = [](int32 Width, int32 Height) { return FIntPoint(Width / 2, Height / 2); };
    const struct
    {
        const char* Name;
        TArray<uint8> File;
        TFunction<FIntPoint(int32, int32)> SizeFor;
    } Cases[] = {
        {"empty", {}, Half},
        {"not a picture", {'h', 'e', 'l', 'l', 'o'}, Half},
        {"PNG cut inside its pixels", TArray<uint8>(Png.begin(), Png.begin() + Png.size() / 2), Half},
        {"JPEG cut inside its header", TArray<uint8>{0xFF, 0xD8, 0xFF, 0xE0}, Half},
        {"no size asked", Png, [](int32, int32) { return FIntPoint(0, 5); }},
    };
    for (const auto& Case : Cases)
    {
        TArray<FColor> Pixels = {FColor(1, 2, 3)};
        int32 Width = 9;
        int32 Height = 9;
        EXPECT_FALSE(FImageUtils::DecompressImageResized(Case.File, Case.SizeFor, false, true, Pixels, Width, Height)) << Case.Name;
        EXPECT_TRUE(Pixels.empty()) << Case.Name;
        EXPECT_EQ(FIntPoint(Width, Height), FIntPoint(0, 0)) << Case.Name;
    }
    // A size equal to the file's is the whole decode: no resize, so alpha stays as it is.
    const TArray<uint8> Translucent = EncodePng({"grey + alpha", 6, 4, PNG_COLOR_TYPE_GRAY_ALPHA, 8});
    TArray<FColor> Pixels;
    int32 Width = 0;
    int32 Height = 0;
    ASSERT_TRUE(FImageUtils::DecompressImageResized(Translucent, [](int32 W, int32 H) { return FIntPoint(W, H); }, false, true, Pixels, Width, Height));
    EXPECT_EQ(Pixels, DecodeThenResize(Translucent, {6, 4}, false, false));
}

namespace
{
    void PutBigEndian(TArray<uint8>& Bytes, size_t At, uint32 Value, int32 Count)
    {
        for (int32 Index = 0; Index < Count; ++Index)
        {
            Bytes[At + Index] = uint8(Value >> (8 * (Count - 1 - Index)));
        }
    }

    // The PNG with its header (and the header's CRC, so libpng reads it) claiming another size.
    TArray<uint8> PngClaiming(TArray<uint8> Png, uint32 Width, uint32 Height)
    {
        constexpr size_t HeaderType = 12; // after the signature and the chunk length
        PutBigEndian(Png, HeaderType + 4, Width, 4);
        PutBigEndian(Png, HeaderType + 8, Height, 4);
        PutBigEndian(Png, HeaderType + 4 + 13, uint32(crc32(0, Png.data() + HeaderType, 4 + 13)), 4);
        return Png;
    }

    // The JPEG with its frame header claiming another size.
    TArray<uint8> JpegClaiming(TArray<uint8> Jpeg, uint16 Width, uint16 Height)
    {
        for (size_t At = 2; At + 9 < Jpeg.size(); ++At)
        {
            if (Jpeg[At] == 0xFF && Jpeg[At + 1] == 0xC0)
            {
                PutBigEndian(Jpeg, At + 5, Height, 2);
                PutBigEndian(Jpeg, At + 7, Width, 2);
                break;
            }
        }
        return Jpeg;
    }
}

TEST(CoreImages, APictureClaimingAHugeSizeIsRefusedWithoutItsPixels)
{
    const TArray<uint8> Png = EncodePng({"RGB", 8, 8, PNG_COLOR_TYPE_RGB, 8});
    const TArray<uint8> Jpeg = EncodeJpeg(8, 8, 200, 10, 10);
    const struct
    {
        const char* Name;
        TArray<uint8> File;
    } Cases[] = {
        {"PNG of a million pixels a side", PngClaiming(Png, 1000000, 1000000)},
        {"PNG one pixel wider than the largest side", PngClaiming(Png, FImageUtils::MaxDecodedSide + 1, 8)},
        {"JPEG of 65,500 pixels a side", JpegClaiming(Jpeg, 65500, 65500)},
    };
    for (const auto& Case : Cases)
    {
        TArray<FColor> Pixels;
        int32 Width = 0;
        int32 Height = 0;
        EXPECT_FALSE(FImageUtils::DecompressImage(Case.File, Pixels, Width, Height)) << Case.Name;
        EXPECT_TRUE(Pixels.empty()) << Case.Name;
    }
    // The claim is read, not guessed: the files as they were still decode.
    TArray<FColor> Pixels;
    int32 Width = 0;
    int32 Height = 0;
    EXPECT_TRUE(FImageUtils::DecompressImage(PngClaiming(Png, 8, 8), Pixels, Width, Height));
    EXPECT_TRUE(FImageUtils::DecompressImage(JpegClaiming(Jpeg, 8, 8), Pixels, Width, Height));
}

TEST(CoreImages, AJpegShrinksWhileDecodingToNearlyWhatTheWholeDecodeGives)
{
    // Smooth, as photographs mostly are, and steep enough that colour placed half a block off would
    // show.
    const TArray<uint8> Jpeg = EncodeJpeg(400, 300, [](int32 X, int32 Y) {
        return FColor(uint8(X * 255 / 399), uint8(Y * 255 / 299), uint8((X + Y) * 255 / 698));
    });
    for (const FIntPoint Size : {FIntPoint(50, 38), FIntPoint(100, 75), FIntPoint(90, 60), FIntPoint(360, 270)})
    {
        TArray<FColor> Pixels;
        int32 Width = 0;
        int32 Height = 0;
        ASSERT_TRUE(FImageUtils::DecompressImageResized(Jpeg, [Size](int32, int32) { return Size; }, false, true, Pixels, Width, Height));
        EXPECT_EQ(FIntPoint(Width, Height), Size);
        EXPECT_LE(LargestDifference(Pixels, DecodeThenResize(Jpeg, Size, false, true)), 2) << Size.X << "x" << Size.Y;
    }
}

TEST(CoreImages, WebpDecodesWithItsAlphaAndADamagedOneIsRefused)
{
    constexpr int32 Width = 7;
    constexpr int32 Height = 5;
    TArray<FColor> Source(size_t(Width) * Height);
    for (size_t Index = 0; Index < Source.size(); ++Index)
    {
        Source[Index] = FColor(uint8(Index * 9), uint8(255 - Index * 5), uint8(Index * 31 % 256), uint8(1 + Index * 7));
    }
    uint8_t* Encoded = nullptr;
    const size_t Size = WebPEncodeLosslessBGRA(reinterpret_cast<const uint8_t*>(Source.data()), Width, Height, Width * 4, &Encoded);
    ASSERT_GT(Size, 0u);
    const TArray<uint8> Webp(Encoded, Encoded + Size);
    WebPFree(Encoded);

    TArray<FColor> Pixels;
    int32 OutWidth = 0;
    int32 OutHeight = 0;
    ASSERT_TRUE(FImageUtils::DecompressImage(Webp, Pixels, OutWidth, OutHeight));
    EXPECT_EQ(FIntPoint(OutWidth, OutHeight), FIntPoint(Width, Height));
    EXPECT_EQ(Pixels, Source) << "lossless, alpha kept straight";

    ASSERT_TRUE(FImageUtils::DecompressImageResized(Webp, [](int32, int32) { return FIntPoint(3, 2); }, false, true, Pixels, OutWidth, OutHeight));
    EXPECT_EQ(Pixels, DecodeThenResize(Webp, {3, 2}, false, true));

    const TArray<uint8> Cut(Webp.begin(), Webp.begin() + Webp.size() / 2);
    EXPECT_FALSE(FImageUtils::DecompressImage(Cut, Pixels, OutWidth, OutHeight));
    EXPECT_TRUE(Pixels.empty());
}
