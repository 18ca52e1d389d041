#include "Core/Misc/Crc.h"

#include "Core/Text/Utf8.h"

#include <zlib.h>

uint32 FCrc::MemCrc32(const void* Data, int64 Length, uint32 Crc)
{
    const auto* Bytes = static_cast<const Bytef*>(Data);
    uLong Value = Crc;
    // zlib takes lengths as uInt; feed large buffers in slices.
    while (Length > 0)
    {
        const uInt Slice = static_cast<uInt>(Length > (1 << 30) ? (1 << 30) : Length);
        Value = crc32(Value, Bytes, Slice);
        Bytes += Slice;
        Length -= Slice;
    }
    return static_cast<uint32>(Value);
}

uint32 FCrc::StrCrc32(std::string_view Text, uint32 Crc)
{
    const std::u16string Units = Utf8::ToUtf16(Text);
    TArray<uint8> Bytes;
    Bytes.reserve(Units.size() * 4);
    for (char16_t Unit : Units)
    {
        Bytes.push_back(static_cast<uint8>(Unit & 0xFF));
        Bytes.push_back(static_cast<uint8>(Unit >> 8));
        Bytes.push_back(0);
        Bytes.push_back(0);
    }
    return MemCrc32(Bytes.data(), static_cast<int64>(Bytes.size()), Crc);
}
