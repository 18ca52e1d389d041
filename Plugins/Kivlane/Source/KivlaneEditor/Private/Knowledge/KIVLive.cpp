/*
 * Keeps the publisher's live content in one process-wide store and refreshes it from the live
 * service. RefreshLiveContent posts the held version to the service's content endpoint.
 * ApplyAnswer turns a 200 response into a pack and signature. ApplyLiveBundle then checks the
 * signature and kind and refuses any version below the one held or the highest ever recorded on
 * disk. On success it replaces every content field of the store at once and raises the recorded
 * highest. A bRequestInFlight flag allows one request at a time, and a Generation counter lets
 * ResetLiveContent orphan a pending completion.
 */
#include "Knowledge/KIVLive.h"

#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"
#include "Core/Ticker/Ticker.h"
#include "KIVLog.h"
#include "Knowledge/KIVLiveService.h"
#include "Knowledge/KIVSignedDocument.h"
#include "Net/HttpClient/IHttpResponse.h"

namespace
{
    // Half an hour between periodic refreshes; StartLiveContent gives this interval to the ticker.
    constexpr float RefreshPeriodSeconds = 1800.0f;
    constexpr float RequestTimeoutSeconds = 60.0f;
    // The kind passed to OpenSignedDocument, so a document signed for another purpose is not
    // applied as live content.
    constexpr const char* BundleKind = "kivlane-live";
    // The highest version this user ever applied, so a replayed older bundle is refused after a restart.
    constexpr const char* HighestVersionFile = "live-content.json";
    constexpr const char* HighestVersionKey = "highestVersion";

    // Each apply replaces Prompts, SkillFiles, Guides, ServerInstructions and Version together, so
    // they always come from one bundle.
    struct FKIVLiveContent
    {
        TCaseInsensitiveMap<FString> Prompts;
        TKIVOrderedNameMap<FString> SkillFiles;
        TKIVOrderedNameMap<FKIVLiveGuide> Guides;
        FString ServerInstructions;
        FString Version;
        // Set when a request is sent and cleared by its completion or by a reset. While it is set,
        // RefreshLiveContent answers false without sending anything.
        bool bRequestInFlight = false;
        // Tells a completion that arrives after a reset that its request is no longer the pending one.
        uint64 Generation = 0;
        FTSTicker::FDelegateHandle TickerHandle;
        FSimpleMulticastDelegate OnChanged;
    };

    FKIVLiveContent& Store()
    {
        // A function-local static, built on first use and shared by every caller for the life of
        // the process.
        static FKIVLiveContent Content;
        return Content;
    }

    FString HighestAppliedVersion()
    {
        // Read fresh on each call. A missing file, or one without the key, gives an empty version,
        // which IsBelow treats as no floor.
        const TSharedPtr<FJsonObject> Record = KIVEditor::LoadJsonFile(KIVEditor::UserDataDir(HighestVersionFile));
        FString Version;
        if (Record)
        {
            Record->TryGetStringField(HighestVersionKey, Version);
        }
        return Version;
    }

    void RememberHighestVersion(const FString& Version)
    {
        const FString Highest = HighestAppliedVersion();
        // Writes only when Version is above the recorded one, so the file only ever moves up.
        // Example: recorded "2.3", applying "2.3" writes nothing. A failed save is only logged and
        // does not undo the apply.
        if (!Highest.empty() && KIVEditor::CompareLiveVersions(Version, Highest) <= 0)
        {
            return;
        }
        TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
        Record->SetStringField(HighestVersionKey, Version);
        FString Error;
        if (!KIVEditor::SaveJsonFile(KIVEditor::UserDataDir(HighestVersionFile), Record, &Error))
        {
            UE_LOG(LogKivlane, Warning, "Kivlane: live content version not recorded: %s", Error.c_str());
        }
    }

