/*
 * Keeps the library's installed memory packs in step with a signed index on the live service.
 * CheckMemoryPacks posts the recorded index version to the memory endpoint.
 * HandleMemoryIndexResponse either finishes at once or verifies the index and queues every
 * acceptable pack whose revision differs from packs.json. ContinueMemoryPackQueue takes packs one
 * at a time through DownloadMemoryPack, which resumes a .part file with a Range request.
 * HandleMemoryPackDownload then checks size and SHA-256, renames the file and installs it through
 * the library tools before moving on. Every outcome ends in FinishMemoryPackSync, which clears
 * bBusy, and a Generation counter lets ResetMemoryPacks orphan pending completions.
 */
#include "Knowledge/KIVMemoryPacks.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVTokens.h"
#include "Core/Crypto/Base64.h"
#include "Core/Files/Archive.h"
#include "Core/Files/FileManager.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Core/Ticker/Ticker.h"
#include "KIVLog.h"
#include "Knowledge/KIVLibraryRoot.h"
#include "Knowledge/KIVLibraryTools.h"
#include "Knowledge/KIVLiveService.h"
#include "Net/HttpClient/IHttpResponse.h"
#include "Runner/KIVRunnerTexts.h"
#include "UI/Framework/Notifications/NotificationManager.h"

#include <filesystem>

namespace
{
    // The first check comes two minutes after StartMemoryPacks; later checks run every six hours.
    constexpr float FirstCheckDelaySeconds = 120.0f;
    constexpr float PeriodicCheckSeconds = 21600.0f;
    constexpr float IndexTimeoutSeconds = 60.0f;
    // A download that stalls for 120 seconds stops; any download is capped at four hours overall.
    constexpr float DownloadActivitySeconds = 120.0f;
    constexpr float DownloadTimeoutSeconds = 14400.0f;
    constexpr float NoticeSeconds = 10.0f;
    // Unpacking needs room beside the archive: ask for three times what is left to download.
    constexpr int64 DiskFactor = 3;

    namespace Texts
    {
        // Texts ending in a space are prefixes joined to a label or path; those with %s, %d or
        // %.1f are Str::Printf formats.
        constexpr FKIVUiText Checking = {"checking", "controllo in corso"};
        constexpr FKIVUiText NotReachable = {"service not reachable", "servizio non raggiungibile"};
        constexpr FKIVUiText NoPacks = {"no packs published", "nessun pacchetto pubblicato"};
        constexpr FKIVUiText UpToDate = {"up to date", "già aggiornata"};
        constexpr FKIVUiText ServiceError = {"service error %d", "errore del servizio %d"};
        constexpr FKIVUiText NotSigned = {"index refused: not signed by the publisher",
                                      "indice rifiutato: non firmato dall'editore"};
        constexpr FKIVUiText NoDiskSpace = {"not enough disk space for %s (%.1f GB needed)",
                                        "spazio su disco insufficiente per %s (servono %.1f GB)"};
        constexpr FKIVUiText CannotWrite = {"cannot write ", "impossibile scrivere "};
        constexpr FKIVUiText Downloading = {"downloading %s (%.0f MB)", "download di %s (%.0f MB)"};
        constexpr FKIVUiText Interrupted = {"%s download interrupted (%d); it resumes at the next check",
                                        "download di %s interrotto (%d): riprende al prossimo controllo"};
        constexpr FKIVUiText Refused = {"%s refused: size or SHA-256 differ from the signed index",
                                    "%s rifiutato: dimensione o SHA-256 diversi dall'indice firmato"};
        constexpr FKIVUiText CannotRename = {"cannot rename ", "impossibile rinominare "};
        constexpr FKIVUiText NotInstalled = {"%s downloaded but not installed: %s", "%s scaricato ma non installato: %s"};
        constexpr FKIVUiText Installing = {"installing ", "installazione di "};
        constexpr FKIVUiText CheckingNotice = {"KIV memory: checking for new packs...",
                                           "Memoria KIV: controllo dei nuovi pacchetti..."};
        constexpr FKIVUiText UpdatedNotice = {"Kivlane: KIV memory updated: ", "Kivlane: memoria KIV aggiornata: "};
        constexpr FKIVUiText EndNotice = {"KIV memory: ", "Memoria KIV: "};
    }

