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
}
