#pragma once
// The outcome of a service operation: a value, or an error code (upper-case words joined by
// underscores) with a message. Failures are returned, never thrown. Results are made only through
// Success and Error; a moved-from result keeps its flag, its texts and the strings and arrays of its
// value are left empty.
#include "Core/CoreTypes.h"
#include "Core/Logging/LogMacros.h"

template <class T>
class TResult
{
public:
    static TResult Success(const T& InValue) { return TResult(true, T(InValue), FString(), FString()); }
    static TResult Success(T&& InValue) { return TResult(true, std::move(InValue), FString(), FString()); }
    static TResult Error(const FString& Code, const FString& Message) { return TResult(false, T(), Code, Message); }

    bool IsSuccess() const { return bSuccess; }
    bool IsError() const { return !bSuccess; }
    // Callers test IsSuccess first: reading the value of an error is a programming error.
    const T& GetValue() const
    {
        if (!bSuccess)
        {
            UE_LOG(LogCore, Fatal, "Assertion failed: bSuccess");
        }
        return Value;
    }
    const FString& GetErrorCode() const { return ErrorCode; }
    const FString& GetErrorMessage() const { return ErrorMessage; }

    bool bSuccess;
    T Value;
    FString ErrorCode;
    FString ErrorMessage;

private:
    TResult(bool bInSuccess, T InValue, FString InCode, FString InMessage)
        : bSuccess(bInSuccess), Value(std::move(InValue)), ErrorCode(std::move(InCode)), ErrorMessage(std::move(InMessage))
    {
    }
};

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

    bool bSuccess;
    FString ErrorCode;
    FString ErrorMessage;

private:
    TResult(bool bInSuccess, FString InCode, FString InMessage)
        : bSuccess(bInSuccess), ErrorCode(std::move(InCode)), ErrorMessage(std::move(InMessage))
    {
    }
};
