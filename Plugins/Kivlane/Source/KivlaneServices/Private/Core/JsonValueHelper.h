#pragma once
// Lenient reading of loosely typed JSON values into engine value types: a number may come as a
// string, a vector as an array, an object or JSON text inside a string, a colour as a name or a hex
// code. Each form is tried in a fixed order; the answer is a success flag, never a message. Also
// writes the engine's property texts of vectors, rotators and colours. Stateless; any thread.
#include "Core/CoreTypes.h"

class FJsonObject;
class FJsonValue;
struct FColor;
struct FLinearColor;
struct FMargin;
struct FRotator;
struct FVector;
struct FVector2D;

class FJsonValueHelper
{
public:
    // A string value re-read with ParseStringToValue; anything else unchanged.
    static TSharedPtr<FJsonValue> CoerceValue(const TSharedPtr<FJsonValue>& Value);
    // The typed value the text spells (JSON, true/yes/false/no/null, a number), else the text itself.
    static TSharedPtr<FJsonValue> ParseStringToValue(const FString& Text);

    static bool TryGetNumber(const TSharedPtr<FJsonValue>& Value, double& Out);
    static bool TryGetBool(const TSharedPtr<FJsonValue>& Value, bool& Out);
    static bool TryGetString(const TSharedPtr<FJsonValue>& Value, FString& Out);
    static bool TryGetArray(const TSharedPtr<FJsonValue>& Value, TArray<TSharedPtr<FJsonValue>>& Out);
    static bool TryGetObject(const TSharedPtr<FJsonValue>& Value, TSharedPtr<FJsonObject>& Out);
    static bool TryGetNumberArray(const TSharedPtr<FJsonValue>& Value, TArray<double>& Out);
    static bool TryGetVector(const TSharedPtr<FJsonValue>& Value, FVector& Out);
    static bool TryGetVector2D(const TSharedPtr<FJsonValue>& Value, FVector2D& Out);
    static bool TryGetRotator(const TSharedPtr<FJsonValue>& Value, FRotator& Out);
    static bool TryGetLinearColor(const TSharedPtr<FJsonValue>& Value, FLinearColor& Out);
    static bool TryGetMargin(const TSharedPtr<FJsonValue>& Value, float& OutLeft, float& OutTop, float& OutRight,
                             float& OutBottom);
    static bool TryGetMargin(const TSharedPtr<FJsonValue>& Value, FMargin& Out);

    static bool TryGetVectorField(const TSharedPtr<FJsonObject>& Object, const FString& Field, FVector& Out);
    static bool TryGetVector2DField(const TSharedPtr<FJsonObject>& Object, const FString& Field, FVector2D& Out);
    static bool TryGetLinearColorField(const TSharedPtr<FJsonObject>& Object, const FString& Field, FLinearColor& Out);
    static bool TryGetMarginField(const TSharedPtr<FJsonObject>& Object, const FString& Field, FMargin& Out);

    // Hex, a colour name, the engine's colour text or a comma list of numbers.
    static bool TryParseLinearColor(const FString& Text, FLinearColor& Out);

    // The value as property text: colour, vector or rotator texts, else the string, number or boolean.
    static bool TryConvertToPropertyString(const TSharedPtr<FJsonValue>& Value, FString& Out);
    // As above for a property of a known struct ("Vector", "Rotator", "LinearColor", "Color"): an
    // array of three numbers then becomes that struct's text instead of always a colour.
    static bool TryConvertToPropertyString(const TSharedPtr<FJsonValue>& Value, const FString& TargetStruct, FString& Out);

    static FString VectorToPropertyString(const FVector& Vector);
    static FString RotatorToPropertyString(const FRotator& Rotator);
    static FString FColorToPropertyString(const FColor& Color);
    static FString LinearColorToFColorPropertyString(const FLinearColor& Color);
    static FString LinearColorToPropertyString(const FLinearColor& Color);

    static TSharedPtr<FJsonValue> MakeArrayValue(const FVector2D& Vector);
    static TSharedPtr<FJsonValue> MakeArrayValue(const FVector& Vector);
    static TSharedPtr<FJsonValue> MakeArrayValue(const TArray<double>& Values);

private:
    static bool LooksLikeJson(const FString& Text);
    static bool TryParseHexColor(const FString& Text, FLinearColor& Out);
    static bool TryParseNamedColor(const FString& Text, FLinearColor& Out);
};
