// Lenient JSON value reading and the property texts, as tables of cases.
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/JsonValueHelper.h"
#include "Core/Math/Color.h"
#include "Core/Math/Margin.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"

#include <gtest/gtest.h>

namespace
{
    // The JSON text; a bare word that is not JSON becomes a string value.
    TSharedPtr<FJsonValue> V(const char* Json) { return Json::ParseValue(Json); }
    // Builds a string value without parsing, so S("[1, 2, 3]") is text that holds brackets while
    // V("[1, 2, 3]") is a real array; several cases below depend on that difference.
    TSharedPtr<FJsonValue> S(const char* Text) { return MakeShared<FJsonValueString>(Text); }

    // Condensed JSON of a value, so a string shows its quotes and a number does not; the cases use
    // it as the compared form and as the failure message.
    FString Typed(const TSharedPtr<FJsonValue>& Value)
    {
        FString Text;
        FJsonSerializer::Serialize(Value, Text, EJsonPrintPolicy::Condensed);
        return Text;
    }
}

TEST(FJsonValueHelperTest, ParseStringToValue)
{
    // Each input is trimmed before it is tried as JSON, yet text that does not parse comes back
    // untrimmed as a string, as " hello " and "   " show; Yes, NO and Null match without regard to
    // case, "on" is not one of those words, and "12abc" or "[broken" stay whole strings.
    const std::pair<const char*, const char*> Cases[] = {
        {" 42 ", "42"},       {" hello ", "\" hello \""}, {"", "\"\""},       {"   ", "\"   \""},
        {"Yes", "true"},      {"NO", "false"},            {"Null", "null"},   {"on", "\"on\""},
        {"1.5e3", "1500"},    {"1.2.3", "1.2"},           {"12abc", "\"12abc\""}, {"-7", "-7"},
        {"[1, \"a\"]", "[1,\"a\"]"}, {"{\"k\": 1}", "{\"k\":1}"}, {"[broken", "\"[broken\""},
    };
    for (const auto& [Text, Expected] : Cases)
    {
        // Comparing the serialized form checks the value's type as well as its content, so the
        // number 42 and the string "42" differ.
        EXPECT_EQ(Typed(FJsonValueHelper::ParseStringToValue(Text)), Expected) << Text;
    }
}

TEST(FJsonValueHelperTest, NumbersBooleansAndStrings)
{
    struct FNumberCase
    {
        TSharedPtr<FJsonValue> Value;
        bool bOk;
        double Expected;
    };
    // A string with a leading number, such as "5 px", reads as that number and true reads as 1,
    // while empty text or an array fails.
    const FNumberCase Numbers[] = {
        {S("5 px"), true, 5},  {S("abc"), false, 0}, {S("0"), true, 0},      {V("true"), true, 1},
        {S("1e5"), true, 1e5}, {S(".0"), true, 0},   {S(""), false, 0},      {V("[1]"), false, 0},
    };
    for (const FNumberCase& Case : Numbers)
    {
        // -1 matches no expected value, so a success that never writes Out is caught.
        double Out = -1;
        EXPECT_EQ(FJsonValueHelper::TryGetNumber(Case.Value, Out), Case.bOk) << Typed(Case.Value);
        if (Case.bOk)
        {
            EXPECT_EQ(Out, Case.Expected) << Typed(Case.Value);
        }
    }
    // Booleans come from numbers (0.0 is false) and from trimmed, case-insensitive words such as "
    // TRUE " and "off"; an unknown word or null fails.
    const std::tuple<TSharedPtr<FJsonValue>, bool, bool> Bools[] = {
        {V("0.0"), true, false}, {S(" TRUE "), true, true}, {S("off"), true, false}, {S("maybe"), false, false}, {V("null"), false, false},
    };
    for (const auto& [Value, bOk, Expected] : Bools)
    {
        bool Out = false;
        EXPECT_EQ(FJsonValueHelper::TryGetBool(Value, Out), bOk) << Typed(Value);
        // Out is checked after failures too: it starts false and every failing case expects it
        // still false.
        EXPECT_EQ(Out, Expected) << Typed(Value);
    }
    FString Text;
    EXPECT_TRUE(FJsonValueHelper::TryGetString(V("1234567"), Text));
    // A number read as a string gets six significant digits in exponent form, so 1234567 becomes
    // "1.23457e+06".
    EXPECT_EQ(Text, "1.23457e+06");
    EXPECT_TRUE(FJsonValueHelper::TryGetString(V("null"), Text));
    // null reads as an empty string and counts as success, while an object is refused.
    EXPECT_EQ(Text, "");
    EXPECT_FALSE(FJsonValueHelper::TryGetString(V("{}"), Text));
    double Unused = 0;
    EXPECT_FALSE(FJsonValueHelper::TryGetNumber(nullptr, Unused));
}

