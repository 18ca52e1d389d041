/*
 * Builds the publisher's answers for the knowledge tests: Ed25519 signatures from a fixed test key
 * through OpenSSL, JSON documents sent as Base64 beside a signature over that Base64 text, and
 * scripted routes on the fake HTTP server. Trust points the trust hooks at the test key's public
 * half and allows loopback HTTP, so it has to run before any code checks a signature or contacts
 * the fake. Each signing call builds the key again from the seed, so no key state is kept between
 * calls.
 */
#include "FakePublisher.h"

#include "Bridge/KIVTokens.h"
#include "Core/Crypto/Base64.h"
#include "Core/Crypto/Hex.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Text/Str.h"

#include <openssl/evp.h>

namespace
{
    // A fixed seed, so every run signs alike; it has nothing to do with the publisher's real key.
    constexpr unsigned char TestSeed[32] = {0x4b, 0x69, 0x76, 0x6c, 0x61, 0x6e, 0x65, 0x20, 0x74, 0x65, 0x73,
                                            0x74, 0x20, 0x70, 0x75, 0x62, 0x6c, 0x69, 0x73, 0x68, 0x65, 0x72,
                                            0x20, 0x6b, 0x65, 0x79, 0x20, 0x30, 0x30, 0x30, 0x30, 0x31};

    struct FKeyDeleter
    {
        // Lets unique_ptr release OpenSSL keys with EVP_PKEY_free.
        void operator()(EVP_PKEY* Key) const { EVP_PKEY_free(Key); }
    };
    using FKey = std::unique_ptr<EVP_PKEY, FKeyDeleter>;

    FKey TestKey()
    {
        // A raw 32-byte seed always gives the same Ed25519 key, and Ed25519 signing is
        // deterministic, so a given text gets the same signature on every run.
        return FKey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, TestSeed, sizeof(TestSeed)));
    }

    FString PublicKeyHex()
    {
        const FKey Key = TestKey();
        // An Ed25519 public key is 32 bytes, so the hex string that Trust installs is 64
        // characters long.
        TArray<uint8> Public(32);
        size_t Size = Public.size();
        EVP_PKEY_get_raw_public_key(Key.get(), Public.data(), &Size);
        return Hex::Encode(Public);
    }

    FString Base64Of(std::string_view Text)
    {
        return FBase64::Encode(FByteView(Text.data(), Text.size()));
    }

    // The signed document under Member beside its signature.
    FString Pair(const FString& Document, const FString& Signature, const char* Member = "pack")
    {
        // Values are spliced in without JSON escaping, which is enough for Base64 text; Member
        // names the field that the document travels under.
        return "{\"" + FString(Member) + "\":\"" + Document + "\",\"signature\":\"" + Signature + "\"}";
    }
}

FFakePublisher::FFakePublisher() = default;

void FFakePublisher::Trust() const
{
    FKIVTrustHooks& Hooks = StandIn::Hooks::Get<FKIVTrustHooks>();
    Hooks.MakerPublicKeyHex = PublicKeyHex();
    Hooks.bAllowLoopbackHttp = true;
}

FString FFakePublisher::Sign(std::string_view Text) const
{
    const FKey Key = TestKey();
    EVP_MD_CTX* Context = EVP_MD_CTX_new();
    TArray<uint8> Signature(64);
    size_t Size = Signature.size();
    // No digest is given because Ed25519 signs the whole message in one pass, and EVP_DigestSign
    // writes the 64-byte signature.
    EVP_DigestSignInit(Context, nullptr, nullptr, nullptr, Key.get());
    EVP_DigestSign(Context, Signature.data(), &Size, reinterpret_cast<const unsigned char*>(Text.data()), Text.size());
    EVP_MD_CTX_free(Context);
    return FBase64::Encode(FByteView(Signature.data(), Signature.size()));
}

FString FFakePublisher::SignedAnswer(std::string_view DocumentJson) const
{
    // The signature covers the Base64 text rather than the JSON, which is what a consumer of the
    // pack verifies against.
    const FString Pack = Base64Of(DocumentJson);
    return Pair(Pack, Sign(Pack));
}

FString FFakePublisher::SignedMemoryIndex(std::string_view IndexJson) const
{
    const FString Manifest = Base64Of(IndexJson);
    return Pair(Manifest, Sign(Manifest), "manifest");
}

FString FFakePublisher::SignedOverDecodedAnswer(std::string_view DocumentJson) const
{
    // The raw JSON is signed while its Base64 is sent, so a verifier that checks over the Base64
    // text has to refuse it.
    return Pair(Base64Of(DocumentJson), Sign(DocumentJson));
}

void FFakePublisher::ScriptLiveContent(TArray<FFakeAnswer> Answers)
{
    // Scripted answers are given per method and path; the paths here are the service routes the
    // knowledge code calls.
    Server.Script("POST", "/live/content", std::move(Answers));
}

void FFakePublisher::ScriptGuideList(TArray<FFakeAnswer> Answers)
{
    Server.Script("GET", "/v1/guides", std::move(Answers));
}

void FFakePublisher::ScriptGuide(const FString& Name, TArray<FFakeAnswer> Answers)
{
    Server.Script("GET", "/v1/guides/" + Name, std::move(Answers));
}

FString FFakePublisher::LiveBundle(const FString& Version, const FString& Members)
{
    // The comma is added only when Members is non-empty, e.g. ("1", "") gives
    // {"kind":"kivlane-live","version":"1"}.
    return "{\"kind\":\"kivlane-live\",\"version\":\"" + Version + "\"" + (Members.empty() ? "" : ",") + Members + "}";
}

FString FFakePublisher::MemoryIndex(const TArray<FFakeMemoryPack>& Packs, const FString& Version)
{
    FString Entries;
    for (const FFakeMemoryPack& Pack : Packs)
    {
        // Backslashes in File are doubled so that Windows paths stay valid JSON; the other strings
        // are spliced in unescaped, and Size is written as a bare number.
        Entries += FString(Entries.empty() ? "" : ",") + "{\"projectId\":\"" + Pack.ProjectId + "\",\"label\":\"" +
                   Pack.Label + "\",\"revision\":\"" + Pack.Revision + "\",\"file\":\"" + Str::Replace(Pack.File, "\\", "\\\\") +
                   "\",\"sha256\":\"" + Pack.Sha256 + "\",\"size\":" + std::to_string(Pack.Size) + "}";
    }
    return "{\"kind\":\"kivlane-memory\",\"version\":\"" + Version + "\",\"packs\":[" + Entries + "]}";
}

void FFakePublisher::ScriptMemoryIndex(TArray<FFakeAnswer> Answers)
{
    Server.Script("POST", "/live/memory", std::move(Answers));
}

void FFakePublisher::ScriptMemoryFile(TArray<FFakeAnswer> Answers)
{
    Server.Script("POST", "/live/memoryfile", std::move(Answers));
}
