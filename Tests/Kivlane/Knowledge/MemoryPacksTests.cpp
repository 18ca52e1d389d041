// The memory packs updater against the loopback fake publisher: a signed index, archives streamed into
// the library's downloads folder with resume, size and SHA-256 checks, the disk check and the install
// through the real library package.
#include "FakePublisher.h"
#include "LibraryTestFixture.h"

#include "Bridge/KIVTokens.h"
#include "Core/Files/FileHooks.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Ticker/EngineLoop.h"
#include "Core/Time/Clock.h"
#include "Knowledge/KIVLibraryRoot.h"
#include "Knowledge/KIVLibraryTools.h"
#include "Knowledge/KIVMemoryPacks.h"

#include <chrono>
#include <thread>

// KIVLANE_LIVE_URL points at the fake for the whole test, and the clock is real so timeouts pass.
// The archive is built through the real library once; its bytes, size and SHA-256 become the pack
// the index describes.
class KivlaneMemoryPacks : public FLibraryTest
{
protected:
    void SetUp() override
    {
        FLibraryTest::SetUp();
        LiveUrl.emplace("KIVLANE_LIVE_URL", Publisher.BaseUrl());
        FClock::Get().SetReal();
        Publisher.Trust();
        KIVEditor::ResetMemoryPacks();
        // A real archive, built once, served by the fake and then removed from the downloads folder.
        const FString Built = MakePack("built.zip", "door-demo", "KIV Doors", "r1");
        Archive = ReadFile(Built);
        // Removed so the downloads folder starts with neither the archive nor a part file.
        std::filesystem::remove(Built);
        // The digest is taken from a copy written to served.bin, outside the downloads folder.
        Pack.Sha256 = KIVEditor::Sha256FileHex(WriteTemp(Archive));
        Pack.Size = static_cast<int64>(Archive.size());
    }

    void TearDown() override
    {
        KIVEditor::ResetMemoryPacks();
        // The environment scope ends before the base fixture tears down.
        LiveUrl.reset();
        FLibraryTest::TearDown();
    }

    FString WriteTemp(const FString& Bytes)
    {
        const FString Path = Root + "/served.bin";
        WriteFile(Path, Bytes);
        return Path;
    }

    void ServeIndex(const TArray<FFakeMemoryPack>& Packs)
    {
        Publisher.ScriptMemoryIndex({FFakeAnswer::Reply(200, Publisher.SignedMemoryIndex(FFakePublisher::MemoryIndex(Packs)))});
    }

    // One sync to its end; returns its final status.
    FString Sync()
    {
        // Every sync ends in exactly one line of this kind.
        FLogCapture Log;
        // Polling stops at the one status line every sync writes. The 30 s deadline records a
        // failure instead of hanging; the loop ticks the engine every 2 ms.
        KIVEditor::CheckMemoryPacks(false);
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Log.Count("Kivlane: memory packs: ", "LogKivlane") == 0)
        {
            if (std::chrono::steady_clock::now() > Deadline)
            {
                ADD_FAILURE() << "the sync did not end";
                break;
            }
            FEngineLoop::Get().Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return KIVEditor::MemoryPacksStatus();
    }

    TArray<FFakeRecordedRequest> FileRequests() const
    {
        TArray<FFakeRecordedRequest> Found;
        for (const FFakeRecordedRequest& Request : Publisher.Requests())
        {
            // Only archive downloads are kept; index requests go to another path.
            if (Request.Path == "/live/memoryfile")
            {
                Found.push_back(Request);
            }
        }
        return Found;
    }

    // Where an unfinished download lives until its size and digest are checked.
    FString PartPath() const { return LibraryRoot + "/downloads/" + Pack.File + ".part"; }

    FFakePublisher Publisher;
    TOptional<FScopedEnvironment> LiveUrl;
    FString Archive;
    FFakeMemoryPack Pack;
};

