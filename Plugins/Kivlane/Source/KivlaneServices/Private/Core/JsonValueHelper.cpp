#include "Core/JsonValueHelper.h"

#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Math/Color.h"
#include "Core/Math/Margin.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "Core/LenientNumber.h"
#include "Core/Text/Str.h"

namespace
{
    struct FNamedColor
    {
        const char* Name;
        FLinearColor Color;
    };
    const FNamedColor NamedColors[] = {
        {"white", FLinearColor(1.f, 1.f, 1.f, 1.f)},
        {"black", FLinearColor(0.f, 0.f, 0.f, 1.f)},
        {"red", FLinearColor(1.f, 0.f, 0.f, 1.f)},
        {"green", FLinearColor(0.f, 1.f, 0.f, 1.f)},
        {"blue", FLinearColor(0.f, 0.f, 1.f, 1.f)},
        {"yellow", FLinearColor(1.f, 1.f, 0.f, 1.f)},
        {"cyan", FLinearColor(0.f, 1.f, 1.f, 1.f)},
        {"magenta", FLinearColor(1.f, 0.f, 1.f, 1.f)},
        {"purple", FLinearColor(1.f, 0.f, 1.f, 1.f)},
        {"orange", FLinearColor(1.f, 0.5f, 0.f, 1.f)},
        {"gray", FLinearColor(0.5f, 0.5f, 0.5f, 1.f)},
        {"grey", FLinearColor(0.5f, 0.5f, 0.5f, 1.f)},
        {"transparent", FLinearColor(0.f, 0.f, 0.f, 0.f)},
        {"warm", FLinearColor(1.f, 0.85f, 0.6f, 1.f)},
        {"warm white", FLinearColor(1.f, 0.85f, 0.6f, 1.f)},
        {"cool", FLinearColor(0.9f, 0.95f, 1.f, 1.f)},
        {"cool white", FLinearColor(0.9f, 0.95f, 1.f, 1.f)},
        {"daylight", FLinearColor(1.f, 1.f, 0.98f, 1.f)},
        {"candle", FLinearColor(1.f, 0.6f, 0.2f, 1.f)},
        {"candlelight", FLinearColor(1.f, 0.6f, 0.2f, 1.f)},
        {"sunset", FLinearColor(1.f, 0.7f, 0.3f, 1.f)},
        {"golden", FLinearColor(1.f, 0.7f, 0.3f, 1.f)},
        {"pink", FLinearColor(1.f, 0.75f, 0.8f, 1.f)},
        {"brown", FLinearColor(0.6f, 0.4f, 0.2f, 1.f)},
        {"lime", FLinearColor(0.5f, 1.f, 0.f, 1.f)},
        {"navy", FLinearColor(0.f, 0.f, 0.5f, 1.f)},
        {"teal", FLinearColor(0.f, 0.5f, 0.5f, 1.f)},
    };

    // Object keys tried for each component, in order.
    using FKeys = std::initializer_list<const char*>;

    bool ReadKey(const TSharedPtr<FJsonObject>& Object, FKeys Keys, double& Out)
    {
        for (const char* Key : Keys)
        {
            if (Object->TryGetNumberField(Key, Out))
            {
                return true;
            }
        }
        return false;
    }

    // The coerced value's numbers when it is an array (or array text) of numbers only.
    bool CoercedNumbers(const TSharedPtr<FJsonValue>& Coerced, TArray<double>& Out)
    {
        return Coerced && Coerced->Type == EJson::Array && FJsonValueHelper::TryGetNumberArray(Coerced, Out);
    }

    TSharedPtr<FJsonObject> CoercedObject(const TSharedPtr<FJsonValue>& Coerced)
    {
        return Coerced && Coerced->Type == EJson::Object ? Coerced->AsObject() : nullptr;
    }

    TSharedPtr<FJsonValue> Field(const TSharedPtr<FJsonObject>& Object, const FString& Name)
    {
        return Object ? Object->TryGetField(Name) : nullptr;
    }
}

bool FJsonValueHelper::LooksLikeJson(const FString& Text)
{
    if (Text.empty())
    {
        return false;
    }
    const char First = Text.front();
    const char Last = Text.back();
    return (First == '[' && Last == ']') || (First == '{' && Last == '}') || (Text.size() >= 2 && First == '"' && Last == '"');
}

