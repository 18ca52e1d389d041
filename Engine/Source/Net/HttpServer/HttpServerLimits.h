#pragma once
// The limits every listener holds its connections to, so that slow, idle or oversized clients
// cannot take the editor's memory, threads or file descriptors.
#include "Core/CoreTypes.h"

#include <chrono>

namespace HttpServerLimits
{
    using namespace std::chrono_literals;

    // A new connection must send its whole request head within this time.
    inline constexpr auto HeaderRead = 10s;
    // A kept-alive connection may sit idle between requests this long.
    inline constexpr auto KeepAliveIdle = 5s;
    // Time to receive an accepted body and to write an answer.
    inline constexpr auto BodyRead = 30s;
    inline constexpr auto Write = 30s;
    // After a refusal the rest of the request is drained (into a small reused buffer, never kept)
    // for at most this long and this much, so the client can read the refusal instead of a reset.
    inline constexpr auto Linger = 2s;
    inline constexpr uint64 LingerBytes = 4u << 20;

    inline constexpr uint32 MaxHeaderBytes = 16u << 10;

    // Open connections one listener keeps: an eighth of the process's descriptor limit, so the
    // editor's own files never run out, within a floor and a ceiling. At the cap the connection that
    // has waited longest without a request in progress is closed for the newcomer.
    size_t MaxConnectionsPerListener();
}
