#include "Core/Json/JsonValue.h"

#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/Str.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
    // A whole trimmed string that is a finite number ("2.5", "-3", "+1e5"); nothing else.
    bool ParseCompleteNumber(std::string_view Text, double& Out)
    {
        const FString Trimmed = Str::TrimStartAndEnd(Text);
        std::string_view Digits = Trimmed;
        // from_chars takes no '+' of its own; a sign after it ("+-1") is not a number.
        if (Digits.starts_with('+'))
        {
            Digits.remove_prefix(1);
            if (Digits.starts_with('-'))
            {
                return false;
            }
        }
        double Value = 0.0;
        const auto Result = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value);
        if (Result.ec != std::errc() || Result.ptr != Digits.data() + Digits.size() || !std::isfinite(Value))
        {
            return false;
        }
        Out = Value;
        return true;
    }

    // Truncates toward zero; false outside T's range.
    template <class T>
    bool ToWhole(const FJsonValue& Value, T& Out)
    {
        double Number = 0.0;
        if (!Value.TryGetNumber(Number) || !std::isfinite(Number))
        {
            return false;
        }
        const double Whole = std::trunc(Number);
        // The upper limit as max + 1, which is exact in double even for 64-bit types.
        const double Upper = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
        if (Whole < static_cast<double>(std::numeric_limits<T>::lowest()) || Whole >= Upper)
        {
            return false;
        }
        Out = static_cast<T>(Whole);
        return true;
    }
}

bool FJsonValue::TryGetString(FString& Out) const
{
    switch (Type)
    {
    case EJson::String: Out = std::get<FString>(Data); return true;
    case EJson::Number:
        Out = std::holds_alternative<FString>(Data) ? std::get<FString>(Data) : Json::NumberToString(std::get<double>(Data));
        return true;
    case EJson::Boolean: Out = std::get<bool>(Data) ? "true" : "false"; return true;
    default: return false;
    }
}

bool FJsonValue::TryGetNumber(double& Out) const
{
    if (Type == EJson::Number && std::holds_alternative<double>(Data))
    {
        Out = std::get<double>(Data);
        return true;
    }
    return (Type == EJson::String || Type == EJson::Number) && ParseCompleteNumber(std::get<FString>(Data), Out);
}

bool FJsonValue::TryGetNumber(float& Out) const
{
    double Number = 0.0;
    if (!TryGetNumber(Number))
    {
        return false;
    }
    Out = static_cast<float>(Number);
    return true;
}

bool FJsonValue::TryGetNumber(int32& Out) const { return ToWhole(*this, Out); }
bool FJsonValue::TryGetNumber(int64& Out) const { return ToWhole(*this, Out); }
bool FJsonValue::TryGetNumber(uint32& Out) const { return ToWhole(*this, Out); }

bool FJsonValue::TryGetBool(bool& Out) const
{
    if (Type != EJson::Boolean)
    {
        return false;
    }
    Out = std::get<bool>(Data);
    return true;
}

bool FJsonValue::TryGetArray(const FJsonArray*& Out) const
{
    if (Type != EJson::Array)
    {
        return false;
    }
    Out = &std::get<FJsonArray>(Data);
    return true;
}

bool FJsonValue::TryGetObject(const TSharedPtr<FJsonObject>*& Out) const
{
    if (Type != EJson::Object)
    {
        return false;
    }
    Out = &std::get<TSharedPtr<FJsonObject>>(Data);
    return true;
}

FString FJsonValue::AsString() const
{
    FString Out;
    TryGetString(Out);
    return Out;
}

double FJsonValue::AsNumber() const
{
    double Out = 0.0;
    TryGetNumber(Out);
    return Out;
}

bool FJsonValue::AsBool() const
{
    bool Out = false;
    TryGetBool(Out);
    return Out;
}

const FJsonArray& FJsonValue::AsArray() const
{
    static const FJsonArray Empty;
    const FJsonArray* Out = &Empty;
    TryGetArray(Out);
    return *Out;
}

TSharedPtr<FJsonObject> FJsonValue::AsObject() const
{
    const TSharedPtr<FJsonObject>* Out = nullptr;
    return TryGetObject(Out) ? *Out : nullptr;
}