    bool IsBelow(const FString& Version, const FString& Held)
    {
        // An empty Held means nothing to compare against. Equal versions are not below, so the
        // same version can be applied again.
        return !Held.empty() && KIVEditor::CompareLiveVersions(Version, Held) < 0;
    }

    // Members whose value reads as text (a string, or a number or boolean in its text form).
    template <class FMap>
    FMap ReadTextMembers(const TSharedPtr<FJsonObject>& Bundle, const char* Key)
    {
        FMap Entries;
        const TSharedPtr<FJsonObject>* Members = nullptr;
        // A missing key, or a non-object value under it, yields an empty map. That clears whatever
        // the previous bundle had.
        if (!Bundle->TryGetObjectField(Key, Members))
        {
            return Entries;
        }
        for (const FJsonMember& Member : (*Members)->Values)
        {
            FString Text;
            if (Member.Value && Member.Value->TryGetString(Text))
            {
                // The case-insensitive map is filled with operator[], so a later member with the
                // same key replaces the earlier one; the other map type goes through Add.
                if constexpr (std::is_same_v<FMap, TCaseInsensitiveMap<FString>>)
                {
                    Entries[Member.Key] = std::move(Text);
                }
                else
                {
                    Entries.Add(Member.Key, std::move(Text));
                }
            }
        }
        return Entries;
    }

    TKIVOrderedNameMap<FKIVLiveGuide> ReadGuides(const TSharedPtr<FJsonObject>& Bundle)
    {
        TKIVOrderedNameMap<FKIVLiveGuide> Guides;
        const TSharedPtr<FJsonObject>* Members = nullptr;
        if (!Bundle->TryGetObjectField("guides", Members))
        {
            return Guides;
        }
        for (const FJsonMember& Member : (*Members)->Values)
        {
            const TSharedPtr<FJsonObject> Guide = Member.Value ? Member.Value->AsObject() : nullptr;
            // A guide must be an object with a string content, or it is dropped silently. A
            // missing or non-string description leaves Description empty.
            if (!Guide || !Guide->HasTypedField<EJson::String>("content"))
            {
                continue;
            }
            FKIVLiveGuide Entry;
            Entry.Content = Guide->GetStringField("content");
            Guide->TryGetStringField("description", Entry.Description);
            // A later guide of the same name replaces the earlier one.
            Guides.Add(Member.Key, std::move(Entry));
        }
        return Guides;
    }

    TSharedPtr<FJsonObject> RequestBody()
    {
        TSharedPtr<FJsonObject> Body = MakeShared<FJsonObject>();
        // "have" tells the service which version is held. It is empty before any bundle is applied
        // and again after a reset.
        Body->SetStringField("have", Store().Version);
        return Body;
    }

    bool ApplyAnswer(const FHttpResponsePtr& Response, bool bConnected)
    {
        // A failed connection or a missing response is folded into status 0. It then takes the
        // same logged, not-applied path as any non-200 answer.
        const int32 Status = bConnected && Response ? Response->GetResponseCode() : 0;
        if (Status != 200)
        {
            UE_LOG(LogKivlane, Verbose, "Kivlane: live content not available (%d).", Status);
            return false;
        }
        const TSharedPtr<FJsonObject> Answer = KIVEditor::ParseJsonObject(Response->GetContentAsString());
        if (!Answer)
        {
            return false;
        }
        bool bUpToDate = false;
        // upToDate true means nothing newer exists. Returning false here means no change broadcast
        // happens.
        if (Answer->TryGetBoolField("upToDate", bUpToDate) && bUpToDate)
        {
            return false;
        }
        FString Pack;
        FString Signature;
        // Both strings must be present. A refusal inside ApplyLiveBundle also yields false.
        return Answer->TryGetStringField("pack", Pack) && Answer->TryGetStringField("signature", Signature) &&
               KIVEditor::ApplyLiveBundle(Pack, Signature);
    }
}