TSharedPtr<FJsonValue> FJsonValueHelper::ParseStringToValue(const FString& Text)
{
    const FString Trimmed = Str::TrimStartAndEnd(Text);
    if (Trimmed.empty())
    {
        return MakeShared<FJsonValueString>(Text);
    }
    if (LooksLikeJson(Trimmed))
    {
        if (TSharedPtr<FJsonValue> Parsed = Json::ParseValue(Trimmed))
        {
            return Parsed;
        }
    }
    const FString Lower = Str::ToLower(Trimmed);
    if (Lower == "true" || Lower == "yes")
    {
        return MakeShared<FJsonValueBoolean>(true);
    }
    if (Lower == "false" || Lower == "no")
    {
        return MakeShared<FJsonValueBoolean>(false);
    }
    if (Lower == "null")
    {
        return MakeShared<FJsonValueNull>();
    }
    const bool bCandidate = Str::IsNumeric(Trimmed) || (Trimmed[0] == '-' && Str::IsNumeric(Trimmed.substr(1))) ||
                            Trimmed.find('.') != FString::npos;
    double Number = 0.0;
    if (bCandidate && LenientNumber::TryRead(Trimmed, Number))
    {
        return MakeShared<FJsonValueNumber>(Number);
    }
    return MakeShared<FJsonValueString>(Text);
}

TSharedPtr<FJsonValue> FJsonValueHelper::CoerceValue(const TSharedPtr<FJsonValue>& Value)
{
    return Value && Value->Type == EJson::String ? ParseStringToValue(Value->AsString()) : Value;
}

bool FJsonValueHelper::TryGetNumber(const TSharedPtr<FJsonValue>& Value, double& Out)
{
    if (!Value)
    {
        return false;
    }
    switch (Value->Type)
    {
    case EJson::Number:
        Out = Value->AsNumber();
        return true;
    case EJson::Boolean:
        Out = Value->AsBool() ? 1.0 : 0.0;
        return true;
    case EJson::String:
        return LenientNumber::TryRead(Str::TrimStartAndEnd(Value->AsString()), Out);
    default:
        return false;
    }
}

bool FJsonValueHelper::TryGetBool(const TSharedPtr<FJsonValue>& Value, bool& Out)
{
    if (!Value)
    {
        return false;
    }
    if (Value->Type == EJson::Boolean)
    {
        Out = Value->AsBool();
        return true;
    }
    if (Value->Type == EJson::Number)
    {
        Out = Value->AsNumber() != 0.0;
        return true;
    }
    if (Value->Type != EJson::String)
    {
        return false;
    }
    const FString Word = Str::ToLower(Str::TrimStartAndEnd(Value->AsString()));
    if (Word == "true" || Word == "yes" || Word == "1" || Word == "on")
    {
        Out = true;
        return true;
    }
    if (Word == "false" || Word == "no" || Word == "0" || Word == "off")
    {
        Out = false;
        return true;
    }
    return false;
}

bool FJsonValueHelper::TryGetString(const TSharedPtr<FJsonValue>& Value, FString& Out)
{
    if (!Value)
    {
        return false;
    }
    switch (Value->Type)
    {
    case EJson::String:
        Out = Value->AsString();
        return true;
    case EJson::Number:
        Out = Str::Printf("%g", Value->AsNumber());
        return true;
    case EJson::Boolean:
        Out = Value->AsBool() ? "true" : "false";
        return true;
    case EJson::Null:
        Out.clear();
        return true;
    default:
        return false;
    }
}

bool FJsonValueHelper::TryGetArray(const TSharedPtr<FJsonValue>& Value, TArray<TSharedPtr<FJsonValue>>& Out)
{
    const TSharedPtr<FJsonValue> Coerced = CoerceValue(Value);
    if (!Coerced || Coerced->Type != EJson::Array)
    {
        return false;
    }
    Out = Coerced->AsArray();
    return true;
}

bool FJsonValueHelper::TryGetObject(const TSharedPtr<FJsonValue>& Value, TSharedPtr<FJsonObject>& Out)
{
    const TSharedPtr<FJsonObject> Object = CoercedObject(CoerceValue(Value));
    if (!Object)
    {
        return false;
    }
    Out = Object;
    return true;
}

bool FJsonValueHelper::TryGetNumberArray(const TSharedPtr<FJsonValue>& Value, TArray<double>& Out)
{
    Out.clear();
    TArray<TSharedPtr<FJsonValue>> Elements;
    if (!TryGetArray(Value, Elements))
    {
        return false;
    }
    for (const TSharedPtr<FJsonValue>& Element : Elements)
    {
        double Number = 0.0;
        if (!TryGetNumber(Element, Number))
        {
            return false;
        }
        Out.push_back(Number);
    }
    return true;
}