TEST(FJsonValueHelperTest, VectorsAndRotators)
{
    // A string holding bracketed JSON is parsed but "1,2,3" without brackets is not; fewer than
    // three elements fail, extra ones are ignored and "2" as text still counts; object keys match
    // without regard to case, yet X, Y and Z must all be present.
    const std::tuple<TSharedPtr<FJsonValue>, bool, FVector> Vectors[] = {
        {S("[1, 2, 3]"), true, FVector(1, 2, 3)},
        {S("1,2,3"), false, FVector()},
        {V("[1, 2]"), false, FVector()},
        {V("[1, \"2\", 3, 4]"), true, FVector(1, 2, 3)},
        {V("{\"x\": 1, \"Y\": 2}"), false, FVector()},
        {V("{\"X\": 1, \"y\": 2, \"z\": 3}"), true, FVector(1, 2, 3)},
    };
    for (const auto& [Value, bOk, Expected] : Vectors)
    {
        FVector Out;
        EXPECT_EQ(FJsonValueHelper::TryGetVector(Value, Out), bOk) << Typed(Value);
        // Failing cases expect FVector(), so a failure leaves the default Out as it was.
        EXPECT_EQ(Out, Expected) << Typed(Value);
    }
    FRotator Rotator;
    // Rotators accept the same x, y, z keys, taken in the order of FRotator's constructor, so 10,
    // 20, 30 become FRotator(10, 20, 30).
    EXPECT_TRUE(FJsonValueHelper::TryGetRotator(V("{\"x\": 10, \"y\": 20, \"z\": 30}"), Rotator));
    EXPECT_EQ(Rotator, FRotator(10, 20, 30));
    FVector2D Vector2D;
    // The field name "at" finds "At" without regard to case, and a three-element array gives its
    // first two numbers to X and Y.
    EXPECT_TRUE(FJsonValueHelper::TryGetVector2DField(Json::ParseObject("{\"At\": [4, 5, 6]}"), "at", Vector2D));
    EXPECT_EQ(Vector2D.X, 4);
    EXPECT_EQ(Vector2D.Y, 5);
    // A null object is a failure.
    EXPECT_FALSE(FJsonValueHelper::TryGetVector2DField(nullptr, "at", Vector2D));
}

TEST(FJsonValueHelperTest, Margins)
{
    // One number sets all four sides; two are repeated as (1, 2, 1, 2); three fail and five keep
    // the first four; an object fills only the sides it names, so {} gives zeros and still counts
    // as success; a numeric string reads as one number.
    const std::tuple<TSharedPtr<FJsonValue>, bool, FMargin> Cases[] = {
        {V("4"), true, FMargin(4)},
        {V("[1, 2]"), true, FMargin(1, 2, 1, 2)},
        {V("[1, 2, 3]"), false, FMargin()},
        {V("[1, 2, 3, 4, 5]"), true, FMargin(1, 2, 3, 4)},
        {V("{}"), true, FMargin()},
        {V("{\"left\": 5}"), true, FMargin(5, 0, 0, 0)},
        {S("7"), true, FMargin(7)},
        {V("null"), false, FMargin()},
    };
    for (const auto& [Value, bOk, Expected] : Cases)
    {
        FMargin Out;
        EXPECT_EQ(FJsonValueHelper::TryGetMargin(Value, Out), bOk) << Typed(Value);
        EXPECT_TRUE(Out == Expected) << Typed(Value);
    }
}

