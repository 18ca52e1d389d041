#pragma once
// Checks a listener's routes make on a request's head to keep browser pages and rebound host names
// out: which host it names, which origin sent it, and headers that must come once.
#include "Net/HttpServer/HttpServerRequest.h"

#include <string_view>

namespace HttpRequestChecks
{
    // How many values the request gives for a header.
    size_t CountHeader(const FHttpServerRequest& Request, std::string_view Name);
    // The value of a header the request gives exactly once; null when absent or repeated.
    const FString* SingleHeader(const FHttpServerRequest& Request, std::string_view Name);

    // "127.0.0.1", "localhost" or "[::1]" (any letter case) with an optional numeric port; when Port
    // is not 0 the host must name that port.
    bool IsLoopbackHost(std::string_view Host, uint32 Port = 0);
    // "http://127.0.0.1:<Port>" or "http://localhost:<Port>": a page this listener served itself.
    bool IsOwnOrigin(std::string_view Origin, uint32 Port);
}