TEST_F(KivlaneMemoryPacks, AVerifiedPackIsDownloadedInstalledAndSearched)
{
    ServeIndex({Pack});
    Publisher.ScriptMemoryFile({FFakeAnswer::Reply(200, Archive, "application/zip")});
    EXPECT_EQ(Sync(), "installing KIV Doors");
    // The index version is recorded, so the next sync can report it as held.
    EXPECT_EQ(ReadFile(LibraryRoot + "/packs-index.json"), "{\"version\":\"7\"}");
    EXPECT_EQ(KIVEditor::InstalledPackLabels(), "KIV Doors");
    // After a verified install, no part file remains.
    EXPECT_FALSE(Exists(PartPath()));
    FString Error;
    const TSharedPtr<FJsonObject> Found =
        KIVEditor::CallLibraryTool("kiv_library_search", KIVEditor::ParseJsonObject("{\"query\": \"door\"}"), Error);
    ASSERT_TRUE(Found) << Error;
    EXPECT_EQ(Found->GetArrayField("results").size(), 1u);

    const TSharedPtr<FJsonObject> First = KIVEditor::ParseJsonObject(Publisher.Requests()[0].Body);
    EXPECT_EQ(First->GetStringField("have"), "") << "nothing was installed yet";
    // rfind at position 0 is a starts-with test; the engine value is left open.
    EXPECT_EQ(FileRequests()[0].Body.rfind("{\"file\":\"doors.zip\",\"plugin\":\"1.25.0\",\"engine\":\"", 0), 0u)
        << FileRequests()[0].Body;
    EXPECT_EQ(FileRequests()[0].Header("User-Agent"), "Kivlane/1.25.0");

    // Installed at the same revision: nothing is downloaded again, and the service hears what is held.
    EXPECT_EQ(Sync(), "up to date");
    EXPECT_EQ(FileRequests().size(), 1u);
    // The second sync sends "have" as "7", gets the same revision, and fetches nothing.
    EXPECT_EQ(KIVEditor::ParseJsonObject(Publisher.Requests().back().Body)->GetStringField("have"), "7");
}

TEST_F(KivlaneMemoryPacks, LabelAndFileFiltersQueueNothing)
{
    // The installed entry differs from the served pack only in letter case: "Door-Demo" and "R1".
    WriteFile(LibraryRoot + "/packs.json", "{\"Door-Demo\": {\"label\": \"KIV Doors\", \"revision\": \"R1\"}}");
    TArray<FFakeMemoryPack> Refused;
    // File names with a path separator or "..", and any name not ending in .zip, are refused.
    for (const char* File : {"../doors.zip", "a/doors.zip", "a\\doors.zip", "doors.tar"})
    {
        FFakeMemoryPack Entry = Pack;
        Entry.ProjectId = "other";
        Entry.File = File;
        Refused.push_back(Entry);
    }
    FFakeMemoryPack NotKiv = Pack;
    NotKiv.ProjectId = "other";
    NotKiv.Label = "Doors";
    Refused.push_back(NotKiv);
    Refused.push_back(Pack);  // installed at the same revision, letter case aside
    ServeIndex(Refused);
    // Every entry is filtered out, so nothing is queued, yet the index version is still recorded.
    EXPECT_EQ(Sync(), "up to date");
    EXPECT_TRUE(FileRequests().empty());
    EXPECT_EQ(ReadFile(LibraryRoot + "/packs-index.json"), "{\"version\":\"7\"}");
}

TEST_F(KivlaneMemoryPacks, ResumeContinuesOn206AndRestartsOnceOn200)
{
    const int64 Half = Pack.Size / 2;
    struct FCase
    {
        TArray<FFakeAnswer> Answers;
        size_t Requests;
    };
    // A 206 with the missing half completes in one ranged request. A 200 with the whole archive
    // makes the updater retry once, so there are two requests and the last has no Range header.
    const FCase Cases[] = {
        {{FFakeAnswer::Reply(206, Archive.substr(static_cast<size_t>(Half)), "application/zip")}, 1},
        {{FFakeAnswer::Reply(200, Archive, "application/zip")}, 2},
    };
    ServeIndex({Pack});
    for (const FCase& Case : Cases)
    {
        // Each case starts with no install record, no finished archive and a part file holding the
        // first half.
        KIVEditor::ResetMemoryPacks();
        std::filesystem::remove(LibraryRoot + "/packs.json");
        std::filesystem::remove(LibraryRoot + "/downloads/" + Pack.File);
        WriteFile(PartPath(), Archive.substr(0, static_cast<size_t>(Half)));
        const size_t Before = FileRequests().size();
        Publisher.ScriptMemoryFile(Case.Answers);
        EXPECT_EQ(Sync(), "installing KIV Doors") << Case.Requests;
        const TArray<FFakeRecordedRequest> All = FileRequests();
        // Only this case's requests, after those of the earlier case.
        const TArray<FFakeRecordedRequest> Files(All.begin() + static_cast<std::ptrdiff_t>(Before), All.end());
        ASSERT_EQ(Files.size(), Case.Requests);
        EXPECT_EQ(Files[0].Header("Range"), "bytes=" + std::to_string(Half) + "-");
        EXPECT_EQ(Files.back().Header("Range"), Case.Requests == 1 ? "bytes=" + std::to_string(Half) + "-" : FString());
    }
}

