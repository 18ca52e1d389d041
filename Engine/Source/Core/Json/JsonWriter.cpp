// Values to JSON text: the pretty and condensed writers, byte for byte.
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/Utf8.h"

#include <charconv>
#include <cmath>

namespace
{
    constexpr double TwoPow53 = 9007199254740992.0;

    class FWriter
    {
    public:
        FWriter(FString& InOut, EJsonPrintPolicy Policy) : Out(InOut), bPretty(Policy == EJsonPrintPolicy::Pretty) {}

        void Value(const FJsonValue* V, int32 Depth)
        {
            const FJsonArray* Array = nullptr;
            const TSharedPtr<FJsonObject>* Object = nullptr;
            if (!V || V->Type == EJson::Null || V->Type == EJson::None)
            {
                Out += "null";
            }
            else if (V->Type == EJson::String)
            {
                Json::AppendQuoted(Out, V->AsString());
            }
            else if (V->Type == EJson::Number)
            {
                Out += V->AsString();
            }
            else if (V->Type == EJson::Boolean)
            {
                Out += V->AsBool() ? "true" : "false";
            }
            else if (V->TryGetArray(Array))
            {
                this->Array(*Array, Depth);
            }
            else if (V->TryGetObject(Object))
            {
                this->Object(Object->get(), Depth);
            }
        }

        void Object(const FJsonObject* O, int32 Depth)
        {
            if (!O)
            {
                Out += "null";
                return;
            }
            Container('{', '}', O->Values.size(), Depth, [&](size_t I) {
                Json::AppendQuoted(Out, O->Values[I].Key);
                Out += bPretty ? ": " : ":";
                Value(O->Values[I].Value.get(), Depth + 1);
            });
        }

        void Array(const FJsonArray& A, int32 Depth)
        {
            Container('[', ']', A.size(), Depth, [&](size_t I) { Value(A[I].get(), Depth + 1); });
        }

    private:
        FString& Out;
        const bool bPretty;

        // One entry per line in the pretty form; an empty container stays "{}" or "[]".
        template <class FnEntry>
        void Container(char Open, char Close, size_t Count, int32 Depth, FnEntry Entry)
        {
            Out += Open;
            for (size_t I = 0; I < Count; ++I)
            {
                if (I > 0)
                {
                    Out += ',';
                }
                NewLine(Depth + 1);
                Entry(I);
            }
            if (Count > 0)
            {
                NewLine(Depth);
            }
            Out += Close;
        }

        void NewLine(int32 Depth)
        {
            if (bPretty)
            {
                Out += "\r\n";
                Out.append(static_cast<size_t>(Depth), '\t');
            }
        }
    };
}

bool FJsonSerializer::Serialize(const TSharedPtr<FJsonObject>& Object, FString& Out, EJsonPrintPolicy Policy)
{
    if (!Object)
    {
        return false;
    }
    FString Text;
    FWriter(Text, Policy).Object(Object.get(), 0);
    Out = std::move(Text);
    return true;
}

bool FJsonSerializer::Serialize(const TSharedPtr<FJsonValue>& Value, FString& Out, EJsonPrintPolicy Policy)
{
    if (!Value)
    {
        return false;
    }
    FString Text;
    FWriter(Text, Policy).Value(Value.get(), 0);
    Out = std::move(Text);
    return true;
}

bool FJsonSerializer::Serialize(const FJsonArray& Array, FString& Out, EJsonPrintPolicy Policy)
{
    FString Text;
    FWriter(Text, Policy).Array(Array, 0);
    Out = std::move(Text);
    return true;
}

namespace Json
{
    FString WriteCondensed(const TSharedPtr<FJsonObject>& Object)
    {
        FString Out;
        FJsonSerializer::Serialize(Object, Out, EJsonPrintPolicy::Condensed);
        return Out;
    }

    FString WritePretty(const TSharedPtr<FJsonObject>& Object)
    {
        FString Out;
        FJsonSerializer::Serialize(Object, Out, EJsonPrintPolicy::Pretty);
        return Out;
    }

    FString NumberToString(double Value)
    {
        if (!std::isfinite(Value))
        {
            return "null";
        }
        if (std::trunc(Value) == Value && std::fabs(Value) < TwoPow53)
        {
            return std::to_string(static_cast<int64>(Value));
        }
        char Buffer[32];
        const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
        return FString(Buffer, Result.ptr);
    }

    void AppendQuoted(FString& Out, std::string_view Text)
    {
        // Damaged UTF-8 is written as U+FFFD so the output is always valid JSON.
        FString Sanitized;
        if (!Utf8::IsValid(Text))
        {
            Sanitized = Utf8::Sanitize(Text);
            Text = Sanitized;
        }
        static constexpr char HexDigits[] = "0123456789abcdef";
        const auto NeedsEscape = [](char C) { return C == '"' || C == '\\' || static_cast<unsigned char>(C) < 0x20; };
        Out += '"';
        size_t Run = 0;
        for (size_t I = 0; I < Text.size(); ++I)
        {
            const char C = Text[I];
            if (!NeedsEscape(C))
            {
                continue;
            }
            Out.append(Text.substr(Run, I - Run));
            Run = I + 1;
            switch (C)
            {
            case '"': Out += "\\\""; break;
            case '\\': Out += "\\\\"; break;
            case '\n': Out += "\\n"; break;
            case '\r': Out += "\\r"; break;
            case '\t': Out += "\\t"; break;
            case '\b': Out += "\\b"; break;
            case '\f': Out += "\\f"; break;
            default:
                Out += "\\u00";
                Out += HexDigits[C >> 4];
                Out += HexDigits[C & 0x0F];
                break;
            }
        }
        Out.append(Text.substr(Run));
        Out += '"';
    }
}
