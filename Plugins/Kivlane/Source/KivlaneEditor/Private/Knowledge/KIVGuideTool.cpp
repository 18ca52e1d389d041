/*
 * Answers guide requests with either the guide list or one guide's text. The text comes from live
 * content when it holds guides, otherwise from a process-wide cache, otherwise from an HTTP GET to
 * the guide service, whose answer must open as a signed document before it is cached.
 * ExecuteGuideTool checks the name and then tries those sources in that order, handing the result
 * to its callback either at once or when the request completes. A fetched list also brings the
 * service's instructions, which ServerInstructions ranks below live instructions and above the
 * built-in text. PrefetchGuideList warms the cache through the same path, and ResetGuideCache
 * empties it.
 */
#include "Knowledge/KIVGuideTool.h"

#include "Assets/KIVAssetProfile.h"
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVToolArgs.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"
#include "KIVCoding.h"
#include "Knowledge/KIVLive.h"
#include "Knowledge/KIVLiveService.h"
#include "Knowledge/KIVSignedDocument.h"
#include "Net/HttpClient/HttpModule.h"

#include <algorithm>

namespace
{
    constexpr const char* DefaultGuideServiceUrl = "https://guides.kivlane.com";
    constexpr float FetchTimeoutSeconds = 30.0f;
    // A list request fetches this route, and a named guide is this route plus "/" and the name, so
    // kiv-unreal gives <base>/v1/guides/kiv-unreal. IsValidGuideName allows only lowercase
    // letters, digits and hyphens, so the name goes into the path unescaped.
    constexpr const char* ListRoute = "/v1/guides";
    constexpr const char* ReservedGuide = "reflection";
    constexpr const char* AssetWorkflowGuide = "asset-workflow";
    // The guide service signs what it sends like the live content: these are the kinds of its documents.
    constexpr const char* ListKind = "kivlane-guides";
    constexpr const char* GuideKind = "kivlane-guide";

    const char* const BuiltInInstructions =
        "Kivlane connects this Unreal project. Call kiv_guide with no name to list the senior game-development "
        "guides, load kiv-unreal first, and read kiv_memory before working.";
    const char* const ListHeader = "Kivlane guides (load with kiv_guide name=...):\n";
    const char* const InvalidName = "Invalid guide name.";
    const char* const ReservedAnswer = "The \"%s\" guide belongs to the Ostrelle desktop app: Kivlane does not include "
                                       "it. Import assets with the Unreal import tools instead.";
    const char* const NoSuchGuide = "There is no guide named \"%s\". Call kiv_guide with no name for the list.";
    const char* const Unreachable = "The Kivlane guide server cannot be reached right now. Continue with the "
                                    "project's own evidence and say that the guide was unavailable.";
    const char* const BadAnswer = "The Kivlane guide server answered with %s. Continue with the project's own "
                                  "evidence and say that the guide was unavailable.";

    using FAnswer = TFunction<void(const FKIVToolResult&)>;

    // Holds the network answers for the whole process: the text of the last fetched list, each
    // fetched guide's text after GuideText keyed by name ignoring case, and the instructions from
    // the list document. Live answers never read or write it.
    struct FKIVGuideCache
    {
        FString CachedGuideList;
        TCaseInsensitiveMap<FString> CachedGuides;
        FString RemoteInstructions;
    };

    FKIVGuideCache& Cache()
    {
        static FKIVGuideCache GuideCache;
        return GuideCache;
    }

