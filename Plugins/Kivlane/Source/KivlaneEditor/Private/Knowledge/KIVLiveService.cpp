#include "Knowledge/KIVLiveService.h"

#include "Bridge/KIVTokens.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "KIVLog.h"

namespace
{
    constexpr const char* DefaultLiveServiceUrl = "https://live.kivlane.com";
    constexpr const char* LoopbackPrefixes[] = {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:",
                                                "http://localhost/"};

    bool IsLoopbackHttp(const FString& Url)
    {
        for (const char* Prefix : LoopbackPrefixes)
        {
            if (Str::StartsWith(Url, Prefix) || Str::EqualsIgnoreCase(Url, Str::LeftChop(Prefix, 1)))
            {
                return true;
            }
        }
        return false;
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
}
