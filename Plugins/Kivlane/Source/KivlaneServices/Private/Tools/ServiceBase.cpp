/*
 * Implements the shared service base. The constructor insists on a context, and the three log
 * helpers forward each message to that context tagged with the subclass's GetServiceName. Each
 * validator turns a failed check into an error TResult whose code groups the failure and whose
 * message names the parameter.
 */
#include "Tools/ServiceBase.h"

#include "Core/Logging/LogMacros.h"
#include "Core/ServiceContext.h"
#include "Core/Text/Str.h"

// A null context is reported through a Fatal log entry. The log helpers below still test Context
// before use rather than relying on this check.
FServiceBase::FServiceBase(TSharedPtr<FServiceContext> InContext) : Context(std::move(InContext))
{
    if (!Context)
    {
        UE_LOG(LogCore, Fatal, "Assertion failed: Context.IsValid()");
    }
}

void FServiceBase::LogInfo(const FString& Message) const
{
    if (Context)
    {
        Context->LogInfo(Message, GetServiceName());
    }
}

void FServiceBase::LogWarning(const FString& Message) const
{
    if (Context)
    {
        Context->LogWarning(Message, GetServiceName());
    }
}

void FServiceBase::LogError(const FString& Message) const
{
    if (Context)
    {
        Context->LogError(Message, GetServiceName());
    }
}

TResult<void> FServiceBase::ValidateNotEmpty(const FString& Value, const FString& ParamName) const
{
    // Only emptiness is tested, so a value made of spaces passes.
    return Value.empty() ? TResult<void>::Error("PARAM_EMPTY", "Parameter '" + ParamName + "' cannot be empty")
                         : TResult<void>::Success();
}

TResult<void> FServiceBase::ValidateArray(const TArray<FString>& Values, const FString& ParamName) const
{
    // Only the element count is checked; an array holding empty strings passes.
    return Values.empty() ? TResult<void>::Error("PARAM_EMPTY", "Array parameter '" + ParamName + "' cannot be empty")
                          : TResult<void>::Success();
}

TResult<void> FServiceBase::ValidateNotNull(const void* Pointer, const FString& ParamName) const
{
    return Pointer ? TResult<void>::Success()
                   : TResult<void>::Error("PARAM_INVALID", "Parameter '" + ParamName + "' cannot be null");
}

TResult<void> FServiceBase::ValidateRange(int32 Value, int32 Min, int32 Max, const FString& ParamName) const
{
    // Both bounds are inclusive. With Min 1 and Max 10, the values 1 and 10 succeed, while 11
    // gives "Parameter 'X' value 11 is out of range [1, 10]".
    if (Min <= Value && Value <= Max)
    {
        return TResult<void>::Success();
    }
    return TResult<void>::Error("PARAM_OUT_OF_RANGE", Str::Printf("Parameter '%s' value %d is out of range [%d, %d]",
                                                                 ParamName.c_str(), Value, Min, Max));
}
