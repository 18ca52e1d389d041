/*
 * Builds requests to the publisher's live service and decides which base address they go to.
 * LiveServiceBaseUrl reads KIVLANE_LIVE_URL on every call and falls back to the built-in address
 * when the variable is empty or not trusted. MakeLiveServiceRequest adds the plugin and engine
 * versions to the caller's body and returns an unsent POST.
 */
#include "Knowledge/KIVLiveService.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVTokens.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Json/JsonObject.h"
#include "Core/Misc/App.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "KIVLog.h"
#include "Net/HttpClient/HttpClientHooks.h"
#include "Net/HttpClient/HttpModule.h"

namespace
{
    constexpr const char* DefaultLiveServiceUrl = "https://live.kivlane.com";

    bool IsLoopbackHttp(const FString& Url)
    {
        // Plain http qualifies only when HttpClient::IsOffLoopback says the address is not off the
        // loopback host.
        return Str::StartsWith(Url, "http://") && !HttpClient::IsOffLoopback(Url);
    }
}

namespace KIVEditor
{
    bool IsTrustedServiceUrl(const FString& Url)
    {
        if (Str::StartsWith(Url, "https://") && Url.size() > 8)
        {
            return true;
        }
        return StandIn::Hooks::Get<FKIVTrustHooks>().bAllowLoopbackHttp && IsLoopbackHttp(Url);
    }

    FString LiveServiceBaseUrl()
    {
        FString Url = FPlatformMisc::GetEnvironmentVariable("KIVLANE_LIVE_URL");
        if (Url.empty())
        {
            return DefaultLiveServiceUrl;
        }
        if (Str::EndsWith(Url, "/"))
        {
            // Removing the slash keeps the join with "/live/" from doubling it.
            Url.pop_back();
        }
        if (!IsTrustedServiceUrl(Url))
        {
            // Live content becomes every agent's instructions: never fetch it over an unprotected link.
            UE_LOG(LogKivlane, Warning, "Kivlane: KIVLANE_LIVE_URL ignored: the live service must use https.");
            return DefaultLiveServiceUrl;
        }
        return Url;
    }

    TSharedRef<IHttpRequest> MakeLiveServiceRequest(const FString& Kind, const TSharedPtr<FJsonObject>& Body)
    {
        // The caller's Body is changed in place: it gains the "plugin" and "engine" members.
        Body->SetStringField("plugin", PluginBuildVersion());
        const FEngineVersion& Engine = FEngineVersion::Current();
        // Only major and minor go out, e.g. "5.4".
        Body->SetStringField("engine", Str::Printf("%d.%d", Engine.GetMajor(), Engine.GetMinor()));
        TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
        Request->SetVerb("POST");
        Request->SetURL(LiveServiceBaseUrl() + "/live/" + Kind);
        Request->SetHeader("Content-Type", "application/json");
        Request->SetHeader("User-Agent", "Kivlane/" + PluginBuildVersion());
        Request->SetContentAsString(JsonToString(Body, false));
        return Request;
    }
}
