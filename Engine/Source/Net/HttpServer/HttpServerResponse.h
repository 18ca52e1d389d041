#pragma once
// The answer a route handler gives through its completion callback.
#include "Core/CoreTypes.h"
#include "Core/Text/CaseInsensitive.h"

enum class EHttpServerResponseCodes : uint16
{
    Ok = 200,
    Created = 201,
    Accepted = 202,
    NoContent = 204,
    BadRequest = 400,
    Denied = 401,
    Forbidden = 403,
    NotFound = 404,
    BadMethod = 405,
    PayloadTooLarge = 413,
    TooManyRequests = 429,
    ServerError = 500,
    ServiceUnavail = 503,
};

struct FHttpServerResponse
{
    EHttpServerResponseCodes Code = EHttpServerResponseCodes::Ok;
    // Content-Type among them once Create set it.
    TCaseInsensitiveMap<TArray<FString>> Headers;
    TArray<uint8> Body;

    // Status 200 with the body and its content type (an empty body is allowed).
    static TUniquePtr<FHttpServerResponse> Create(const FString& Text, const FString& ContentType);
    static TUniquePtr<FHttpServerResponse> Create(TArray<uint8> Bytes, const FString& ContentType);
    // A status with an empty body.
    static TUniquePtr<FHttpServerResponse> Status(EHttpServerResponseCodes Code);
};