    struct FKIVMemoryPack
    {
        FString ProjectId;
        FString Label;
        FString Revision;
        FString File;
        FString Sha256;
        // Bytes the archive must have; compared exactly with the file size in MatchesIndex.
        int64 Size = 0;
    };

    struct FUpdater
    {
        // Reported by CheckMemoryPacks, MemoryPacksStatus and the sync tool's answer until the
        // first check replaces it.
        FString Status = "not checked yet";
        // True from the start of a check until FinishMemoryPackSync. While it is true,
        // CheckMemoryPacks sends nothing new.
        bool bBusy = false;
        bool bNotify = false;
        // Taken from the verified index. It is written to packs-index.json only after the whole
        // queue is installed.
        FString IndexVersion;
        TArray<FKIVMemoryPack> Queue;
        // Labels installed during the current run, listed in the updated notice.
        TArray<FString> Installed;
        FTSTicker::FDelegateHandle FirstCheckTicker;
        FTSTicker::FDelegateHandle PeriodicTicker;
        // Bumped by a reset, so the completion of a request from before it changes nothing.
        uint64 Generation = 0;
    };

    FUpdater& Updater()
    {
        // A function-local static shared by every caller for the life of the process.
        static FUpdater State;
        return State;
    }

    FString LibraryFile(const FString& Name)
    {
        // The root is resolved on every call, so a changed library location is followed from the
        // next file operation.
        return KIVEditor::LibraryRootDir() + "/" + Name;
    }

    void ShowMemoryNotice(const FString& Text)
    {
        FNotificationInfo Notice(FText::FromString(Text));
        Notice.ExpireDuration = NoticeSeconds;
        FSlateNotificationManager::Get().AddNotification(Notice);
    }

    void FinishMemoryPackSync(const FString& Status)
    {
        // The single exit of every sync. It clears bBusy so the next check may run, and drops any
        // packs still queued; the next index check queues them again if they are still not
        // installed.
        FUpdater& State = Updater();
        State.bBusy = false;
        State.Queue.clear();
        State.Status = Status;
        UE_LOG(LogKivlane, Display, "Kivlane: memory packs: %s", Status.c_str());
        // The end notice appears only if a notifying check was requested since the last finish.
        // The flag is then cleared.
        if (State.bNotify)
        {
            ShowMemoryNotice(Texts::EndNotice.Get() + Status);
            State.bNotify = false;
        }
    }

    bool ReadPack(const TSharedPtr<FJsonObject>& Entry, FKIVMemoryPack& Out)
    {
        if (!Entry)
        {
            return false;
        }
        // All five string members and a numeric size are required, or the caller skips the entry.
        for (const char* Member : {"projectId", "label", "revision", "file", "sha256"})
        {
            if (!Entry->HasTypedField<EJson::String>(Member))
            {
                return false;
            }
        }
        if (!Entry->HasTypedField<EJson::Number>("size"))
        {
            return false;
        }
        Out.ProjectId = Entry->GetStringField("projectId");
        Out.Label = Entry->GetStringField("label");
        Out.Revision = Entry->GetStringField("revision");
        Out.File = Entry->GetStringField("file");
        Out.Sha256 = Entry->GetStringField("sha256");
        // The size arrives as a JSON number and is converted to a whole byte count.
        Out.Size = static_cast<int64>(Entry->GetNumberField("size"));
        return true;
    }

    // A bare archive name: the file lands in the downloads folder and nowhere else.
    bool IsSafePackFile(const FString& File)
    {
        // Example: "packs.zip" passes; "sub/packs.zip", "..\x.zip" and "packs.tar" do not.
        return !Str::Contains(File, "/") && !Str::Contains(File, "\\") && !Str::Contains(File, "..") &&
               Str::EndsWith(File, ".zip");
    }

