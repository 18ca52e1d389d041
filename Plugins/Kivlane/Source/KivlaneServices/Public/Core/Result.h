#pragma once
// The outcome of a service operation: success, or an error code (upper-case words joined by
// underscores) with a message. Failures are returned, never thrown.
#include "Core/CoreTypes.h"

template <class T>
class TResult;

template <>
class TResult<void>
{
public:
    static TResult Success() { return TResult(true, FString(), FString()); }
    static TResult Error(const FString& Code, const FString& Message) { return TResult(false, Code, Message); }

    bool IsSuccess() const { return bSuccess; }
    bool IsError() const { return !bSuccess; }
    const FString& GetErrorCode() const { return ErrorCode; }
    const FString& GetErrorMessage() const { return ErrorMessage; }

private:
    TResult(bool bInSuccess, FString InCode, FString InMessage)
        : bSuccess(bInSuccess), ErrorCode(std::move(InCode)), ErrorMessage(std::move(InMessage))
    {
    }

    bool bSuccess;
    FString ErrorCode;
    FString ErrorMessage;
};
