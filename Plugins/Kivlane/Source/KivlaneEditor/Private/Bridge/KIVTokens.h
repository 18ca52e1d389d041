#pragma once
// Access tokens, SHA-256 digests and the check of texts the publisher signed (live content, memory-pack
// index, update manifest).
#include "Core/CoreTypes.h"

#include <optional>
#include <string_view>

struct FKIVTrustHooks
{
    // Hexadecimal Ed25519 public key that replaces the publisher's, so tests can sign their own texts.
    FString MakerPublicKeyHex;
    // The publisher's services may be loopback http fakes (tests); otherwise only https is trusted.
    bool bAllowLoopbackHttp = false;
};

namespace KIVEditor
{
    // 2*ByteCount lowercase hexadecimal characters from the system's CSPRNG. Nothing when the
    // generator fails: a guessable bearer token must never guard the editor.
    std::optional<FString> RandomHexToken(int32 ByteCount);

    // 64 lowercase hexadecimal characters; empty on any failure (callers treat it as a mismatch).
    FString Sha256FileHex(const FString& Path);
    FString Sha256Hex(const void* Bytes, int64 Count);

    // True only when the Base64 signature (64 bytes) verifies the text's UTF-8 bytes under the
    // publisher's key. False when this build carries no publisher key.
    bool VerifyMakerSignature(std::string_view SignedText, std::string_view SignatureBase64);
}
