/*
 * Converts text parameters into values stored in reflected properties, and stored values back into
 * JSON text. ConvertParameter picks a converter by the property's runtime type, tested in a fixed
 * order. Write stores the value only when conversion succeeds, so a failed conversion leaves the
 * target as it was. ConvertToJson covers the same types for output. A property matching none of
 * the casts is refused on input and written as {} on output.
 */
#include "Core/ParameterConverter.h"

#include "Core/Json/JsonSerializer.h"
#include "Core/LenientNumber.h"
#include "Core/Text/Str.h"
#include "Objects/Reflection/ArrayProperty.h"
#include "Objects/Reflection/BoolProperty.h"
#include "Objects/Reflection/NumericProperty.h"
#include "Objects/Reflection/ObjectProperty.h"
#include "Objects/Reflection/StrProperty.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/Object.h"
#include "Objects/UObject/ObjectGlobals.h"

namespace
{
    FString Quoted(const FString& Text)
    {
        FString Out;
        Json::AppendQuoted(Out, Text);
        return Out;
    }

    // Needs at least two characters, so a lone quote is not taken for an empty quoted string.
    bool IsQuoted(const FString& Text) { return Text.size() >= 2 && Text.front() == '"' && Text.back() == '"'; }

    // One pass, so an escaped backslash followed by n stays a backslash and an n.
    FString Unescape(const FString& Text)
    {
        FString Out;
        for (size_t Index = 0; Index < Text.size(); ++Index)
        {
            const char Next = Index + 1 < Text.size() ? Text[Index + 1] : '\0';
            // A backslash at the very end is kept as it is.
            if (Text[Index] != '\\' || Next == '\0')
            {
                Out += Text[Index];
                continue;
            }
            switch (Next)
            {
            case '"':
                Out += '"';
                break;
            case 'n':
            case 'N':
                Out += '\n';
                break;
            case 't':
            case 'T':
                Out += '\t';
                break;
            case '\\':
                Out += '\\';
                break;
            // An unknown escape keeps its backslash and leaves the next character to be copied on
            // the next pass, so \x stays \x.
            default:
                Out += Text[Index];
                continue;
            }
            // Skips the escaped character just written, so a\"b becomes a"b.
            ++Index;
        }
        return Out;
    }

    template <class TProperty, class TValue>
    bool Write(bool bConverted, void* Address, const TValue& Value)
    {
        if (bConverted)
        {
            TProperty::SetPropertyValue(Address, Value);
        }
        return bConverted;
    }
}

bool FParameterConverter::ConvertParameter(const FString& Text, FProperty* Property, void* Address)
{
    if (!Property || !Address)
    {
        return false;
    }
    if (dynamic_cast<FStrProperty*>(Property))
    {
        FString Value;
        return Write<FStrProperty>(ConvertString(Text, Value), Address, Value);
    }
    if (dynamic_cast<FIntProperty*>(Property))
    {
        int32 Value = 0;
        return Write<FIntProperty>(ConvertInt(Text, Value), Address, Value);
    }
    if (dynamic_cast<FFloatProperty*>(Property))
    {
        float Value = 0.f;
        return Write<FFloatProperty>(ConvertFloat(Text, Value), Address, Value);
    }
    if (dynamic_cast<FBoolProperty*>(Property))
    {
        bool Value = false;
        return Write<FBoolProperty>(ConvertBool(Text, Value), Address, Value);
    }
    if (auto* ObjectProperty = dynamic_cast<FObjectProperty*>(Property))
    {
        UObject* Found = nullptr;
        // An object the property cannot hold is never stored in it.
        const UClass* Required = ObjectProperty->GetPropertyClass();
        // Found is non-null whenever ConvertObject succeeds, and the || stops before IsA on
        // failure. A property with no class accepts any object.
        if (!ConvertObject(Text, Found) || (Required && !Found->IsA(Required)))
        {
            return false;
        }
        ObjectProperty->SetObjectPropertyValue(Address, Found);
        return true;
    }
    if (auto* ArrayProperty = dynamic_cast<FArrayProperty*>(Property))
    {
        return ConvertArray(Text, ArrayProperty, Address);
    }
    return false;
}