bool FJsonValueHelper::TryGetVector(const TSharedPtr<FJsonValue>& Value, FVector& Out)
{
    const TSharedPtr<FJsonValue> Coerced = CoerceValue(Value);
    TArray<double> Numbers;
    if (CoercedNumbers(Coerced, Numbers))
    {
        if (Numbers.size() < 3)
        {
            return false;
        }
        Out = FVector(Numbers[0], Numbers[1], Numbers[2]);
        return true;
    }
    const TSharedPtr<FJsonObject> Object = CoercedObject(Coerced);
    double X = 0.0, Y = 0.0, Z = 0.0;
    if (!Object || !ReadKey(Object, {"X", "x"}, X) || !ReadKey(Object, {"Y", "y"}, Y) || !ReadKey(Object, {"Z", "z"}, Z))
    {
        return false;
    }
    Out = FVector(X, Y, Z);
    return true;
}

bool FJsonValueHelper::TryGetVector2D(const TSharedPtr<FJsonValue>& Value, FVector2D& Out)
{
    const TSharedPtr<FJsonValue> Coerced = CoerceValue(Value);
    TArray<double> Numbers;
    if (CoercedNumbers(Coerced, Numbers))
    {
        if (Numbers.size() < 2)
        {
            return false;
        }
        Out = FVector2D(Numbers[0], Numbers[1]);
        return true;
    }
    const TSharedPtr<FJsonObject> Object = CoercedObject(Coerced);
    double X = 0.0, Y = 0.0;
    if (!Object || !ReadKey(Object, {"X", "x"}, X) || !ReadKey(Object, {"Y", "y"}, Y))
    {
        return false;
    }
    Out = FVector2D(X, Y);
    return true;
}

bool FJsonValueHelper::TryGetRotator(const TSharedPtr<FJsonValue>& Value, FRotator& Out)
{
    const TSharedPtr<FJsonValue> Coerced = CoerceValue(Value);
    TArray<double> Numbers;
    if (CoercedNumbers(Coerced, Numbers))
    {
        if (Numbers.size() < 3)
        {
            return false;
        }
        Out = FRotator(Numbers[0], Numbers[1], Numbers[2]);
        return true;
    }
    const TSharedPtr<FJsonObject> Object = CoercedObject(Coerced);
    double Pitch = 0.0, Yaw = 0.0, Roll = 0.0;
    if (!Object || !ReadKey(Object, {"Pitch", "pitch", "P", "p", "X", "x"}, Pitch) ||
        !ReadKey(Object, {"Yaw", "yaw", "Y", "y"}, Yaw) || !ReadKey(Object, {"Roll", "roll", "R", "r", "Z", "z"}, Roll))
    {
        return false;
    }
    Out = FRotator(Pitch, Yaw, Roll);
    return true;
}

bool FJsonValueHelper::TryGetLinearColor(const TSharedPtr<FJsonValue>& Value, FLinearColor& Out)
{
    if (!Value)
    {
        return false;
    }
    if (Value->Type == EJson::String)
    {
        const FString Text = Str::TrimStartAndEnd(Value->AsString());
        if ((!Text.empty() && Text[0] == '#' && TryParseHexColor(Text, Out)) || TryParseNamedColor(Str::ToLower(Text), Out))
        {
            return true;
        }
    }
    const TSharedPtr<FJsonValue> Coerced = CoerceValue(Value);
    TArray<double> Numbers;
    if (CoercedNumbers(Coerced, Numbers))
    {
        if (Numbers.size() < 3)
        {
            return false;
        }
        Out = FLinearColor(static_cast<float>(Numbers[0]), static_cast<float>(Numbers[1]), static_cast<float>(Numbers[2]),
                           Numbers.size() >= 4 ? static_cast<float>(Numbers[3]) : 1.f);
        return true;
    }
    const TSharedPtr<FJsonObject> Object = CoercedObject(Coerced);
    double R = 0.0, G = 0.0, B = 0.0, A = 1.0;
    if (!Object || !ReadKey(Object, {"R", "r", "Red", "red"}, R) || !ReadKey(Object, {"G", "g", "Green", "green"}, G) ||
        !ReadKey(Object, {"B", "b", "Blue", "blue"}, B))
    {
        return false;
    }
    ReadKey(Object, {"A", "a", "Alpha", "alpha"}, A);
    Out = FLinearColor(static_cast<float>(R), static_cast<float>(G), static_cast<float>(B), static_cast<float>(A));
    return true;
}

