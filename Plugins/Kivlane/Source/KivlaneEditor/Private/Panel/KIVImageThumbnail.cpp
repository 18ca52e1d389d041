/*
 * Turns image files into small brushes for the panel and keeps them in a process-wide map keyed by
 * path. LoadImageThumbnail looks in that map first and only on a miss calls MakeImageThumbnail.
 * That function reads the file, has the image utilities decode it straight to the size
 * ThumbnailSize picks, and wraps the pixels in a dynamic brush named from an MD5 of the
 * ASCII-folded path. A file that fails to load gives an empty thumbnail, and that result is cached
 * like any other.
 */
#include "Panel/KIVImageThumbnail.h"

#include "Core/Crypto/Md5.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Images/ImageUtils.h"
#include "Core/Text/Utf8.h"
#include "UI/Styling/SlateBrush.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace
{
    constexpr double MaxThumbnailSide = 360.0;
    constexpr int64 MaxThumbnailFileBytes = 20971520;
    // Emptied whole past this many entries: the strip and a transcript rarely show more pictures.
    constexpr size_t MaxCachedThumbnails = 96;

    std::unordered_map<FString, FKIVImageThumbnail>& ThumbnailCache()
    {
        static std::unordered_map<FString, FKIVImageThumbnail> Cache;
        return Cache;
    }

    // The path as 8-bit characters, every character outside ASCII as "?", so the brush name is
    // the same whatever the path's encoding.
    FString AsciiPath(const FString& Path)
    {
        FString Out;
        for (size_t Pos = 0; Pos < Path.size();)
        {
            const char32_t C = Utf8::Decode(Path, Pos);
            Out.push_back(C > 127 ? '?' : char(C));
        }
        return Out;
    }
}

namespace KIVEditor
{
    FIntPoint ThumbnailSize(int32 Width, int32 Height)
    {
        // Worked case: 1440 x 900 gives Scale = min(1, 360 / 1440) = 0.25, so 360 x 225. A 200 x
        // 100 image gives 1.8, capped to 1, so it is left unchanged. The extra 1 in the max keeps
        // the divisor positive for a zero size.
        const double Scale = std::min(1.0, MaxThumbnailSide / std::max({Width, Height, 1}));
        // floor(x + 0.5) rounds halves up, and max(1, ...) keeps thin images visible: 3600 x 4
        // scales the short side to 0.4, which rounds to 0 and is raised to 1.
        const auto Side = [Scale](int32 Value) { return std::max(1, int32(std::floor(Value * Scale + 0.5))); };
        return {Side(Width), Side(Height)};
    }

    FKIVImageThumbnail MakeImageThumbnail(const FString& Path)
    {
        const int64 Size = IFileManager::Get().FileSize(Path);
        TArray<uint8> Bytes;
        TArray<FColor> Pixels;
        int32 Width = 0;
        int32 Height = 0;
        if (Size < 1 || Size > MaxThumbnailFileBytes || !FFileHelper::LoadFileToArray(Bytes, Path) ||
            !FImageUtils::DecompressImageResized(Bytes, ThumbnailSize, false, true, Pixels, Width, Height))
        {
            return {};
        }
        // The decoded FColor pixels are copied byte for byte, because the brush takes its image
        // data as a flat byte array.
        TArray<uint8> Bgra(Pixels.size() * sizeof(FColor));
        std::memcpy(Bgra.data(), Pixels.data(), Bgra.size());
        const FVector2D ImageSize(Width, Height);
        // The brush name depends only on the path, so asking again for the same path yields the
        // same resource name.
        return {FSlateDynamicImageBrush::CreateWithImageData(FName("KIVThumb_" + FMD5::HashAnsiString(AsciiPath(Path))), ImageSize, Bgra),
                ImageSize};
    }

    FKIVImageThumbnail LoadImageThumbnail(const FString& Path)
    {
        std::unordered_map<FString, FKIVImageThumbnail>& Cache = ThumbnailCache();
        if (const auto Found = Cache.find(Path); Found != Cache.end())
        {
            return Found->second;
        }
        FKIVImageThumbnail Thumbnail = MakeImageThumbnail(Path);
        // The check runs before the insert and uses ">", so the map holds up to 97 entries; the
        // next miss then empties it completely instead of evicting single entries.
        if (Cache.size() > MaxCachedThumbnails)
        {
            Cache.clear();
        }
        Cache.emplace(Path, Thumbnail);
        return Thumbnail;
    }
}