// Always succeeds. Outer white space is trimmed, and a quoted text loses its quotes and is
// unescaped, so "a\tb" becomes a, tab, b.
bool FParameterConverter::ConvertString(const FString& Text, FString& Out)
{
    const FString Trimmed = Str::TrimStartAndEnd(Text);
    Out = IsQuoted(Trimmed) ? Unescape(Trimmed.substr(1, Trimmed.size() - 2)) : Trimmed;
    return true;
}

// A zero from Str::Atoi counts only when the text starts with 0 after signs and white space, so
// "abc" fails and "-0" passes. Points are not skipped here, so ".5" fails if it reads as zero.
bool FParameterConverter::ConvertInt(const FString& Text, int32& Out)
{
    const FString Trimmed = Str::TrimStartAndEnd(Text);
    if (Trimmed.empty())
    {
        return false;
    }
    const int32 Value = Str::Atoi(Trimmed);
    if (Value == 0 && !LenientNumber::StartsWithZero(Trimmed, false))
    {
        return false;
    }
    Out = Value;
    return true;
}

// The text is read as a double, then narrowed to float; trailing characters are ignored, so "1.5m"
// gives 1.5.
bool FParameterConverter::ConvertFloat(const FString& Text, float& Out)
{
    double Value = 0.0;
    if (!LenientNumber::TryRead(Str::TrimStartAndEnd(Text), Value))
    {
        return false;
    }
    Out = static_cast<float>(Value);
    return true;
}

// Only true, false, 1 and 0 are accepted, ignoring case and outer white space, so "yes" fails.
bool FParameterConverter::ConvertBool(const FString& Text, bool& Out)
{
    const FString Word = Str::ToLower(Str::TrimStartAndEnd(Text));
    if (Word == "true" || Word == "1")
    {
        Out = true;
        return true;
    }
    if (Word == "false" || Word == "0")
    {
        Out = false;
        return true;
    }
    return false;
}

// Quotes are stripped but not unescaped, and the text is looked up with StaticFindObject and no
// outer; a path that finds nothing fails.
bool FParameterConverter::ConvertObject(const FString& Text, UObject*& Out)
{
    FString Path = Str::TrimStartAndEnd(Text);
    if (IsQuoted(Path))
    {
        Path = Path.substr(1, Path.size() - 2);
    }
    Out = StaticFindObject(UObject::StaticClass(), nullptr, Path);
    return Out != nullptr;
}

bool FParameterConverter::ConvertArray(const FString&, FArrayProperty*, void*) { return false; }

// A missing property or address gives null. Floats use %f with six decimals, so 0.1f gives
// "0.100000" and 1e-7 gives "0.000000".
FString FParameterConverter::ConvertToJson(FProperty* Property, void* Address)
{
    if (!Property || !Address)
    {
        return "null";
    }
    if (dynamic_cast<FStrProperty*>(Property))
    {
        return Quoted(FStrProperty::GetPropertyValue(Address));
    }
    if (dynamic_cast<FIntProperty*>(Property))
    {
        return Str::Printf("%d", FIntProperty::GetPropertyValue(Address));
    }
    if (auto* FloatProperty = dynamic_cast<FFloatProperty*>(Property))
    {
        return Str::Printf("%f", static_cast<float>(FloatProperty->GetFloatingPointPropertyValue(Address)));
    }
    if (dynamic_cast<FBoolProperty*>(Property))
    {
        return FBoolProperty::GetPropertyValue(Address) ? "true" : "false";
    }
    if (auto* ObjectProperty = dynamic_cast<FObjectProperty*>(Property))
    {
        const UObject* Object = ObjectProperty->GetObjectPropertyValue(Address);
        // An empty object reference is written as null.
        return Object ? Quoted(Object->GetPathName()) : FString("null");
    }
    return "{}";
}