    bool VerifyMemoryIndex(const TSharedPtr<FJsonObject>& Answer)
    {
        FString Manifest;
        FString Signature;
        // The signature is checked over the Base64 manifest text as received, so the JSON parsed
        // below is exactly the signed bytes, decoded.
        if (!Answer->TryGetStringField("manifest", Manifest) || !Answer->TryGetStringField("signature", Signature) ||
            !KIVEditor::VerifyMakerSignature(Manifest, Signature))
        {
            return false;
        }
        TArray<uint8> Bytes;
        if (!FBase64::Decode(Manifest, Bytes))
        {
            return false;
        }
        // One trailing NUL byte, if present, is dropped before parsing.
        if (!Bytes.empty() && Bytes.back() == 0)
        {
            Bytes.pop_back();
        }
        const TSharedPtr<FJsonObject> Index =
            KIVEditor::ParseJsonObject(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
        FString Kind;
        const FJsonArray* Packs = nullptr;
        FUpdater& State = Updater();
        // The kind must be "kivlane-memory", compared ignoring case, with a string version and a
        // packs array.
        if (!Index || !Index->TryGetStringField("kind", Kind) || !Str::EqualsIgnoreCase(Kind, "kivlane-memory") ||
            !Index->HasTypedField<EJson::String>("version") || !Index->TryGetArrayField("packs", Packs))
        {
            return false;
        }
        State.IndexVersion = Index->GetStringField("version");
        // Read once per index. The keys are lowercased, so the project ids below are matched
        // ignoring case.
        const std::unordered_map<FString, FString> Installed = KIVEditor::InstalledMemoryPackRevisions();
        for (const TSharedPtr<FJsonValue>& Value : *Packs)
        {
            FKIVMemoryPack Pack;
            if (!Value || Value->Type != EJson::Object || !ReadPack(Value->AsObject(), Pack) ||
                !Str::StartsWith(Pack.Label, "KIV") || !IsSafePackFile(Pack.File))
            {
                continue;
            }
            const auto Have = Installed.find(Str::ToLower(Pack.ProjectId));
            // Example: packs.json has "abc" at revision "r2". An index entry "ABC" at "R2" is
            // skipped, and one at "r3" is queued.
            if (Have != Installed.end() && Str::EqualsIgnoreCase(Have->second, Pack.Revision))
            {
                continue;
            }
            State.Queue.push_back(std::move(Pack));
        }
        // True with an empty queue is valid: ContinueMemoryPackQueue then records the version and
        // reports up to date.
        return true;
    }

    // Declared ahead because the queue, install and download steps call one another.
    void DownloadMemoryPack(const FKIVMemoryPack& Pack, bool bResume);

    void WritePacksIndex(const FString& Version)
    {
        TSharedPtr<FJsonObject> Index = MakeShared<FJsonObject>();
        Index->SetStringField("version", Version);
        FString Error;
        // Written atomically. A failure is only logged, and the next check sends the older version
        // and gets the full index again.
        if (!KIVEditor::WriteFileAtomic(LibraryFile("packs-index.json"), KIVEditor::JsonToString(Index, false), &Error))
        {
            UE_LOG(LogKivlane, Warning, "Kivlane: memory packs: %s", Error.c_str());
        }
    }

    void ContinueMemoryPackQueue()
    {
        FUpdater& State = Updater();
        if (!State.Queue.empty())
        {
            // Copied before the erase, which would otherwise leave a dangling reference. Packs go
            // in the index's order.
            const FKIVMemoryPack Pack = State.Queue.front();
            State.Queue.erase(State.Queue.begin());
            // bResume true lets a part file left by an earlier interrupted check continue.
            DownloadMemoryPack(Pack, true);
            return;
        }
        // Reached only after every queued pack installed. Any failure finishes the sync earlier,
        // so an interrupted run never records the new version.
        WritePacksIndex(State.IndexVersion);
        if (State.Installed.empty())
        {
            FinishMemoryPackSync(Texts::UpToDate.Get());
            return;
        }
        const FString Labels = Str::Join(State.Installed, ", ");
        ShowMemoryNotice(Texts::UpdatedNotice.Get() + Labels);
        // Cleared before finishing, so the updated notice is the only one shown and the end notice
        // is suppressed.
        State.bNotify = false;
        FinishMemoryPackSync(Texts::Installing.Get() + Labels);
    }

    void InstallDownloadedPack(const FKIVMemoryPack& Pack, const FString& File)
    {
        FString Error;
        // Success is judged by an empty Error alone.
        KIVEditor::InstallMemoryPack(File, Pack.Sha256, Error);
        if (!Error.empty())
        {
            FinishMemoryPackSync(Str::Printf(Texts::NotInstalled.Get().c_str(), Pack.Label.c_str(), Error.c_str()));
            return;
        }
        // The next pack starts only after this install returns, so installs run strictly one after
        // another.
        Updater().Installed.push_back(Pack.Label);
        ContinueMemoryPackQueue();
    }

    bool MatchesIndex(const FString& File, const FKIVMemoryPack& Pack)
    {
        // The size test runs first, and the hash is computed only when sizes agree. Hex case is
        // ignored.
        return IFileManager::Get().FileSize(File) == Pack.Size &&
               Str::EqualsIgnoreCase(KIVEditor::Sha256FileHex(File), Pack.Sha256);
    }

    // The bytes an answer that was not the archive wrote into the part file are taken off again, so
    // the next check resumes from where the archive really ended.
    void TruncatePart(const FString& Part, int64 Offset)
    {
        std::error_code Ignored;
        // Errors from the resize are ignored.
        std::filesystem::resize_file(Part, static_cast<uintmax_t>(Offset), Ignored);
    }

    void HandleMemoryPackDownload(const FKIVMemoryPack& Pack, const FString& Target, int64 Offset,
                                  const FHttpResponsePtr& Response, bool bConnected)
    {
        const FString Part = Target + ".part";
        // Status is 0 when there is no response at all.
        const int32 Status = Response ? Response->GetResponseCode() : 0;
        const FString InterruptedText = Str::Printf(Texts::Interrupted.Get().c_str(), Pack.Label.c_str(), Status);
        if (!bConnected)
        {
            // A connection failure leaves the part file as it is, so the next check resumes from
            // what arrived.
            FinishMemoryPackSync(InterruptedText);
            return;
        }
        // The server answered a Range request with the whole file. Appending it to the old partial
        // data would corrupt the archive, so the part is deleted and the download restarts from
        // zero without resuming.
        if (Offset > 0 && Status == 200)
        {
            IFileManager::Get().Delete(Part);
            DownloadMemoryPack(Pack, false);
            return;
        }
        // A fresh download must answer 200 and a resumed one 206. Anything else had its body
        // written into the part file, so it is cut back. Example: Offset 1,000,000 and a 503 error
        // page: the part returns to 1,000,000 bytes.
        if (!(Status == 200 && Offset == 0) && Status != 206)
        {
            TruncatePart(Part, Offset);
            FinishMemoryPackSync(InterruptedText);
            return;
        }
        // A complete part that fails size or hash is deleted, so the next check downloads this
        // pack from zero.
        if (!MatchesIndex(Part, Pack))
        {
            IFileManager::Get().Delete(Part);
            FinishMemoryPackSync(Str::Printf(Texts::Refused.Get().c_str(), Pack.Label.c_str()));
            return;
        }
        // Any older archive of the same name is removed so the move can take its place.
        IFileManager::Get().Delete(Target, false, false, true);
        // Move takes the destination first: the part file becomes Target.
        if (!IFileManager::Get().Move(Target, Part, true))
        {
            FinishMemoryPackSync(Texts::CannotRename.Get() + Part);
            return;
        }
        InstallDownloadedPack(Pack, Target);
    }

    bool HasDiskSpaceFor(int64 Bytes)
    {
        uint64 Total = 0;
        uint64 Free = 0;
        // If free space cannot be read, the download goes ahead rather than being blocked.
        if (!IFileManager::Get().GetDiskTotalAndFreeSpace(KIVEditor::LibraryRootDir(), Total, Free))
        {
            return true;
        }
        // Negative counts clamp to zero. Example: 2 GB still to fetch needs 6 GB free.
        return Free >= static_cast<uint64>(std::max<int64>(Bytes, 0)) * DiskFactor;
    }

    void DownloadMemoryPack(const FKIVMemoryPack& Pack, bool bResume)
    {
        const FString Downloads = LibraryFile("downloads");
        const FString Target = Downloads + "/" + Pack.File;
        const FString Part = Target + ".part";
        // A complete archive already in downloads is installed without downloading again. This
        // happens when an earlier install failed after a good download.
        if (MatchesIndex(Target, Pack))
        {
            InstallDownloadedPack(Pack, Target);
            return;
        }
        // Without resume the offset is -1, which deletes the part. An offset at or past the pack's
        // size cannot be resumed either, so it restarts at zero.
        int64 Offset = bResume ? IFileManager::Get().FileSize(Part) : -1;
        if (Offset < 0 || Offset >= Pack.Size)
        {
            IFileManager::Get().Delete(Part);
            Offset = 0;
        }
        // Only the bytes still missing count. Example: a 4 GB pack with 3 GB already in the part
        // file is checked for 1 GB times three.
        if (!HasDiskSpaceFor(Pack.Size - Offset))
        {
            FinishMemoryPackSync(Str::Printf(Texts::NoDiskSpace.Get().c_str(), Pack.Label.c_str(),
                                             static_cast<double>(Pack.Size) * DiskFactor / 1e9));
            return;
        }
        IFileManager::Get().MakeDirectory(Downloads, true);
        // Append when resuming, so new bytes follow the existing part. Otherwise the part file is
        // written from the start.
        TSharedPtr<FArchive> Writer(IFileManager::Get().CreateFileWriter(Part, Offset > 0 ? FILEWRITE_Append : FILEWRITE_None));
        if (!Writer)
        {
            FinishMemoryPackSync(Texts::CannotWrite.Get() + Part);
            return;
        }
        TSharedPtr<FJsonObject> Body = MakeShared<FJsonObject>();
        Body->SetStringField("file", Pack.File);
        TSharedRef<IHttpRequest> Request = KIVEditor::MakeLiveServiceRequest("memoryfile", Body);
        if (Offset > 0)
        {
            // An open-ended range from the part's size. Example: Offset 1048576 sends
            // "bytes=1048576-".
            Request->SetHeader("Range", Str::Printf("bytes=%lld-", static_cast<long long>(Offset)));
        }
        // The body streams straight into the part file instead of being held in memory.
        Request->SetResponseBodyReceiveStream(Writer);
        Request->SetActivityTimeout(DownloadActivitySeconds);
        Request->SetTimeout(DownloadTimeoutSeconds);
        Request->OnProcessRequestComplete().BindLambda(
            [Pack, Target, Offset, Writer, Generation = Updater().Generation](FHttpRequestPtr, FHttpResponsePtr Response,
                                                                               bool bConnected) {
                // Closed in every case, even for a stale completion, so the part file is flushed
                // and released before it is sized, hashed, truncated or renamed.
                Writer->Close();
                if (Generation == Updater().Generation)
                {
                    HandleMemoryPackDownload(Pack, Target, Offset, Response, bConnected);
                }
            });
        // Stays the reported status while the download runs.
        Updater().Status = Str::Printf(Texts::Downloading.Get().c_str(), Pack.Label.c_str(), static_cast<double>(Pack.Size) / 1e6);
        Request->ProcessRequest();
    }

    void HandleMemoryIndexResponse(const FHttpResponsePtr& Response, bool bConnected)
    {
        const int32 Status = Response ? Response->GetResponseCode() : 0;
        if (!bConnected || !Response)
        {
            FinishMemoryPackSync(Texts::NotReachable.Get());
            return;
        }
        // 404 means nothing is published, which is not treated as an error.
        if (Status == 404)
        {
            FinishMemoryPackSync(Texts::NoPacks.Get());
            return;
        }
        // Any other non-200 status, or a 200 body that is not a JSON object, is reported as a
        // service error with its status.
        const TSharedPtr<FJsonObject> Answer = Status == 200 ? KIVEditor::ParseJsonObject(Response->GetContentAsString()) : nullptr;
        if (!Answer)
        {
            FinishMemoryPackSync(Str::Printf(Texts::ServiceError.Get().c_str(), Status));
            return;
        }
        bool bUpToDate = false;
        if (Answer->TryGetBoolField("upToDate", bUpToDate) && bUpToDate)
        {
            // Up to date ends the sync without touching packs-index.json.
            FinishMemoryPackSync(Texts::UpToDate.Get());
            return;
        }
        if (!VerifyMemoryIndex(Answer))
        {
            FinishMemoryPackSync(Texts::NotSigned.Get());
            return;
        }
        // Starts the queue, which may be empty.
        ContinueMemoryPackQueue();
    }
}

namespace KIVEditor
{
    FString CheckMemoryPacks(bool bNotify)
    {
        FUpdater& State = Updater();
        if (bNotify)
        {
            ShowMemoryNotice(Texts::CheckingNotice.Get());
            // Set even while a sync is running, so a user who asks mid-sync still sees that sync's
            // end notice.
            State.bNotify = true;
        }
        if (State.bBusy)
        {
            // While busy, nothing new is sent; the running check's status is returned.
            return State.Status;
        }
        State.bBusy = true;
        // Cleared so this run's notice lists only what this run installs.
        State.Installed.clear();
        State.Queue.clear();
        FString IndexVersion;
        if (const TSharedPtr<FJsonObject> Index = LoadJsonFile(LibraryFile("packs-index.json")))
        {
            Index->TryGetStringField("version", IndexVersion);
        }
        TSharedPtr<FJsonObject> Body = MakeShared<FJsonObject>();
        // With no installed revisions, "have" goes out empty, so the service sends the full index
        // even though packs-index.json records a version.
        Body->SetStringField("have", InstalledMemoryPackRevisions().empty() ? FString() : IndexVersion);
        TSharedRef<IHttpRequest> Request = MakeLiveServiceRequest("memory", Body);
        Request->SetTimeout(IndexTimeoutSeconds);
        Request->OnProcessRequestComplete().BindLambda(
            [Generation = State.Generation](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected) {
                if (Generation == Updater().Generation)
                {
                    HandleMemoryIndexResponse(Response, bConnected);
                }
            });
        State.Status = Texts::Checking.Get();
        Request->ProcessRequest();
        return State.Status;
    }