TEST(FJsonValueHelperTest, Colours)
{
    // Three elements take alpha 1, and a channel above 1, such as 2, is kept; objects need full
    // channel names, so r and g alone fail; a named colour is trimmed and matched without regard
    // to case, and hex text works inside a JSON string too.
    const std::tuple<TSharedPtr<FJsonValue>, bool, FLinearColor> FromJson[] = {
        {V("[1, 0, 0]"), true, FLinearColor(1, 0, 0, 1)},
        {V("[2, 0, 0, 0.5]"), true, FLinearColor(2, 0, 0, 0.5f)},
        {V("{\"red\": 1, \"green\": 1, \"blue\": 0}"), true, FLinearColor(1, 1, 0, 1)},
        {V("{\"r\": 1, \"g\": 1}"), false, FLinearColor()},
        {S(" Teal "), true, FLinearColor(0, 0.5f, 0.5f, 1)},
        {S("#F00"), true, FLinearColor(1, 0, 0, 1)},
        {S("(R=1,G=0,B=0)"), false, FLinearColor()},
    };
    for (const auto& [Value, bOk, Expected] : FromJson)
    {
        FLinearColor Out;
        EXPECT_EQ(FJsonValueHelper::TryGetLinearColor(Value, Out), bOk) << Typed(Value);
        // Equals compares the float channels with a tolerance.
        EXPECT_TRUE(Out.Equals(Expected)) << Typed(Value);
    }
    // Hex takes three, six or eight digits, so "#F00" expands each digit and "#FF000080" carries
    // alpha 128/255, while four digits fail; the grey channels of "#808080" are not 128/255 like
    // that alpha, so colour channels and alpha are converted differently; bare numbers in
    // parentheses, R= to A= text and trimmed two-word names also parse, and two bare numbers fail.
    const std::tuple<const char*, bool, FLinearColor> FromText[] = {
        {"#F00", true, FLinearColor(1, 0, 0, 1)},
        {"#FF000080", true, FLinearColor(1, 0, 0, 128 / 255.f)},
        {"#808080", true, FLinearColor(0.2158605f, 0.2158605f, 0.2158605f, 1)},
        {"#1234", false, FLinearColor()},
        {" Warm White ", true, FLinearColor(1, 0.85f, 0.6f, 1)},
        {"(0.1, 0.2, 0.3)", true, FLinearColor(0.1f, 0.2f, 0.3f, 1)},
        {"(R=0.5,G=0.25,B=1,A=0.5)", true, FLinearColor(0.5f, 0.25f, 1, 0.5f)},
        {"1,2", false, FLinearColor()},
        {"[1,0,0]", true, FLinearColor(0, 0, 0, 1)},
    };
    for (const auto& [Text, bOk, Expected] : FromText)
    {
        FLinearColor Out;
        EXPECT_EQ(FJsonValueHelper::TryParseLinearColor(Text, Out), bOk) << Text;
        if (bOk)
        {
            // All four channels are printed because a tolerant mismatch would otherwise show only
            // the input text.
            EXPECT_TRUE(Out.Equals(Expected)) << Text << " " << Out.R << "," << Out.G << "," << Out.B << "," << Out.A;
        }
    }
}

TEST(FJsonValueHelperTest, PropertyTexts)
{
    struct FCase
    {
        TSharedPtr<FJsonValue> Value;
        const char* Target;
        const char* Expected;
    };
    // With an empty target, a three-number array is taken as a colour written with byte channels
    // (1 becomes 255, alpha 255), objects with X, Y, Z or Pitch, Yaw, Roll become struct text with
    // six decimals, and strings, numbers and booleans pass through as plain text.
    const FCase Cases[] = {
        {V("[1, 0, 0]"), "", "(R=255,G=0,B=0,A=255)"},
        {V("{\"X\": 1, \"Y\": 2, \"Z\": 3}"), "", "(X=1.000000,Y=2.000000,Z=3.000000)"},
        {V("{\"Pitch\": 1, \"Yaw\": 2, \"Roll\": 3}"), "", "(Pitch=1.000000,Yaw=2.000000,Roll=3.000000)"},
        {S("plain"), "", "plain"},
        {V("2.5"), "", "2.5"},
        {V("false"), "", "false"},
        // With the target's struct known, three numbers are what that struct needs.
        {V("[1, 0, 0]"), "Vector", "(X=1.000000,Y=0.000000,Z=0.000000)"},
        {V("[10, 20, 30]"), "Rotator", "(Pitch=10.000000,Yaw=20.000000,Roll=30.000000)"},
        {V("[1, 0.5, 0]"), "LinearColor", "(R=1.000000,G=0.500000,B=0.000000,A=1.000000)"},
    };
    for (const FCase& Case : Cases)
    {
        FString Out;
        EXPECT_TRUE(FJsonValueHelper::TryConvertToPropertyString(Case.Value, Case.Target, Out)) << Typed(Case.Value);
        EXPECT_EQ(Out, Case.Expected) << Typed(Case.Value);
    }
    FString Out;
    // The two-argument form, with no target, fails for null.
    EXPECT_FALSE(FJsonValueHelper::TryConvertToPropertyString(V("null"), Out));
    // A named target still needs enough numbers: two do not make a Vector.
    EXPECT_FALSE(FJsonValueHelper::TryConvertToPropertyString(V("[1, 2]"), "Vector", Out));
    // MakeArrayValue goes the other way, writing a vector as a plain three-number array.
    EXPECT_EQ(Typed(FJsonValueHelper::MakeArrayValue(FVector(1, 2, 3))), "[1,2,3]");
}
