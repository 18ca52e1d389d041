#pragma once
// The engine's CRC-32 (the reflected polynomial of zlib and PNG: start and final XOR all ones).
#include "Core/CoreTypes.h"

#include <string_view>

struct FCrc
{
    // Over raw bytes, continuing from Crc.
    static uint32 MemCrc32(const void* Data, int64 Length, uint32 Crc = 0);
    // Over the text's UTF-16 units, each taken as four little-endian bytes, as the engine's string CRC is.
    static uint32 StrCrc32(std::string_view Text, uint32 Crc = 0);
};