    FString MemoryPacksStatus()
    {
        return Updater().Status;
    }

    std::unordered_map<FString, FString> InstalledMemoryPackRevisions()
    {
        std::unordered_map<FString, FString> Revisions;
        if (const TSharedPtr<FJsonObject> Packs = LoadJsonFile(LibraryFile("packs.json")))
        {
            for (const FJsonMember& Member : Packs->Values)
            {
                const TSharedPtr<FJsonObject> Pack =
                    Member.Value && Member.Value->Type == EJson::Object ? Member.Value->AsObject() : nullptr;
                if (Pack && Pack->HasTypedField<EJson::String>("revision"))
                {
                    // Keys are lowercased to match the lookup in VerifyMemoryIndex. Members that
                    // are not objects or lack a string revision are skipped, and a missing file
                    // gives an empty map.
                    Revisions[Str::ToLower(Member.Key)] = Pack->GetStringField("revision");
                }
            }
        }
        return Revisions;
    }

    void StartMemoryPacks()
    {
        FUpdater& State = Updater();
        if (!State.FirstCheckTicker.IsValid())
        {
            State.FirstCheckTicker = FTSTicker::GetCoreTicker().AddTicker("KivlaneMemoryPacksFirst", FirstCheckDelaySeconds,
                                                                          [](float) {
                                                                              // Returning false removes this one-shot ticker, so
                                                                              // its handle is cleared here. A later
                                                                              // StartMemoryPacks can then schedule a new first
                                                                              // check.
                                                                              Updater().FirstCheckTicker = {};
                                                                              CheckMemoryPacks(false);
                                                                              return false;
                                                                          });
        }
        if (!State.PeriodicTicker.IsValid())
        {
            State.PeriodicTicker = FTSTicker::GetCoreTicker().AddTicker("KivlaneMemoryPacks", PeriodicCheckSeconds,
                                                                        [](float) {
                                                                            CheckMemoryPacks(false);
                                                                            return true;
                                                                        });
        }
    }

    void StopMemoryPacks()
    {
        FUpdater& State = Updater();
        // Only future checks stop. A request already in flight still completes.
        FTSTicker::RemoveTicker(State.FirstCheckTicker);
        FTSTicker::RemoveTicker(State.PeriodicTicker);
        State.FirstCheckTicker = {};
        State.PeriodicTicker = {};
    }

    void ResetMemoryPacks()
    {
        StopMemoryPacks();
        // The state is replaced wholesale, clearing status, busy flag, queue and tickers. The
        // counter is carried over one higher, so completions of requests sent before the reset
        // compare unequal and are ignored.
        const uint64 Generation = Updater().Generation + 1;
        Updater() = FUpdater();
        Updater().Generation = Generation;
    }
}
