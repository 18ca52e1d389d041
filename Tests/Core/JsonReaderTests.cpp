#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"

#include <gtest/gtest.h>

namespace
{
    FString Nested(int32 Depth, const FString& Open, const FString& Close, const FString& Inner = "")
    {
        FString Text;
        for (int32 I = 0; I < Depth; ++I)
        {
            Text += Open;
        }
        Text += Inner;
        for (int32 I = 0; I < Depth; ++I)
        {
            Text += Close;
        }
        return Text;
    }
}

TEST(JsonReader, InvalidTextFailsWithAnError)
{
    for (const char* Text : {"", "   ", "{", "{\"a\":}", "[1,]", "{'a':1}", "nul", "1 2", "{\"a\":1}x", "{\"a\" 1}",
                             "[1e999]", "\"unterminated", "{\"a\":01}"})
    {
        TSharedPtr<FJsonValue> Value;
        FString Error;
        EXPECT_FALSE(FJsonSerializer::Deserialize(Text, Value, &Error)) << Text;
        EXPECT_FALSE(Value) << Text;
        EXPECT_FALSE(Error.empty()) << Text;
    }
}

TEST(JsonReader, ObjectReaderNeedsAnObjectRoot)
{
    TSharedPtr<FJsonObject> Object;
    FString Error;
    EXPECT_FALSE(FJsonSerializer::Deserialize("[1]", Object, &Error));
    EXPECT_FALSE(Object);
    EXPECT_EQ(Error, "the root is not an object");
    EXPECT_FALSE(Json::ParseObject("3"));
    EXPECT_TRUE(Json::ParseObject(" {} "));
}

TEST(JsonReader, ValueReaderAcceptsAnyRoot)
{
    struct FCase
    {
        const char* Text;
        EJson Type;
    };
    const FCase Cases[] = {
        {"[1, \"a\"]", EJson::Array}, {"3", EJson::Number}, {"\"s\"", EJson::String},
        {"true", EJson::Boolean},     {"null", EJson::Null}, {"{}", EJson::Object},
    };
    for (const FCase& Case : Cases)
    {
        const TSharedPtr<FJsonValue> Value = Json::ParseValue(Case.Text);
        ASSERT_TRUE(Value) << Case.Text;
        EXPECT_EQ(Value->Type, Case.Type) << Case.Text;
    }
}

TEST(JsonReader, ValuesAndOrder)
{
    const TSharedPtr<FJsonObject> Object = Json::ParseObject(
        R"({"z":1,"a":-2.5e2,"big":12345678901234567890,"s":"caf\u00e9 \ud83d\ude00","t":true,"n":null,"arr":[],"o":{"k":"v"}})");
    ASSERT_TRUE(Object);
    TArray<FString> Keys;
    for (const FJsonMember& Member : Object->Values)
    {
        Keys.push_back(Member.Key);
    }
    EXPECT_EQ(Keys, (TArray<FString>{"z", "a", "big", "s", "t", "n", "arr", "o"}));
    EXPECT_DOUBLE_EQ(Object->GetNumberField("a"), -250.0);
    EXPECT_DOUBLE_EQ(Object->GetNumberField("big"), 12345678901234567890.0);
    EXPECT_EQ(Object->GetStringField("s"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_TRUE(Object->GetBoolField("t"));
    EXPECT_TRUE(Object->HasTypedField<EJson::Null>("n"));
    EXPECT_TRUE(Object->GetArrayField("arr").empty());
    EXPECT_EQ(Object->GetObjectField("o")->GetStringField("k"), "v");
}

TEST(JsonReader, RepeatedKeyReplacesInPlaceInAnyCase)
{
    const TSharedPtr<FJsonObject> Object = Json::ParseObject(R"({"a":1,"b":2,"A":3})");
    ASSERT_TRUE(Object);
    EXPECT_EQ(Json::WriteCondensed(Object), R"({"a":3,"b":2})");

    // Large objects take the indexed path; the rule must not change with size.
    FString Text = "{";
    for (int32 I = 0; I < 100; ++I)
    {
        Text += "\"k" + std::to_string(I) + "\":" + std::to_string(I) + ",";
    }
    Text += "\"K5\":\"again\"}";
    const TSharedPtr<FJsonObject> Large = Json::ParseObject(Text);
    ASSERT_TRUE(Large);
    ASSERT_EQ(Large->Values.size(), 100u);
    EXPECT_EQ(Large->Values[5].Key, "k5");
    EXPECT_EQ(Large->GetStringField("k5"), "again");
}

TEST(JsonReader, InvalidUtf8ReadsAsReplacementCharacter)
{
    const TSharedPtr<FJsonObject> Object = Json::ParseObject("{\"a\":\"x\xFFy\"}");
    ASSERT_TRUE(Object);
    EXPECT_EQ(Object->GetStringField("a"), "x\xEF\xBF\xBDy");
}

TEST(JsonReader, DeepNestingFailsCleanlyBeyondTheLimit)
{
    const int32 Limit = FJsonSerializer::MaxDepth;
    for (int32 Depth : {Limit + 1, 2000, 100000})
    {
        for (const auto& [Open, Close] : {std::pair{"[", "]"}, std::pair{"{\"a\":", "}"}})
        {
            TSharedPtr<FJsonValue> Value;
            FString Error;
            EXPECT_FALSE(FJsonSerializer::Deserialize(Nested(Depth, Open, Close, "1"), Value, &Error)) << Depth;
            EXPECT_NE(Error.find("nesting"), FString::npos) << Error;
        }
    }
}

TEST(JsonReader, NestingAtTheLimitParsesAndWritesBack)
{
    const FString Text = Nested(FJsonSerializer::MaxDepth - 1, "{\"a\":", "}", "[1]");
    const TSharedPtr<FJsonObject> Object = Json::ParseObject(Text);
    ASSERT_TRUE(Object);
    EXPECT_EQ(Json::WriteCondensed(Object), Text);
    EXPECT_FALSE(Json::WritePretty(Object).empty());
}

// Whole numbers a double cannot hold exactly keep their text through a read and a write; the others
// are doubles as before.
TEST(JsonReader, WholeNumbersBeyondDoublePrecisionKeepTheirText)
{
    struct FCase
    {
        const char* Text;
        const char* Written;
        double Number;
    };
    const FCase Cases[] = {
        {"9007199254740992", "9007199254740992", 9007199254740992.0},
        {"9007199254740993", "9007199254740993", 9007199254740992.0},
        {"-9007199254740993", "-9007199254740993", -9007199254740992.0},
        {"18446744073709551617", "18446744073709551617", 18446744073709551616.0},
        {"2.5", "2.5", 2.5},
        {"1e3", "1000", 1000.0},
    };
    for (const FCase& Case : Cases)
    {
        const TSharedPtr<FJsonObject> Object = Json::ParseObject(FString("{\"n\":") + Case.Text + "}");
        ASSERT_TRUE(Object) << Case.Text;
        const TSharedPtr<FJsonValue> Value = Object->TryGetField("n");
        EXPECT_EQ(Value->Type, EJson::Number) << Case.Text;
        EXPECT_EQ(Value->AsNumber(), Case.Number) << Case.Text;
        EXPECT_EQ(Value->AsString(), Case.Written) << Case.Text;
        EXPECT_EQ(Json::WriteCondensed(Object), FString("{\"n\":") + Case.Written + "}") << Case.Text;
    }
}
