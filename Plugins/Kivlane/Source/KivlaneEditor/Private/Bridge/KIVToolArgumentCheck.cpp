#include "Bridge/KIVToolArgumentCheck.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVToolCatalogue.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"

#include <cmath>
#include <map>

namespace
{
    struct FTypeName
    {
        const char* Schema;
        const char* Sentence;
    };

    constexpr FTypeName TypeNames[] = {
        {"string", "a string"},       {"integer", "a whole number"}, {"number", "a number"},
        {"boolean", "true or false"}, {"array", "an array"},         {"object", "an object"},
    };

    bool HasType(const FJsonValue& Value, std::string_view Type)
    {
        if (Type == "integer")
        {
            double Number = 0.0;
            return Value.Type == EJson::Number && Value.TryGetNumber(Number) && std::trunc(Number) == Number;
        }
        const EJson Expected = Type == "string"    ? EJson::String
                               : Type == "number"  ? EJson::Number
                               : Type == "boolean" ? EJson::Boolean
                               : Type == "array"   ? EJson::Array
                               : Type == "object"  ? EJson::Object
                                                   : EJson::None;
        return Expected == EJson::None || Value.Type == Expected;
    }

    FString Describe(std::string_view Type)
    {
        for (const FTypeName& Name : TypeNames)
        {
            if (Type == Name.Schema)
            {
                return Name.Sentence;
            }
        }
        return FString(Type);
    }

    // Parsed once per tool: the schemas are fixed at build time. Game thread only.
    TSharedPtr<FJsonObject> FindSchema(const FString& ToolName)
    {
        static std::map<FString, TSharedPtr<FJsonObject>> Schemas;
        const FKIVToolText* Entry = KIVToolCatalogue::Find(ToolName);
        if (!Entry)
        {
            return nullptr;
        }
        TSharedPtr<FJsonObject>& Schema = Schemas[Entry->Name];
        if (!Schema)
        {
            Schema = KIVEditor::ParseJsonObject(Entry->InputSchema.Unscramble());
        }
        return Schema;
    }

    FString PropertyNames(const FJsonObject& Properties)
    {
        FString Names;
        for (const FJsonMember& Member : Properties.Values)
        {
            Names += (Names.empty() ? "" : ", ") + Member.Key;
        }
        return Names;
    }
}

namespace KIVEditor
{
    bool CheckToolArguments(const FString& ToolName, const FJsonObject& Arguments, FString& OutError)
    {
        const TSharedPtr<FJsonObject> Schema = FindSchema(ToolName);
        if (!Schema)
        {
            return true;
        }
        const TSharedPtr<FJsonObject> Properties = Schema->GetObjectField("properties");
        bool bOthersAllowed = true;
        Schema->TryGetBoolField("additionalProperties", bOthersAllowed);
        for (const FJsonMember& Argument : Arguments.Values)
        {
            if (!Argument.Value || Argument.Value->IsNull())
            {
                continue;
            }
            const TSharedPtr<FJsonObject> Property = Properties ? Properties->GetObjectField(Argument.Key) : nullptr;
            if (!Property)
            {
                if (bOthersAllowed)
                {
                    continue;
                }
                const FString Known = Properties ? PropertyNames(*Properties) : FString();
                OutError = Str::Printf("Unknown argument '%s': %s takes %s.", Argument.Key.c_str(), ToolName.c_str(),
                                       Known.empty() ? "no arguments" : Known.c_str());
                return false;
            }
            FString Type;
            if (Property->TryGetStringField("type", Type) && !HasType(*Argument.Value, Type))
            {
                OutError = Str::Printf("Argument '%s' must be %s.", Argument.Key.c_str(), Describe(Type).c_str());
                return false;
            }
        }
        return true;
    }
}
