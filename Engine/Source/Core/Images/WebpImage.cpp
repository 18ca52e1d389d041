#include "Core/Images/WebpImage.h"

#include <webp/decode.h>

#include <cstring>

namespace WebpImage
{
    bool IsWebp(const TArray<uint8>& Compressed)
    {
        return Compressed.size() >= 12 && std::memcmp(Compressed.data(), "RIFF", 4) == 0 &&
               std::memcmp(Compressed.data() + 8, "WEBP", 4) == 0;
    }

    bool ReadSize(const TArray<uint8>& Compressed, int32& OutWidth, int32& OutHeight)
    {
        int Width = 0;
        int Height = 0;
        if (!WebPGetInfo(Compressed.data(), Compressed.size(), &Width, &Height) || Width <= 0 || Height <= 0)
        {
            return false;
        }
        OutWidth = Width;
        OutHeight = Height;
        return true;
    }

    bool Decode(const TArray<uint8>& Compressed, TArray<FColor>& OutPixels, int32& OutWidth, int32& OutHeight)
    {
        int32 Width = 0;
        int32 Height = 0;
        if (!ReadSize(Compressed, Width, Height))
        {
            return false;
        }
        TArray<FColor> Pixels(size_t(Width) * size_t(Height));
        const size_t Bytes = Pixels.size() * sizeof(FColor);
        if (!WebPDecodeBGRAInto(Compressed.data(), Compressed.size(), reinterpret_cast<uint8_t*>(Pixels.data()), Bytes,
                                int(size_t(Width) * sizeof(FColor))))
        {
            return false;
        }
        OutPixels = std::move(Pixels);
        OutWidth = Width;
        OutHeight = Height;
        return true;
    }
}
