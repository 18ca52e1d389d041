#pragma once
// The publisher's service as a loopback fake for the knowledge tests: scripted answers per route on
// 127.0.0.1, and the publisher's signature made with a test Ed25519 key that Trust() installs in the
// place of the built-in one (through the hook registry). Routes of further services are added as
// helpers here, so every test of the publisher's service shares one fake.
#include "Core/CoreTypes.h"
#include "Net/Testing/FakeHttpServer.h"

#include <string_view>

// One entry of the memory-pack index the service publishes.
struct FFakeMemoryPack
{
    FString ProjectId = "door-demo";
    FString Label = "KIV Doors";
    FString Revision = "r1";
    FString File = "doors.zip";
    FString Sha256;
    int64 Size = 0;
};

class FFakePublisher
{
public:
    FFakePublisher();

    // The test key becomes the publisher's key and the loopback fake a trusted address.
    void Trust() const;

    FString BaseUrl() const { return Server.GetBaseUrl(); }
    FFakeHttpServer& GetServer() { return Server; }
    TArray<FFakeRecordedRequest> Requests() const { return Server.GetRequests(); }

    // Standard Base64 of the 64-byte Ed25519 signature over the text's bytes.
    FString Sign(std::string_view Text) const;
    // {"pack": Base64 of the document, "signature": over that Base64 text}.
    FString SignedAnswer(std::string_view DocumentJson) const;
    // The same document signed over its decoded JSON instead of the Base64 text it travels as.
    FString SignedOverDecodedAnswer(std::string_view DocumentJson) const;

    // {"manifest": Base64 of the memory-pack index, "signature": over that Base64 text}.
    FString SignedMemoryIndex(std::string_view IndexJson) const;

    // POST /live/content answers these bodies in turn (the last repeats).
    void ScriptLiveContent(TArray<FFakeAnswer> Answers);
    // GET /v1/guides and GET /v1/guides/<name>.
    void ScriptGuideList(TArray<FFakeAnswer> Answers);
    void ScriptGuide(const FString& Name, TArray<FFakeAnswer> Answers);
    // POST /live/memory (the signed pack index) and POST /live/memoryfile (the archives).
    void ScriptMemoryIndex(TArray<FFakeAnswer> Answers);
    void ScriptMemoryFile(TArray<FFakeAnswer> Answers);

    // A live bundle document: kind "kivlane-live" and the version, plus any other members (JSON text of
    // an object's members without braces, may be empty).
    static FString LiveBundle(const FString& Version, const FString& Members = FString());
    // A memory-pack index document: kind "kivlane-memory", the version and the packs.
    static FString MemoryIndex(const TArray<FFakeMemoryPack>& Packs, const FString& Version = "7");

private:
    FFakeHttpServer Server;
};