namespace KIVEditor
{
    int32 CompareLiveVersions(const FString& A, const FString& B)
    {
        const TArray<FString> PartsA = Str::ParseIntoArray(A, ".", false);
        const TArray<FString> PartsB = Str::ParseIntoArray(B, ".", false);
        const auto IsNumber = [](const FString& Part) {
            return !Part.empty() && Part.find_first_not_of("0123456789") == FString::npos;
        };
        const auto WithoutLeadingZeros = [](const FString& Part) {
            const size_t First = Part.find_first_not_of('0');
            return First == FString::npos ? FString() : Part.substr(First);
        };
        // The shorter version is padded with "0" parts, so "1.2" equals "1.2.0". Example: "1.10"
        // against "1.9": the second parts "10" and "9" are both digits, and length 2 beats length
        // 1, so the result is 1.
        for (size_t Index = 0; Index < std::max(PartsA.size(), PartsB.size()); ++Index)
        {
            const FString PartA = Index < PartsA.size() ? PartsA[Index] : FString("0");
            const FString PartB = Index < PartsB.size() ? PartsB[Index] : FString("0");
            int32 Order = 0;
            if (IsNumber(PartA) && IsNumber(PartB))
            {
                // Compared as digit strings so that no length of number overflows.
                const FString DigitsA = WithoutLeadingZeros(PartA);
                const FString DigitsB = WithoutLeadingZeros(PartB);
                Order = DigitsA.size() != DigitsB.size() ? (DigitsA.size() < DigitsB.size() ? -1 : 1)
                                                          : DigitsA.compare(DigitsB);
            }
            else
            {
                // A part that is not all digits sends both sides to text comparison. Example: "2b"
                // against "2" compares as text ignoring case, and "Beta" equals "beta".
                Order = Str::CompareIgnoreCase(PartA, PartB);
            }
            if (Order != 0)
            {
                // string::compare may return any magnitude, so the result is normalized to -1 or
                // 1.
                return Order < 0 ? -1 : 1;
            }
        }
        return 0;
    }

    bool ApplyLiveBundle(std::string_view Pack, std::string_view Signature)
    {
        // An unsigned bundle is refused with a warning. A signed one that has no document or no
        // string "version" is refused silently.
        const FKIVSignedDocument Opened = OpenSignedDocument(Pack, Signature, BundleKind);
        if (!Opened.bSigned)
        {
            UE_LOG(LogKivlane, Warning, "Kivlane: live content refused: it is not signed by the publisher.");
            return false;
        }
        const TSharedPtr<FJsonObject>& Bundle = Opened.Document;
        if (!Bundle || !Bundle->HasTypedField<EJson::String>("version"))
        {
            return false;
        }
        const FString Version = Bundle->GetStringField("version");
        FKIVLiveContent& Content = Store();
        // The held version blocks a downgrade within the session; the recorded highest blocks a
        // replayed older bundle after a restart. Example: held "2.1", recorded "2.3": a bundle
        // "2.2" passes the first test and is refused by the second.
        if (IsBelow(Version, Content.Version) || IsBelow(Version, HighestAppliedVersion()))
        {
            return false;
        }
        Content.Prompts = ReadTextMembers<TCaseInsensitiveMap<FString>>(Bundle, "prompts");
        Content.SkillFiles = ReadTextMembers<TKIVOrderedNameMap<FString>>(Bundle, "skills");
        Content.Guides = ReadGuides(Bundle);
        // Cleared first so that a bundle without serverInstructions leaves the text empty instead
        // of keeping the previous bundle's.
        Content.ServerInstructions = FString();
        Bundle->TryGetStringField("serverInstructions", Content.ServerInstructions);
        Content.Version = Version;
        // Recorded after the store is updated. A failed write costs only the replay floor across
        // restarts.
        RememberHighestVersion(Version);
        UE_LOG(LogKivlane, Display, "Kivlane: live content %s (%d guides, %d skill files, %d prompts).", Version.c_str(),
               Content.Guides.Num(), Content.SkillFiles.Num(), static_cast<int32>(Content.Prompts.size()));
        return true;
    }

