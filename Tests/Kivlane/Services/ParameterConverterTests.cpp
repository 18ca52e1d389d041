// Text into reflected properties and property values as JSON text.
#include "Core/ParameterConverter.h"
#include "Objects/Reflection/BoolProperty.h"
#include "Objects/Reflection/NameProperty.h"
#include "Objects/Reflection/NumericProperty.h"
#include "Objects/Reflection/ObjectProperty.h"
#include "Objects/Reflection/StrProperty.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "ServiceTestTypes.h"

#include <gtest/gtest.h>

namespace
{
    // FObjectProperty takes a pointer to a function that returns the allowed class, so these wrap
    // StaticClass.
    UClass* PackageClass() { return UPackage::StaticClass(); }
    UClass* ServiceClass() { return UKivTestEchoService::StaticClass(); }
}

TEST(FParameterConverterTest, Strings)
{
    FStrProperty Property("Text", CPF_None);
    // Unquoted text is only trimmed, keeping a backslash and n as two characters; quoted text
    // loses its quotes and has its escapes decoded, so an escaped quote becomes a quote and \n, \t
    // become control characters.
    const std::pair<const char*, const char*> Cases[] = {
        {"  plain \\n  ", "plain \\n"},
        {"\"say \\\"hi\\\"\"", "say \"hi\""},
        {"\"a\\nb\\tc\"", "a\nb\tc"},
        // An escaped backslash before n stays a backslash and an n.
        {"\"C:\\\\new\"", "C:\\new"},
    };
    for (const auto& [Text, Expected] : Cases)
    {
        FString Value;
        EXPECT_TRUE(FParameterConverter::ConvertParameter(Text, &Property, &Value)) << Text;
        EXPECT_EQ(Value, Expected) << Text;
    }
}

TEST(FParameterConverterTest, NumbersAndBooleansWriteOnlyOnSuccess)
{
    FIntProperty IntProperty("Count", CPF_None);
    // "1.9" truncates to 1 and " -12 " is trimmed; "abc" and empty text fail and leave the preset
    // 5 untouched, which is why every case starts from 5.
    const std::tuple<const char*, bool, int32> Ints[] = {{"1.9", true, 1}, {"0", true, 0}, {"abc", false, 5}, {"0x10", true, 0}, {"", false, 5}, {" -12 ", true, -12}};
    for (const auto& [Text, bOk, Expected] : Ints)
    {
        int32 Value = 5;
        EXPECT_EQ(FParameterConverter::ConvertParameter(Text, &IntProperty, &Value), bOk) << Text;
        EXPECT_EQ(Value, Expected) << Text;
    }
    FFloatProperty FloatProperty("Scale", CPF_None);
    // A leading number counts, so "2.5kg" gives 2.5 and ".0" gives 0, but "." or "x" fail and keep
    // 7.
    const std::tuple<const char*, bool, float> Floats[] = {{"2.5kg", true, 2.5f}, {".0", true, 0.f}, {".", false, 7.f}, {"x", false, 7.f}};
    for (const auto& [Text, bOk, Expected] : Floats)
    {
        float Value = 7.f;
        EXPECT_EQ(FParameterConverter::ConvertParameter(Text, &FloatProperty, &Value), bOk) << Text;
        EXPECT_EQ(Value, Expected) << Text;
    }
    FBoolProperty BoolProperty("bOn", CPF_None);
    // Booleans take a trimmed, case-insensitive true and the digit 0, but "Yes" fails here and
    // leaves the value true, although FJsonValueHelper::ParseStringToValue reads Yes as true.
    const std::tuple<const char*, bool, bool> Bools[] = {{" TRUE ", true, true}, {"0", true, false}, {"Yes", false, true}};
    for (const auto& [Text, bOk, Expected] : Bools)
    {
        bool Value = true;
        EXPECT_EQ(FParameterConverter::ConvertParameter(Text, &BoolProperty, &Value), bOk) << Text;
        EXPECT_EQ(Value, Expected) << Text;
    }
    FNameProperty NameProperty("Name", CPF_None);
    FName Name;
    // A name property has no conversion and fails, as does a null property.
    EXPECT_FALSE(FParameterConverter::ConvertParameter("x", &NameProperty, &Name));
    EXPECT_FALSE(FParameterConverter::ConvertParameter("x", nullptr, &Name));
}

TEST(FParameterConverterTest, ObjectReferencesFindLoadedObjectsOfTheRightClass)
{
    // CreatePackage gives a loaded object under this path for the lookups below to find.
    UPackage* Package = CreatePackage("/Temp/KivConverterTest");
    FObjectProperty AnyObject("Target", CPF_None, &PackageClass);
    UObject* Value = nullptr;
    // A quoted path loses its quotes before the lookup, and ConvertToJson writes the path back
    // quoted.
    EXPECT_TRUE(FParameterConverter::ConvertParameter("\"/Temp/KivConverterTest\"", &AnyObject, &Value));
    EXPECT_EQ(Value, Package);
    EXPECT_EQ(FParameterConverter::ConvertToJson(&AnyObject, &Value), "\"/Temp/KivConverterTest\"");

    // Not loaded, or of a class the property cannot hold: nothing is stored.
    EXPECT_FALSE(FParameterConverter::ConvertParameter("/Temp/NotLoaded", &AnyObject, &Value));
    // A path to nothing loaded fails and Value keeps the package from before.
    EXPECT_EQ(Value, Package);
    FObjectProperty ServiceOnly("Service", CPF_None, &ServiceClass);
    UObject* Service = nullptr;
    // The package exists but is not of the service class, so the property refuses it and Service
    // stays null, which ConvertToJson writes as null.
    EXPECT_FALSE(FParameterConverter::ConvertParameter("/Temp/KivConverterTest", &ServiceOnly, &Service));
    EXPECT_EQ(Service, nullptr);
    EXPECT_EQ(FParameterConverter::ConvertToJson(&ServiceOnly, &Service), "null");
}

TEST(FParameterConverterTest, ValuesAsJson)
{
    FIntProperty IntProperty("Count", CPF_None);
    int32 Int = -7;
    // Integers are written plainly, floats with six decimals, and strings quoted with quote and
    // backslash escaped.
    EXPECT_EQ(FParameterConverter::ConvertToJson(&IntProperty, &Int), "-7");
    FFloatProperty FloatProperty("Scale", CPF_None);
    float Float = 0.1f;
    EXPECT_EQ(FParameterConverter::ConvertToJson(&FloatProperty, &Float), "0.100000");
    FStrProperty StrProperty("Text", CPF_None);
    FString Text = "a\"b\\c";
    EXPECT_EQ(FParameterConverter::ConvertToJson(&StrProperty, &Text), "\"a\\\"b\\\\c\"");
    FDoubleProperty DoubleProperty("D", CPF_None);
    double Double = 1.0;
    EXPECT_EQ(FParameterConverter::ConvertToJson(&DoubleProperty, &Double), "{}");
    // A null property gives "null".
    EXPECT_EQ(FParameterConverter::ConvertToJson(nullptr, &Double), "null");
}