bool FJsonValueHelper::TryGetMargin(const TSharedPtr<FJsonValue>& Value, float& OutLeft, float& OutTop, float& OutRight,
                                    float& OutBottom)
{
    const TSharedPtr<FJsonValue> Coerced = CoerceValue(Value);
    if (!Coerced)
    {
        return false;
    }
    double Uniform = 0.0;
    if (Coerced->Type != EJson::Array && Coerced->Type != EJson::Object && TryGetNumber(Coerced, Uniform))
    {
        OutLeft = OutTop = OutRight = OutBottom = static_cast<float>(Uniform);
        return true;
    }
    TArray<double> Numbers;
    if (CoercedNumbers(Coerced, Numbers))
    {
        if (Numbers.size() == 1)
        {
            OutLeft = OutTop = OutRight = OutBottom = static_cast<float>(Numbers[0]);
        }
        else if (Numbers.size() == 2)
        {
            OutLeft = OutRight = static_cast<float>(Numbers[0]);
            OutTop = OutBottom = static_cast<float>(Numbers[1]);
        }
        else if (Numbers.size() >= 4)
        {
            OutLeft = static_cast<float>(Numbers[0]);
            OutTop = static_cast<float>(Numbers[1]);
            OutRight = static_cast<float>(Numbers[2]);
            OutBottom = static_cast<float>(Numbers[3]);
        }
        else
        {
            return false;
        }
        return true;
    }
    const TSharedPtr<FJsonObject> Object = CoercedObject(Coerced);
    if (!Object)
    {
        return false;
    }
    double Left = 0.0, Top = 0.0, Right = 0.0, Bottom = 0.0;
    ReadKey(Object, {"Left", "left", "L", "l"}, Left);
    ReadKey(Object, {"Top", "top", "T", "t"}, Top);
    ReadKey(Object, {"Right", "right", "R", "r"}, Right);
    ReadKey(Object, {"Bottom", "bottom", "B", "b"}, Bottom);
    OutLeft = static_cast<float>(Left);
    OutTop = static_cast<float>(Top);
    OutRight = static_cast<float>(Right);
    OutBottom = static_cast<float>(Bottom);
    return true;
}

bool FJsonValueHelper::TryGetMargin(const TSharedPtr<FJsonValue>& Value, FMargin& Out)
{
    float Left = 0.f, Top = 0.f, Right = 0.f, Bottom = 0.f;
    if (!TryGetMargin(Value, Left, Top, Right, Bottom))
    {
        return false;
    }
    Out = FMargin(Left, Top, Right, Bottom);
    return true;
}

bool FJsonValueHelper::TryGetVectorField(const TSharedPtr<FJsonObject>& Object, const FString& Name, FVector& Out)
{
    const TSharedPtr<FJsonValue> Value = Field(Object, Name);
    return Value && TryGetVector(Value, Out);
}

bool FJsonValueHelper::TryGetVector2DField(const TSharedPtr<FJsonObject>& Object, const FString& Name, FVector2D& Out)
{
    const TSharedPtr<FJsonValue> Value = Field(Object, Name);
    return Value && TryGetVector2D(Value, Out);
}

bool FJsonValueHelper::TryGetLinearColorField(const TSharedPtr<FJsonObject>& Object, const FString& Name, FLinearColor& Out)
{
    const TSharedPtr<FJsonValue> Value = Field(Object, Name);
    return Value && TryGetLinearColor(Value, Out);
}

bool FJsonValueHelper::TryGetMarginField(const TSharedPtr<FJsonObject>& Object, const FString& Name, FMargin& Out)
{
    const TSharedPtr<FJsonValue> Value = Field(Object, Name);
    return Value && TryGetMargin(Value, Out);
}

bool FJsonValueHelper::TryParseHexColor(const FString& Text, FLinearColor& Out)
{
    FString Hex = !Text.empty() && Text[0] == '#' ? Text.substr(1) : Text;
    if (Hex.size() == 3)
    {
        Hex = Str::Printf("%c%c%c%c%c%c", Hex[0], Hex[0], Hex[1], Hex[1], Hex[2], Hex[2]);
    }
    if (Hex.size() == 6)
    {
        Hex += "FF";
    }
    if (Hex.size() != 8)
    {
        return false;
    }
    Out = FLinearColor::FromSRGBColor(FColor::FromHex(Hex));
    return true;
}

bool FJsonValueHelper::TryParseNamedColor(const FString& Text, FLinearColor& Out)
{
    for (const FNamedColor& Named : NamedColors)
    {
        if (Str::EqualsIgnoreCase(Text, Named.Name))
        {
            Out = Named.Color;
            return true;
        }
    }
    return false;
}