    void RefreshLiveContent(TFunction<void(bool)> OnDone)
    {
        // Wrapped so every exit path can report without checking for a null callback.
        const auto Finish = [OnDone](bool bApplied) {
            if (OnDone)
            {
                OnDone(bApplied);
            }
        };
        FKIVLiveContent& Content = Store();
        // A second refresh while one is pending is not queued; it reports false at once.
        if (Content.bRequestInFlight)
        {
            Finish(false);
            return;
        }
        Content.bRequestInFlight = true;
        TSharedRef<IHttpRequest> Request = MakeLiveServiceRequest("content", RequestBody());
        Request->SetTimeout(RequestTimeoutSeconds);
        Request->OnProcessRequestComplete().BindLambda(
            [Finish, Generation = Content.Generation](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected) {
                FKIVLiveContent& Current = Store();
                if (Current.Generation != Generation)
                {
                    Finish(false);
                    return;
                }
                // The flag is cleared before applying, so a listener or callback may start another
                // refresh.
                Current.bRequestInFlight = false;
                const bool bApplied = ApplyAnswer(Response, bConnected);
                if (bApplied)
                {
                    Current.OnChanged.Broadcast();
                }
                Finish(bApplied);
            });
        Request->ProcessRequest();
    }

    void StartLiveContent()
    {
        // Refreshes immediately on each call. The ticker is added only when none is held, so
        // repeated Start calls never create a second periodic refresh.
        RefreshLiveContent();
        FKIVLiveContent& Content = Store();
        if (!Content.TickerHandle.IsValid())
        {
            // Returning true keeps the ticker alive. The first periodic refresh comes one full
            // period after start.
            Content.TickerHandle = FTSTicker::GetCoreTicker().AddTicker("KivlaneLiveContent", RefreshPeriodSeconds, [](float) {
                RefreshLiveContent();
                return true;
            });
        }
    }

    void StopLiveContent()
    {
        FKIVLiveContent& Content = Store();
        if (Content.TickerHandle.IsValid())
        {
            // Only the periodic refresh stops. A request already in flight still completes and may
            // apply.
            FTSTicker::RemoveTicker(Content.TickerHandle);
            Content.TickerHandle.Reset();
        }
    }

    FString LivePrompt(const FString& Key)
    {
        const auto Found = Store().Prompts.find(Key);
        return Found == Store().Prompts.end() ? FString() : Found->second;
    }

    FString LiveContentVersion()
    {
        return Store().Version;
    }

    bool HasLiveContent()
    {
        // Version is set only by a successful apply and cleared by a reset, so it doubles as the
        // has-content flag.
        return !Store().Version.empty();
    }

    const TKIVOrderedNameMap<FString>& LiveSkillFiles()
    {
        // The returned reference stays valid, but the map it names is overwritten on the next
        // apply or reset.
        return Store().SkillFiles;
    }

    const TKIVOrderedNameMap<FKIVLiveGuide>& LiveGuides()
    {
        return Store().Guides;
    }

    FString LiveServerInstructions()
    {
        return Store().ServerInstructions;
    }

    FSimpleMulticastDelegate& OnLiveContentChanged()
    {
        return Store().OnChanged;
    }

    void ResetLiveContent()
    {
        FKIVLiveContent& Content = Store();
        // Stops the ticker first so no periodic refresh starts against the emptied store.
        StopLiveContent();
        Content.Prompts.clear();
        Content.SkillFiles = {};
        Content.Guides = {};
        Content.ServerInstructions.clear();
        Content.Version.clear();
        Content.bRequestInFlight = false;
        // The bump orphans any request in flight: its completion sees a different Generation and
        // changes nothing.
        ++Content.Generation;
    }
}