TEST_F(KivlaneMemoryPacks, ADigestMismatchDeletesThePartFile)
{
    FFakeMemoryPack Wrong = Pack;
    // Wrong carries a digest the served archive does not have.
    Wrong.Sha256 = FString(64, '0');
    ServeIndex({Wrong});
    Publisher.ScriptMemoryFile({FFakeAnswer::Reply(200, Archive, "application/zip")});
    EXPECT_EQ(Sync(), "KIV Doors refused: size or SHA-256 differ from the signed index");
    // Neither the part file nor the archive is kept, and no install record is written.
    EXPECT_FALSE(Exists(PartPath()));
    EXPECT_FALSE(Exists(LibraryRoot + "/downloads/doors.zip"));
    EXPECT_FALSE(Exists(LibraryRoot + "/packs.json"));

    // A digest that differs only in letter case is the same digest.
    KIVEditor::ResetMemoryPacks();
    FFakeMemoryPack Upper = Pack;
    Upper.Sha256 = Str::ToUpper(Pack.Sha256);
    ServeIndex({Upper});
    EXPECT_EQ(Sync(), "installing KIV Doors");
}

TEST_F(KivlaneMemoryPacks, AnAnswerThatIsNotTheArchiveLeavesThePartAsItWas)
{
    const int64 Half = Pack.Size / 2;
    WriteFile(PartPath(), Archive.substr(0, static_cast<size_t>(Half)));
    ServeIndex({Pack});
    Publisher.ScriptMemoryFile({FFakeAnswer::Reply(503, "busy, come back later", "text/plain")});
    // The 503 body is not written to the part file, which stays at exactly Half bytes.
    EXPECT_EQ(Sync(), "KIV Doors download interrupted (503); it resumes at the next check");
    EXPECT_EQ(static_cast<int64>(std::filesystem::file_size(PartPath())), Half);
}

TEST_F(KivlaneMemoryPacks, LowDiskSpaceIsRefusedBeforeDownloading)
{
    FFakeMemoryPack Big = Pack;
    Big.Label = "KIV Big";
    Big.Size = 2000000000;
    std::filesystem::create_directories(LibraryRoot + "/downloads");
    {
        // The scope closes the stream, leaving an empty file that resize_file then grows.
        std::ofstream(PartPath(), std::ios::binary);
    }
    std::filesystem::resize_file(PartPath(), 1000000000);  // sparse: half of it already here
    FFileHooks& Hooks = StandIn::Hooks::Get<FFileHooks>();
    // The overridden figures leave 100 MB free on a 10 GB disk, far below the stated need, so no
    // archive request is sent.
    Hooks.bOverrideDiskSpace = true;
    Hooks.DiskTotalBytes = 10000000000ull;
    Hooks.DiskFreeBytes = 100000000ull;
    ServeIndex({Big});
    EXPECT_EQ(Sync(), "not enough disk space for KIV Big (6.0 GB needed)");
    EXPECT_TRUE(FileRequests().empty());
    std::filesystem::remove(PartPath());
}

TEST_F(KivlaneMemoryPacks, StatusTextsInBothLanguages)
{
    struct FCase
    {
        std::function<FFakeAnswer(const FFakePublisher&)> Answer;
        const char* English;
        const char* Italian;
    };
    const FCase Cases[] = {
        {[](const FFakePublisher&) { return FFakeAnswer::Reply(404); }, "no packs published", "nessun pacchetto pubblicato"},
        {[](const FFakePublisher&) { return FFakeAnswer::Reply(200, "{\"upToDate\":true}"); }, "up to date",
         "già aggiornata"},
        {[](const FFakePublisher&) { return FFakeAnswer::Reply(500, "{}"); }, "service error 500", "errore del servizio 500"},
        {[](const FFakePublisher&) { return FFakeAnswer::Reply(200, "<html>", "text/html"); }, "service error 200",
         "errore del servizio 200"},
        {[](const FFakePublisher& P) {
             FString Signed = P.SignedMemoryIndex(FFakePublisher::MemoryIndex({}));
             // 13 is the length of "signature":" with its quotes, so this flips the lowest bit of
             // the signature's first character.
             Signed[Signed.find("\"signature\":\"") + 13] ^= 1;
             return FFakeAnswer::Reply(200, Signed);
         },
         "index refused: not signed by the publisher", "indice rifiutato: non firmato dall'editore"},
    };
    for (const char* Language : {"en", "it"})
    {
        KIVEditor::SetUiLanguageOverride(Language);
        for (const FCase& Case : Cases)
        {
            KIVEditor::ResetMemoryPacks();
            Publisher.ScriptMemoryIndex({Case.Answer(Publisher)});
            const FString Checking = KIVEditor::CheckMemoryPacks(false);
            // CheckMemoryPacks returns the "checking" text at once, before any answer lands.
            EXPECT_EQ(Checking, FString(Language) == "en" ? "checking" : "controllo in corso");
            // Reset again so Sync starts its own check and waits for that check's final line.
            KIVEditor::ResetMemoryPacks();
            EXPECT_EQ(Sync(), FString(Language) == "en" ? Case.English : Case.Italian);
        }
    }
    // Back to English before the last case, whose text is compared in English only.
    KIVEditor::SetUiLanguageOverride("en");
    Publisher.GetServer().Stop();
    KIVEditor::ResetMemoryPacks();
    EXPECT_EQ(Sync(), "service not reachable");
}
