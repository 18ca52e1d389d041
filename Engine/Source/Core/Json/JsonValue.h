#pragma once
// A JSON value: null, boolean, number (double), string, array or object. Values are immutable and
// shared, so one value can sit in several containers at once.
//
// Conversions of the typed reads: TryGetString takes a string, a number (in the writers' text form)
// or a boolean ("true"/"false"); TryGetNumber takes a number or a string that is, once trimmed, a
// complete number; TryGetBool takes a boolean only. A failed read leaves its out-parameter unchanged.
#include "Core/CoreTypes.h"

#include <variant>

class FJsonObject;
class FJsonValue;

using FJsonArray = TArray<TSharedPtr<FJsonValue>>;

enum class EJson
{
    None,
    Null,
    String,
    Number,
    Boolean,
    Array,
    Object,
};

class FJsonValue
{
public:
    virtual ~FJsonValue() = default;

    const EJson Type;

    bool TryGetString(FString& Out) const;
    bool TryGetNumber(double& Out) const;
    bool TryGetNumber(float& Out) const;
    // Whole-number reads truncate toward zero and fail outside the target's range.
    bool TryGetNumber(int32& Out) const;
    bool TryGetNumber(int64& Out) const;
    bool TryGetNumber(uint32& Out) const;
    bool TryGetBool(bool& Out) const;
    bool TryGetArray(const FJsonArray*& Out) const;
    bool TryGetObject(const TSharedPtr<FJsonObject>*& Out) const;

    // The typed reads with a default: "", 0, false, an empty array, null.
    FString AsString() const;
    double AsNumber() const;
    bool AsBool() const;
    const FJsonArray& AsArray() const;
    TSharedPtr<FJsonObject> AsObject() const;

    bool IsNull() const { return Type == EJson::Null || Type == EJson::None; }

protected:
    using FStorage = std::variant<std::monostate, bool, double, FString, FJsonArray, TSharedPtr<FJsonObject>>;
    FJsonValue(EJson InType, FStorage InData) : Type(InType), Data(std::move(InData)) {}

private:
    FStorage Data;
};

class FJsonValueNull : public FJsonValue
{
public:
    FJsonValueNull() : FJsonValue(EJson::Null, std::monostate{}) {}
};

class FJsonValueBoolean : public FJsonValue
{
public:
    explicit FJsonValueBoolean(bool Value) : FJsonValue(EJson::Boolean, Value) {}
};

class FJsonValueNumber : public FJsonValue
{
public:
    explicit FJsonValueNumber(double Value) : FJsonValue(EJson::Number, Value) {}
};

// A number kept as its text. The reader makes one for a whole number a double cannot hold exactly
// (beyond 2^53), so such a number (a request id, a large count) is written back unchanged; numeric
// reads give the nearest double.
class FJsonValueNumberString : public FJsonValue
{
public:
    explicit FJsonValueNumberString(FString Text) : FJsonValue(EJson::Number, std::move(Text)) {}
};

class FJsonValueString : public FJsonValue
{
public:
    explicit FJsonValueString(FString Value) : FJsonValue(EJson::String, std::move(Value)) {}
};

class FJsonValueArray : public FJsonValue
{
public:
    explicit FJsonValueArray(FJsonArray Values) : FJsonValue(EJson::Array, std::move(Values)) {}
};

class FJsonValueObject : public FJsonValue
{
public:
    // A null object is written as null.
    explicit FJsonValueObject(TSharedPtr<FJsonObject> Object) : FJsonValue(EJson::Object, std::move(Object)) {}
};
