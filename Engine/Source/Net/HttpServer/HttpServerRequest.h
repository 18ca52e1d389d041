#pragma once
// One request as a route handler sees it.
#include "Core/CoreTypes.h"
#include "Core/Text/CaseInsensitive.h"

#include <string_view>

// Verbs a route accepts; combine with |.
enum class EHttpServerRequestVerbs : uint16
{
    VERB_NONE = 0,
    VERB_GET = 1 << 0,
    VERB_POST = 1 << 1,
    VERB_PUT = 1 << 2,
    VERB_PATCH = 1 << 3,
    VERB_DELETE = 1 << 4,
    VERB_OPTIONS = 1 << 5,
};

constexpr EHttpServerRequestVerbs operator|(EHttpServerRequestVerbs A, EHttpServerRequestVerbs B)
{
    return static_cast<EHttpServerRequestVerbs>(static_cast<uint16>(A) | static_cast<uint16>(B));
}

constexpr bool HasAnyVerb(EHttpServerRequestVerbs Set, EHttpServerRequestVerbs Verbs)
{
    return (static_cast<uint16>(Set) & static_cast<uint16>(Verbs)) != 0;
}

// VERB_NONE for a method no route can accept.
EHttpServerRequestVerbs HttpServerVerbFromMethod(std::string_view Method);

struct FHttpServerRequest;
// Splits a request target ("/path?a=1&b=x%20y") into the decoded path and query parameters (the
// first value of a repeated name wins). False when the target is not an origin-form path.
bool ParseHttpRequestTarget(std::string_view Target, FHttpServerRequest& OutRequest);

struct FHttpServerRequest
{
    EHttpServerRequestVerbs Verb = EHttpServerRequestVerbs::VERB_NONE;
    // The path without the query, decoded.
    FString RelativePath;
    // Names match ASCII-case-insensitively; each name keeps its values in arrival order.
    TCaseInsensitiveMap<TArray<FString>> Headers;
    TCaseInsensitiveMap<FString> QueryParams;
    // Raw bytes, whatever their size.
    TArray<uint8> Body;
};
