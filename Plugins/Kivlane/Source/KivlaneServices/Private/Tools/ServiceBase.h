#pragma once
// The base of the Python services: the shared context, an empty initialise and shut-down, a name,
// logging under that name and parameter checks that answer PARAM_EMPTY, PARAM_INVALID or
// PARAM_OUT_OF_RANGE.
#include "Core/Result.h"

class FServiceContext;

class FServiceBase
{
public:
    // The context must be set.
    explicit FServiceBase(TSharedPtr<FServiceContext> InContext);
    virtual ~FServiceBase() = default;
    FServiceBase(const FServiceBase&) = default;
    FServiceBase& operator=(const FServiceBase&) = default;

    virtual void Initialize() {}
    virtual void Shutdown() {}
    virtual FString GetServiceName() const = 0;

protected:
    TSharedPtr<FServiceContext> GetContext() const { return Context; }
    void LogInfo(const FString& Message) const;
    void LogWarning(const FString& Message) const;
    void LogError(const FString& Message) const;

    TResult<void> ValidateNotEmpty(const FString& Value, const FString& ParamName) const;
    TResult<void> ValidateArray(const TArray<FString>& Values, const FString& ParamName) const;
    TResult<void> ValidateNotNull(const void* Pointer, const FString& ParamName) const;
    TResult<void> ValidateRange(int32 Value, int32 Min, int32 Max, const FString& ParamName) const;

private:
    TSharedPtr<FServiceContext> Context;
};
