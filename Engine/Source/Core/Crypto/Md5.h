#pragma once
// MD5 digests (OpenSSL libcrypto), for names derived from text, never for security.
#include "Core/CoreTypes.h"

class FMD5
{
public:
    // 32 lower-case hexadecimal characters of the digest of the text's bytes.
    static FString HashAnsiString(std::string_view Text);
};
