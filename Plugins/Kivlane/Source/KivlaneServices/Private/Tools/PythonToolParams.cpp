/*
 * Reads one tool parameter from a registry call's string map, falling back to a ParamsJson field
 * when the key is absent, and turns the text into a string, bool, int or list. Every reader goes
 * through GetToolParam, so a directly passed key wins over ParamsJson even when its value is
 * empty. ParamsJson is parsed again on each lookup that falls back; nothing is cached.
 */
#include "Tools/PythonToolParams.h"

#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/Str.h"

namespace
{
    // Empty pointer when the map has no ParamsJson entry, otherwise whatever Json::ParseObject
    // returns. Both callers test the pointer before use.
    TSharedPtr<FJsonObject> ParamsJsonObject(const FToolParameterMap& Params)
    {
        const auto Found = Params.find("ParamsJson");
        return Found == Params.end() ? nullptr : Json::ParseObject(Found->second);
    }

    // Keeps string elements in order, trimmed, and drops null, non-string and blank ones. For
    // example, ["a", " ", null, " b "] yields ["a", "b"].
    TArray<FString> TrimmedStrings(const FJsonArray& Values)
    {
        TArray<FString> Out;
        for (const TSharedPtr<FJsonValue>& Value : Values)
        {
            FString Text;
            if (Value && Value->TryGetString(Text) && !(Text = Str::TrimStartAndEnd(Text)).empty())
            {
                Out.push_back(Text);
            }
        }
        return Out;
    }
}

namespace KIV
{
    FString GetToolParam(const FToolParameterMap& Params, const FString& Key)
    {
        if (const auto Found = Params.find(Key); Found != Params.end())
        {
            return Found->second;
        }
        FString Text;
        if (const TSharedPtr<FJsonObject> Object = ParamsJsonObject(Params))
        {
            Object->TryGetStringField(Key, Text);
        }
        return Text;
    }

    FString GetToolParamOr(const FToolParameterMap& Params, const FString& Key, const FString& Default)
    {
        const FString Value = GetToolParam(Params, Key);
        // Empty and absent are treated the same: {"x": ""} and no x both give Default.
        return Value.empty() ? Default : Value;
    }

    bool GetToolBoolParam(const FToolParameterMap& Params, const FString& Key, bool Default)
    {
        const FString Value = GetToolParam(Params, Key);
        // Non-empty text other than "true" (any case) or "1" gives false rather than Default, so
        // "yes" turns a default-true option off.
        return Value.empty() ? Default : Str::EqualsIgnoreCase(Value, "true") || Value == "1";
    }

    int32 GetToolIntParam(const FToolParameterMap& Params, const FString& Key, int32 Default)
    {
        const FString Value = GetToolParam(Params, Key);
        // Non-empty text goes to Str::Atoi even when it is not a number, so "abc" gives Atoi's
        // result instead of Default.
        return Value.empty() ? Default : Str::Atoi(Value);
    }

    TArray<FString> GetToolListParam(const FToolParameterMap& Params, const FString& Key)
    {
        const FString Value = Str::TrimStartAndEnd(GetToolParam(Params, Key));
        if (Value.empty())
        {
            const FJsonArray* Values = nullptr;
            const TSharedPtr<FJsonObject> Object = ParamsJsonObject(Params);
            // Reached when the key is absent or blank. GetToolParam has already tried a ParamsJson
            // string field, so this catches the array form, as in {"class_name": ["unreal.A",
            // "unreal.B"]}.
            return Object && Object->TryGetArrayField(Key, Values) ? TrimmedStrings(*Values) : TArray<FString>();
        }
        // Only a leading '[' counts as JSON. Text that does not parse as an array falls through to
        // the comma split, so "[unreal.A, unreal.B" gives "[unreal.A" and "unreal.B".
        if (Value[0] == '[')
        {
            const TSharedPtr<FJsonValue> Parsed = Json::ParseValue(Value);
            const FJsonArray* Values = nullptr;
            if (Parsed && Parsed->TryGetArray(Values))
            {
                return TrimmedStrings(*Values);
            }
        }
        TArray<FString> Out;
        // For example, " unreal.A, ,unreal.B " splits into three parts and keeps "unreal.A" and
        // "unreal.B"; a single name without commas yields one entry.
        for (const FString& Part : Str::ParseIntoArray(Value, ","))
        {
            if (FString Trimmed = Str::TrimStartAndEnd(Part); !Trimmed.empty())
            {
                Out.push_back(std::move(Trimmed));
            }
        }
        return Out;
    }
}
