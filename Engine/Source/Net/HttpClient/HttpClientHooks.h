#pragma once
// Failure switches of the HTTP client (StandIn::Hooks::Get<FHttpClientHooks>()).
#include "Core/CoreTypes.h"

struct FHttpClientHooks
{
    // The request to this URL cannot start.
    TFunction<bool(const FString& Url)> CannotStart;
};

namespace HttpClient
{
    // Set in a process's environment (any value), requests to hosts other than 127.0.0.1 and localhost
    // cannot start in that process and in every process it starts.
    inline constexpr const char* LoopbackOnlyVariable = "STANDIN_HTTP_LOOPBACK_ONLY";
    bool IsOffLoopback(const FString& Url);

    // Set in a process's environment, sends the requests for built-in service addresses to servers on this
    // machine, so that tests can answer for those services: blank-separated "origin=target" pairs such as
    // "https://api.example.com=http://127.0.0.1:4321". Pairs whose target is not on this machine are ignored.
    inline constexpr const char* RedirectVariable = "STANDIN_HTTP_REDIRECT";
    // The address Url is sent to under the given pairs.
    FString Redirected(const FString& Url, const FString& Redirects);
}
