#include "Knowledge/KIVLiveService.h"

#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"

namespace KIVEditor
{
    namespace
    {
        constexpr const char* DefaultLiveServiceUrl = "https://live.kivlane.com";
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
        return Url;
    }
}
