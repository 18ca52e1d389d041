// JSON text to values: nlohmann's SAX parser (iterative, so deep input cannot overflow the stack while
// parsing) feeding our value tree directly.
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"

#include <nlohmann/json.hpp>

#include <string>

namespace
{
    using FNlohmannJson = nlohmann::ordered_json;

    // Whole numbers up to 2^53 are exact in a double; larger ones keep their text.
    constexpr int64 MaxExactWhole = int64(1) << 53;

    // Beyond this many members a parsed object indexes its keys, so a large object stays linear.
    constexpr size_t KeyIndexThreshold = 32;

    class FTreeBuilder : public nlohmann::json_sax<FNlohmannJson>
    {
    public:
        TSharedPtr<FJsonValue> Root;
        FString Error;

        bool null() override { return Add(MakeShared<FJsonValueNull>()); }
        bool boolean(bool Value) override { return Add(MakeShared<FJsonValueBoolean>(Value)); }
        bool number_integer(number_integer_t Value) override
        {
            const bool bExact = Value >= -MaxExactWhole && Value <= MaxExactWhole;
            return bExact ? AddNumber(static_cast<double>(Value)) : AddNumberText(std::to_string(Value));
        }
        bool number_unsigned(number_unsigned_t Value) override
        {
            const bool bExact = Value <= static_cast<number_unsigned_t>(MaxExactWhole);
            return bExact ? AddNumber(static_cast<double>(Value)) : AddNumberText(std::to_string(Value));
        }
        bool number_float(number_float_t Value, const string_t& Text) override
        {
            // A whole number beyond 64 bits arrives here with its digits.
            const bool bWhole = Text.find_first_not_of("-0123456789") == string_t::npos;
            return bWhole ? AddNumberText(Text) : AddNumber(Value);
        }
        bool string(string_t& Value) override { return Add(MakeShared<FJsonValueString>(std::move(Value))); }
        bool binary(binary_t&) override { return Fail("binary values are not JSON"); }

        bool start_object(std::size_t) override
        {
            if (!Enter())
            {
                return false;
            }
            Stack.back().Object = MakeShared<FJsonObject>();
            return true;
        }

        bool key(string_t& Key) override
        {
            Stack.back().PendingKey = std::move(Key);
            return true;
        }

        bool end_object() override
        {
            TSharedPtr<FJsonObject> Object = std::move(Stack.back().Object);
            Stack.pop_back();
            return Add(MakeShared<FJsonValueObject>(std::move(Object)));
        }

        bool start_array(std::size_t) override
        {
            return Enter();
        }

        bool end_array() override
        {
            FJsonArray Elements = std::move(Stack.back().Elements);
            Stack.pop_back();
            return Add(MakeShared<FJsonValueArray>(std::move(Elements)));
        }

        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& Ex) override
        {
            return Fail(Ex.what());
        }

    private:
        struct FFrame
        {
            TSharedPtr<FJsonObject> Object; // null for an array
            FJsonArray Elements;
            FString PendingKey;
            TCaseInsensitiveMap<size_t> KeyIndex;
        };

        TArray<FFrame> Stack;

        bool Fail(std::string_view Message)
        {
            if (Error.empty())
            {
                Error = FString(Message);
            }
            return false;
        }

        bool Enter()
        {
            if (Stack.size() >= static_cast<size_t>(FJsonSerializer::MaxDepth))
            {
                return Fail(Str::Printf("nesting deeper than %d levels", FJsonSerializer::MaxDepth));
            }
            Stack.emplace_back();
            return true;
        }

        bool AddNumber(double Value)
        {
            return Add(MakeShared<FJsonValueNumber>(Value));
        }

        bool AddNumberText(FString Text)
        {
            return Add(MakeShared<FJsonValueNumberString>(std::move(Text)));
        }

        bool Add(TSharedPtr<FJsonValue> Value)
        {
            if (Stack.empty())
            {
                Root = std::move(Value);
            }
            else if (Stack.back().Object)
            {
                AddMember(Stack.back(), std::move(Value));
            }
            else
            {
                Stack.back().Elements.push_back(std::move(Value));
            }
            return true;
        }

        // A repeated key (in any case) replaces the earlier value in place, as FJsonObject::SetField does.
        static void AddMember(FFrame& Frame, TSharedPtr<FJsonValue> Value)
        {
            TArray<FJsonMember>& Members = Frame.Object->Values;
            if (Frame.KeyIndex.empty() && Members.size() < KeyIndexThreshold)
            {
                Frame.Object->SetField(Frame.PendingKey, std::move(Value));
                return;
            }
            if (Frame.KeyIndex.empty())
            {
                for (size_t I = 0; I < Members.size(); ++I)
                {
                    Frame.KeyIndex.emplace(Members[I].Key, I);
                }
            }
            const auto [It, bAdded] = Frame.KeyIndex.try_emplace(Frame.PendingKey, Members.size());
            if (bAdded)
            {
                Members.push_back({std::move(Frame.PendingKey), std::move(Value)});
            }
            else
            {
                Members[It->second].Value = std::move(Value);
            }
        }
    };

    TSharedPtr<FJsonValue> Parse(std::string_view Text, FString* OutError)
    {
        // Invalid UTF-8 reads as U+FFFD, as everywhere else; only damaged text pays for the copy.
        FString Sanitized;
        if (!Utf8::IsValid(Text))
        {
            Sanitized = Utf8::Sanitize(Text);
            Text = Sanitized;
        }
        FTreeBuilder Builder;
        bool bParsed = false;
        try
        {
            bParsed = FNlohmannJson::sax_parse(Text.begin(), Text.end(), &Builder);
        }
        catch (const std::exception& Ex)
        {
            Builder.Error = Ex.what();
        }
        if (!bParsed || !Builder.Root)
        {
            if (OutError)
            {
                *OutError = Builder.Error.empty() ? FString("invalid JSON") : Builder.Error;
            }
            return nullptr;
        }
        return std::move(Builder.Root);
    }
}

bool FJsonSerializer::Deserialize(std::string_view Text, TSharedPtr<FJsonValue>& OutValue, FString* OutError)
{
    TSharedPtr<FJsonValue> Value = Parse(Text, OutError);
    if (!Value)
    {
        return false;
    }
    OutValue = std::move(Value);
    return true;
}

bool FJsonSerializer::Deserialize(std::string_view Text, TSharedPtr<FJsonObject>& OutObject, FString* OutError)
{
    TSharedPtr<FJsonValue> Value = Parse(Text, OutError);
    if (!Value)
    {
        return false;
    }
    if (Value->Type != EJson::Object)
    {
        if (OutError)
        {
            *OutError = "the root is not an object";
        }
        return false;
    }
    OutObject = Value->AsObject();
    return true;
}

namespace Json
{
    TSharedPtr<FJsonObject> ParseObject(std::string_view Text, FString* OutError)
    {
        TSharedPtr<FJsonObject> Object;
        FJsonSerializer::Deserialize(Text, Object, OutError);
        return Object;
    }

    TSharedPtr<FJsonValue> ParseValue(std::string_view Text, FString* OutError)
    {
        return Parse(Text, OutError);
    }
}
