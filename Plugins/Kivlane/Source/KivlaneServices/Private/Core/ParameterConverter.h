#pragma once
// Moves single values between text and reflected properties of the simple kinds: string, 32-bit
// integer, 32-bit float, boolean and object reference. The address is the value's, not its owner's.
// Stateless; game thread (object lookups).
#include "Core/CoreTypes.h"

class FProperty;
class FArrayProperty;
class UObject;

class FParameterConverter
{
public:
    // Writes the converted text at the address; true when a value was written. A text that does not
    // convert leaves the value as it was.
    static bool ConvertParameter(const FString& Text, FProperty* Property, void* Address);
    // The value as JSON text; "null" without a property or address, "{}" for an unsupported kind.
    static FString ConvertToJson(FProperty* Property, void* Address);

private:
    static bool ConvertString(const FString& Text, FString& Out);
    static bool ConvertInt(const FString& Text, int32& Out);
    static bool ConvertFloat(const FString& Text, float& Out);
    static bool ConvertBool(const FString& Text, bool& Out);
    static bool ConvertObject(const FString& Text, UObject*& Out);
    static bool ConvertArray(const FString& Text, FArrayProperty* Property, void* Address);
};
