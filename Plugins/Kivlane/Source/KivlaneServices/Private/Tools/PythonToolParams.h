#pragma once
// How the Python tools read a registry call's parameters: every value arrives as text, and a client may
// send them inside one ParamsJson object instead.
#include "Core/ToolMetadata.h"

namespace KIV
{
    // The value, else the same field of a ParamsJson object, else empty.
    FString GetToolParam(const FToolParameterMap& Params, const FString& Key);
    FString GetToolParamOr(const FToolParameterMap& Params, const FString& Key, const FString& Default);
    // "true" (any case) or "1" is true, anything else false; Default when empty.
    bool GetToolBoolParam(const FToolParameterMap& Params, const FString& Key, bool Default);
    // Leading digits of the text (0 without any); Default when empty.
    int32 GetToolIntParam(const FToolParameterMap& Params, const FString& Key, int32 Default);
    // A JSON array text, a comma-separated list, or an array field of ParamsJson; trimmed, empty
    // entries dropped.
    TArray<FString> GetToolListParam(const FToolParameterMap& Params, const FString& Key);
}