    // An empty name passes, because all_of over no characters is true, and it means a list
    // request. "kiv-unreal" passes, while "Kiv" and "../x" fail on the uppercase letter, the dot
    // or the slash.
    bool IsValidGuideName(const FString& Name)
    {
        return std::all_of(Name.begin(), Name.end(), [](char C) { return (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-'; });
    }

    FString ListLine(const FString& Name, const FString& Description)
    {
        return Str::Printf("- %s: %s\n", Name.c_str(), Description.c_str());
    }

    FString GuideText(const FString& Name, const FString& Content)
    {
        return Str::EqualsIgnoreCase(Name, AssetWorkflowGuide) ? KIVEditor::FillAssetProfilePlaceholders(Content) : Content;
    }

    // Answers from live content without caching. An empty name gives the list without the reserved
    // guide, a known name gives its text through GuideText, and any other name gives the
    // no-such-guide error.
    FKIVToolResult LiveAnswer(const FString& Name)
    {
        const TKIVOrderedNameMap<FKIVLiveGuide>& Guides = KIVEditor::LiveGuides();
        if (Name.empty())
        {
            TArray<const TKIVOrderedNameMap<FKIVLiveGuide>::FEntry*> Entries;
            for (const auto& Entry : Guides.Entries())
            {
                if (!Str::EqualsIgnoreCase(Entry.Key, ReservedGuide))
                {
                    Entries.push_back(&Entry);
                }
            }
            // Live entries are sorted by name ignoring case, whereas ListFromAnswer keeps the
            // order the server sent.
            std::sort(Entries.begin(), Entries.end(),
                      [](const auto* A, const auto* B) { return Str::CompareIgnoreCase(A->Key, B->Key) < 0; });
            FString Text = ListHeader;
            for (const auto* Entry : Entries)
            {
                Text += ListLine(Entry->Key, Entry->Value.Description);
            }
            return KIVEditor::BuildToolResult(Text, false);
        }
        if (const FKIVLiveGuide* Guide = Guides.Find(Name))
        {
            return KIVEditor::BuildToolResult(GuideText(Name, Guide->Content), false);
        }
        return KIVEditor::BuildToolErrorResult(Str::Printf(NoSuchGuide, Name.c_str()));
    }

    // A non-empty BaseUrl from the hooks replaces the default address, and Fetch still passes the
    // result through IsTrustedServiceUrl.
    FString GuideServiceBaseUrl()
    {
        const FString& Override = StandIn::Hooks::Get<FKIVGuideServiceHooks>().BaseUrl;
        return Override.empty() ? FString(DefaultGuideServiceUrl) : Override;
    }

    // Builds the list text from a signed list document. Without a guides array only the header
    // comes back, entries that are not objects are skipped, and the reserved guide is left out.
    FString ListFromAnswer(const TSharedPtr<FJsonObject>& Document)
    {
        FString Text = ListHeader;
        const FJsonArray* Guides = nullptr;
        if (!Document->TryGetArrayField("guides", Guides))
        {
            return Text;
        }
        for (const TSharedPtr<FJsonValue>& Value : *Guides)
        {
            const TSharedPtr<FJsonObject> Guide = Value ? Value->AsObject() : nullptr;
            FString Name;
            FString Description;
            if (!Guide)
            {
                continue;
            }
            Guide->TryGetStringField("name", Name);
            Guide->TryGetStringField("description", Description);
            if (!Str::EqualsIgnoreCase(Name, ReservedGuide))
            {
                Text += ListLine(Name, Description);
            }
        }
        return Text;
    }

    // The signed document of a 200 answer: the list, or the one guide that was asked for.
    TSharedPtr<FJsonObject> OpenAnswer(const FString& Body, const FString& Name)
    {
        // A body that is not a JSON object with string pack and signature fields yields null,
        // which FetchedAnswer reports as content not signed by the publisher.
        const TSharedPtr<FJsonObject> Answer = KIVEditor::ParseJsonObject(Body);
        FString Pack;
        FString Signature;
        if (!Answer || !Answer->TryGetStringField("pack", Pack) || !Answer->TryGetStringField("signature", Signature))
        {
            return nullptr;
        }
        const TSharedPtr<FJsonObject> Document =
            KIVEditor::OpenSignedDocument(Pack, Signature, Name.empty() ? ListKind : GuideKind).Document;
        FString SignedName;
        if (Document && !Name.empty() && (!Document->TryGetStringField("name", SignedName) || !Str::EqualsIgnoreCase(SignedName, Name)))
        {
            // A genuine guide served under another name is not the guide that was asked for.
            return nullptr;
        }
        return Document;
    }

    // Maps the HTTP outcome to a tool result. 404 means an unknown guide and 0 means no connected
    // response. Any other non-200 status, such as 503, gives "answered with status 503", and a 200
    // is accepted only once OpenAnswer returns a document.
    FKIVToolResult FetchedAnswer(const FString& Name, int32 Status, const FString& Body)
    {
        if (Status == 404)
        {
            return KIVEditor::BuildToolErrorResult(Str::Printf(NoSuchGuide, Name.c_str()));
        }
        if (Status == 0)
        {
            return KIVEditor::BuildToolErrorResult(Unreachable);
        }
        if (Status != 200)
        {
            return KIVEditor::BuildToolErrorResult(Str::Printf(BadAnswer, Str::Printf("status %d", Status).c_str()));
        }
        const TSharedPtr<FJsonObject> Document = OpenAnswer(Body, Name);
        if (!Document)
        {
            return KIVEditor::BuildToolErrorResult(Str::Printf(BadAnswer, "content that is not signed by the publisher"));
        }
        FKIVGuideCache& GuideCache = Cache();
        // A list answer replaces the cached list and the remote instructions that
        // ServerInstructions reads. A guide answer is stored under the requested name after
        // GuideText, so later calls for it skip the network.
        if (Name.empty())
        {
            Document->TryGetStringField("instructions", GuideCache.RemoteInstructions);
            GuideCache.CachedGuideList = ListFromAnswer(Document);
            return KIVEditor::BuildToolResult(GuideCache.CachedGuideList, false);
        }
        FString Content;
        Document->TryGetStringField("content", Content);
        FString& Cached = GuideCache.CachedGuides[Name];
        Cached = GuideText(Name, Content);
        return KIVEditor::BuildToolResult(Cached, false);
    }

    void Fetch(const FString& Name, FAnswer OnAnswer)
    {
        const FString Url = GuideServiceBaseUrl() + (Name.empty() ? FString(ListRoute) : FString(ListRoute) + "/" + Name);
        // An address that IsTrustedServiceUrl rejects is answered as unreachable right away, with
        // no request sent.
        if (!KIVEditor::IsTrustedServiceUrl(Url))
        {
            OnAnswer(KIVEditor::BuildToolErrorResult(Unreachable));
            return;
        }
        TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
        Request->SetVerb("GET");
        Request->SetURL(Url);
        Request->SetTimeout(FetchTimeoutSeconds);
        Request->OnProcessRequestComplete().BindLambda(
            [Name, OnAnswer = std::move(OnAnswer)](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected) {
                // A missing response or a failed connection becomes status 0, so FetchedAnswer
                // shows the unreachable message. The body is empty when there is no response.
                const int32 Status = bConnected && Response ? Response->GetResponseCode() : 0;
                OnAnswer(FetchedAnswer(Name, Status, Response ? Response->GetContentAsString() : FString()));
            });
        Request->ProcessRequest();
    }
}

namespace KIVEditor
{
    // Trims the name first, so " kiv-unreal " is looked up as "kiv-unreal". It then rejects
    // invalid and reserved names and answers from live content only when that content holds at
    // least one guide. After that it tries the cache and fetches last.
    void ExecuteGuideTool(const TSharedPtr<FJsonObject>& Arguments, TFunction<void(const FKIVToolResult&)> OnAnswer)
    {
        const FString Name = Str::TrimStartAndEnd(GetStringArg(Arguments, "name", FString()));
        if (!IsValidGuideName(Name))
        {
            OnAnswer(BuildToolErrorResult(InvalidName));
            return;
        }
        if (Str::EqualsIgnoreCase(Name, ReservedGuide))
        {
            OnAnswer(BuildToolErrorResult(Str::Printf(ReservedAnswer, Name.c_str())));
            return;
        }
        if (HasLiveContent() && !LiveGuides().IsEmpty())
        {
            OnAnswer(LiveAnswer(Name));
            return;
        }
        const FKIVGuideCache& GuideCache = Cache();
        // Once a list fetch has succeeded, its text is reused until ResetGuideCache; before that,
        // every list request goes to the network.
        if (Name.empty() && !GuideCache.CachedGuideList.empty())
        {
            OnAnswer(BuildToolResult(GuideCache.CachedGuideList, false));
            return;
        }
        // The empty-name test sends a list request that found nothing cached on to Fetch, instead
        // of doing a guide lookup under an empty key.
        if (const auto Found = GuideCache.CachedGuides.find(Name); !Name.empty() && Found != GuideCache.CachedGuides.end())
        {
            OnAnswer(BuildToolResult(Found->second, false));
            return;
        }
        Fetch(Name, std::move(OnAnswer));
    }

    // Empty arguments make a list request whose result is dropped. Its only effect is to fill the
    // list and the remote instructions when the list comes from the network; when live guides
    // answer, nothing is stored.
    void PrefetchGuideList()
    {
        ExecuteGuideTool(MakeShared<FJsonObject>(), [](const FKIVToolResult&) {});
    }

    FString ServerInstructions()
    {
        const FString Live = LiveServerInstructions();
        const FString& Remote = Cache().RemoteInstructions;
        // Live instructions win over the fetched ones, which win over BuiltInInstructions. The
        // coding instructions begin with a space, so they join the chosen text with no added
        // separator.
        const FString Start = !Live.empty() ? Live : !Remote.empty() ? Remote : FString(BuiltInInstructions);
        return Start + KIVCoding::Instructions();
    }

    void ResetGuideCache()
    {
        // Assigning a fresh cache clears the list, every cached guide and the remote instructions,
        // so the next calls fetch again.
        Cache() = FKIVGuideCache();
    }
}
