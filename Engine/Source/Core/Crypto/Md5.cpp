#include "Core/Crypto/Md5.h"

#include "Core/Crypto/Hex.h"

#include <openssl/evp.h>

#include <array>

FString FMD5::HashAnsiString(std::string_view Text)
{
    std::array<uint8, 16> Digest{};
    unsigned int Length = 0;
    EVP_Digest(Text.data(), Text.size(), Digest.data(), &Length, EVP_md5(), nullptr);
    return Hex::Encode(FByteView(Digest.data(), Digest.size()));
}