bool FJsonValueHelper::TryParseLinearColor(const FString& Text, FLinearColor& Out)
{
    const FString Trimmed = Str::TrimStartAndEnd(Text);
    if (Trimmed.empty())
    {
        return false;
    }
    if ((Trimmed[0] == '#' && TryParseHexColor(Trimmed, Out)) || TryParseNamedColor(Str::ToLower(Trimmed), Out) ||
        Out.InitFromString(Trimmed))
    {
        return true;
    }
    FString List = Trimmed;
    if (!List.empty() && List.front() == '(')
    {
        List.erase(0, 1);
    }
    if (!List.empty() && List.back() == ')')
    {
        List.pop_back();
    }
    const TArray<FString> Parts = Str::ParseIntoArray(List, ",");
    if (Parts.size() < 3)
    {
        return false;
    }
    Out = FLinearColor(static_cast<float>(Str::Atod(Parts[0])), static_cast<float>(Str::Atod(Parts[1])),
                       static_cast<float>(Str::Atod(Parts[2])), Parts.size() >= 4 ? static_cast<float>(Str::Atod(Parts[3])) : 1.f);
    return true;
}

bool FJsonValueHelper::TryConvertToPropertyString(const TSharedPtr<FJsonValue>& Value, FString& Out)
{
    return TryConvertToPropertyString(Value, FString(), Out);
}

bool FJsonValueHelper::TryConvertToPropertyString(const TSharedPtr<FJsonValue>& Value, const FString& TargetStruct,
                                                  FString& Out)
{
    FLinearColor Color;
    FVector Vector;
    FRotator Rotator;
    if (Str::EqualsIgnoreCase(TargetStruct, "Vector"))
    {
        if (!TryGetVector(Value, Vector))
        {
            return false;
        }
        Out = VectorToPropertyString(Vector);
        return true;
    }
    if (Str::EqualsIgnoreCase(TargetStruct, "Rotator"))
    {
        if (!TryGetRotator(Value, Rotator))
        {
            return false;
        }
        Out = RotatorToPropertyString(Rotator);
        return true;
    }
    if (Str::EqualsIgnoreCase(TargetStruct, "LinearColor"))
    {
        if (!TryGetLinearColor(Value, Color))
        {
            return false;
        }
        Out = LinearColorToPropertyString(Color);
        return true;
    }
    if (TryGetLinearColor(Value, Color))
    {
        Out = LinearColorToFColorPropertyString(Color);
    }
    else if (TryGetVector(Value, Vector))
    {
        Out = VectorToPropertyString(Vector);
    }
    else if (TryGetRotator(Value, Rotator))
    {
        Out = RotatorToPropertyString(Rotator);
    }
    else if (Value && Value->Type == EJson::String)
    {
        Out = Value->AsString();
    }
    else if (Value && Value->Type == EJson::Number)
    {
        Out = Str::Printf("%g", Value->AsNumber());
    }
    else if (Value && Value->Type == EJson::Boolean)
    {
        Out = Value->AsBool() ? "true" : "false";
    }
    else
    {
        return false;
    }
    return true;
}

FString FJsonValueHelper::VectorToPropertyString(const FVector& Vector)
{
    return Str::Printf("(X=%f,Y=%f,Z=%f)", Vector.X, Vector.Y, Vector.Z);
}

FString FJsonValueHelper::RotatorToPropertyString(const FRotator& Rotator)
{
    return Str::Printf("(Pitch=%f,Yaw=%f,Roll=%f)", Rotator.Pitch, Rotator.Yaw, Rotator.Roll);
}

FString FJsonValueHelper::FColorToPropertyString(const FColor& Color)
{
    return Str::Printf("(R=%d,G=%d,B=%d,A=%d)", Color.R, Color.G, Color.B, Color.A);
}

FString FJsonValueHelper::LinearColorToFColorPropertyString(const FLinearColor& Color)
{
    return FColorToPropertyString(Color.ToFColorSRGB());
}

FString FJsonValueHelper::LinearColorToPropertyString(const FLinearColor& Color)
{
    return Str::Printf("(R=%f,G=%f,B=%f,A=%f)", Color.R, Color.G, Color.B, Color.A);
}

TSharedPtr<FJsonValue> FJsonValueHelper::MakeArrayValue(const FVector2D& Vector) { return MakeArrayValue(TArray<double>{Vector.X, Vector.Y}); }

TSharedPtr<FJsonValue> FJsonValueHelper::MakeArrayValue(const FVector& Vector)
{
    return MakeArrayValue(TArray<double>{Vector.X, Vector.Y, Vector.Z});
}

TSharedPtr<FJsonValue> FJsonValueHelper::MakeArrayValue(const TArray<double>& Values)
{
    FJsonArray Array;
    for (double Value : Values)
    {
        Array.push_back(MakeShared<FJsonValueNumber>(Value));
    }
    return MakeShared<FJsonValueArray>(std::move(Array));
}
