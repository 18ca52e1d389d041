/*
 * Publishes registry tools on the MCP module and carries their calls back to the registry.
 * RegisterAll wraps each public registry tool in an FRegistryMcpTool, whose constructor builds the
 * input schema through BuildInputSchema, ParameterSchema and MapParameterType. Tools the module
 * accepts stay in RegisteredTools until UnregisterAll hands them back. A call enters through
 * RunAsync, where ArgumentsToParamMap flattens its JSON arguments to text; ExecuteAndComplete then
 * runs the registry tool on the game thread and passes the text answer through ConvertResult to
 * the completion.
 */
#include "Core/KIVMCPToolBridge.h"

#include "Core/Async/TaskGraph.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/Str.h"
#include "Core/ToolRegistry.h"
#include "Core/ToolRegistryLog.h"
#include "Editor/MCP/ModelContextProtocolModule.h"

namespace
{
    // Holds only the tools the module accepted; UnregisterAll walks this list, so a rejected tool
    // is never unregistered.
    TArray<TSharedRef<FRegistryMcpTool>> RegisteredTools;

    // A parameter type word, compared ignoring case, and the JSON-schema type it announces; a word
    // found in no entry maps to "string".
    struct FTypeMapping
    {
        const char* ParameterType;
        const char* SchemaType;
    };
    // "number" and "boolean" are the JSON-schema words some registrations write: they are those types,
    // and announcing them as strings would make strict clients send text the tool reads as a number.
    constexpr FTypeMapping TypeMappings[] = {
        {"int", "integer"},    {"integer", "integer"}, {"float", "number"}, {"number", "number"},
        {"bool", "boolean"},   {"boolean", "boolean"}, {"object", "object"}, {"array", "array"},
    };

    TSharedPtr<FJsonValue> StringValue(const FString& Text) { return MakeShared<FJsonValueString>(Text); }

    // One parameter's schema entry. Example: Type "array", no ArrayItemType and allowed values a
    // and b give {"type":"array","items":{"type":"string"},"enum":["a","b"]}. Enum and default
    // values are written as strings whatever the declared type.
    TSharedPtr<FJsonObject> ParameterSchema(const FToolParameter& Parameter)
    {
        auto Property = MakeShared<FJsonObject>();
        Property->SetStringField("type", KIVMCPToolBridge::MapParameterType(Parameter.Type));
        if (!Parameter.Description.empty())
        {
            Property->SetStringField("description", Parameter.Description);
        }
        // Only arrays get an items schema, and the item type runs through the same table, so
        // "float" items are announced as "number".
        if (Str::EqualsIgnoreCase(Parameter.Type, "array"))
        {
            auto Items = MakeShared<FJsonObject>();
            Items->SetStringField("type", KIVMCPToolBridge::MapParameterType(
                                              Parameter.ArrayItemType.empty() ? FString("string") : Parameter.ArrayItemType));
            Property->SetObjectField("items", Items);
        }
        if (!Parameter.AllowedValues.empty())
        {
            FJsonArray Values;
            for (const FString& Value : Parameter.AllowedValues)
            {
                Values.push_back(StringValue(Value));
            }
            Property->SetArrayField("enum", std::move(Values));
        }
        if (!Parameter.DefaultValue.empty())
        {
            Property->SetStringField("default", Parameter.DefaultValue);
        }
        return Property;
    }

    // Flattens one argument to the text the registry takes; a missing value or a JSON null gives
    // an empty text.
    FString ValueText(const TSharedPtr<FJsonValue>& Value)
    {
        if (!Value)
        {
            return FString();
        }
        switch (Value->Type)
        {
        case EJson::String:
            return Value->AsString();
        case EJson::Number:
            // %.10g keeps ten significant digits and drops trailing zeros: 2.5 gives "2.5",
            // 12345678901 gives "1.23456789e+10".
            return Str::Printf("%.10g", Value->AsNumber());
        case EJson::Boolean:
            return Value->AsBool() ? "true" : "false";
        case EJson::Array:
        case EJson::Object:
        {
            FString Text;
            // Arrays and objects pass as compact JSON, so [1, 2] arrives as "[1,2]".
            FJsonSerializer::Serialize(Value, Text, EJsonPrintPolicy::Condensed);
            return Text;
        }
        default:
            return FString();
        }
    }

    FJsonObjectWrapper ImageResult(const FString& Text, const FString& Base64, const FString& MimeType)
    {
        FJsonObjectWrapper Result = McpToolResult::Text(Text);
        auto Image = MakeShared<FJsonObject>();
        Image->SetStringField("type", "image");
        Image->SetStringField("data", Base64);
        Image->SetStringField("mimeType", MimeType);
        // Content is a copy of the array, so it has to be written back after the push; the text
        // item stays first and the image follows it.
        FJsonArray Content = Result.JsonObject->GetArrayField("content");
        Content.push_back(MakeShared<FJsonValueObject>(Image));
        Result.JsonObject->SetArrayField("content", std::move(Content));
        return Result;
    }
}

// The schema is built here once; later changes to the registry metadata do not reach a tool
// already built.
FRegistryMcpTool::FRegistryMcpTool(const FToolMetadata& Tool)
    : Name(Tool.Name), Description(Tool.Description), InputSchema(KIVMCPToolBridge::BuildInputSchema(Tool))
{
}

void FRegistryMcpTool::RunAsync(const TSharedPtr<FJsonValue>&, const TSharedPtr<FJsonObject>& Arguments,
                                FModelContextProtocolToolCompletion OnComplete)
{
    // Plain strings cross to the game thread; the record holds no reference to this tool, so
    // unregistering it does not disturb a queued call.
    FRegistryMcpCall Call{Name, KIVMCPToolBridge::ArgumentsToParamMap(Arguments), std::move(OnComplete)};
    // On the game thread the tool runs at once and the completion fires before RunAsync returns.
    if (IsInGameThread())
    {
        KIVMCPToolBridge::ExecuteAndComplete(Call);
        return;
    }
    AsyncTask(ENamedThreads::GameThread, [Call = std::move(Call)] { KIVMCPToolBridge::ExecuteAndComplete(Call); });
}

namespace KIVMCPToolBridge
{
    void RegisterAll()
    {
        IModelContextProtocolModule* Module = IModelContextProtocolModule::Get();
        if (!Module)
        {
            UE_LOG(LogToolRegistry, Warning, "KIV: ModelContextProtocol module not available; tools not exposed on MCP endpoint.");
            return;
        }
        // Skipped counts internal and testing tools only; a rejected tool lands in neither count.
        int32 Registered = 0;
        int32 Skipped = 0;
        for (const FToolMetadata& Tool : FToolRegistry::Get().GetAllTools())
        {
            if (Tool.bInternalOnly || Tool.bEditorTestingOnly)
            {
                ++Skipped;
                continue;
            }
            auto McpTool = MakeShared<FRegistryMcpTool>(Tool);
            if (Module->RegisterTool(McpTool))
            {
                RegisteredTools.push_back(McpTool);
                ++Registered;
            }
            else
            {
                UE_LOG(LogToolRegistry, Warning, "KIV: MCP tool '%s' was rejected (name collision or invalid name).",
                       Tool.Name.c_str());
            }
        }
        UE_LOG(LogToolRegistry, Display, "KIV: exposed %d tool(s) on Epic's MCP endpoint (%d internal/testing tools skipped).",
               Registered, Skipped);
    }

    void UnregisterAll()
    {
        // Without the module nothing is unregistered, but the list below is still emptied.
        if (IModelContextProtocolModule* Module = IModelContextProtocolModule::Get())
        {
            for (const TSharedRef<FRegistryMcpTool>& Tool : RegisteredTools)
            {
                Module->UnregisterTool(Tool);
            }
        }
        // Swapping with an empty array drops every held reference and releases the array's storage
        // as well.
        TArray<TSharedRef<FRegistryMcpTool>>().swap(RegisteredTools);
    }

    const TArray<TSharedRef<FRegistryMcpTool>>& GetRegisteredTools() { return RegisteredTools; }

    // Example: parameters Path (string, required) and Count (int) give
    // {"type":"object","properties":{"Path":{"type":"string"},"Count":{"type":"integer"}},"required":["Path"]};
    // "required" is left out when no parameter is required.
    TSharedPtr<FJsonObject> BuildInputSchema(const FToolMetadata& Tool)
    {
        auto Root = MakeShared<FJsonObject>();
        Root->SetStringField("type", "object");
        auto Properties = MakeShared<FJsonObject>();
        FJsonArray Required;
        for (const FToolParameter& Parameter : Tool.Parameters)
        {
            Properties->SetObjectField(Parameter.Name, ParameterSchema(Parameter));
            if (Parameter.bRequired)
            {
                Required.push_back(StringValue(Parameter.Name));
            }
        }
        Root->SetObjectField("properties", Properties);
        if (!Required.empty())
        {
            Root->SetArrayField("required", std::move(Required));
        }
        return Root;
    }

    // Case-insensitive lookup in TypeMappings, first match wins: "Float" gives "number", "vector"
    // gives "string".
    FString MapParameterType(const FString& ParameterType)
    {
        for (const FTypeMapping& Mapping : TypeMappings)
        {
            if (Str::EqualsIgnoreCase(ParameterType, Mapping.ParameterType))
            {
                return Mapping.SchemaType;
            }
        }
        return "string";
    }

    FToolParameterMap ArgumentsToParamMap(const TSharedPtr<FJsonObject>& Arguments)
    {
        FToolParameterMap Params;
        if (!Arguments)
        {
            return Params;
        }
        for (const auto& [Key, Value] : Arguments->Values)
        {
            // Keys that differ only in case land in one entry; the later one wins.
            Params.insert_or_assign(Key, ValueText(Value));
        }
        return Params;
    }

    FJsonObjectWrapper ConvertResult(const FString& Answer)
    {
        const TSharedPtr<FJsonObject> Parsed = Json::ParseObject(Answer);
        bool bSuccess = true;
        // An answer that is not a JSON object, or has no boolean success field, counts as a
        // success because bSuccess starts true; on failure the error carries the whole answer.
        if (Parsed && Parsed->TryGetBoolField("success", bSuccess) && !bSuccess)
        {
            return McpToolResult::Error(Answer);
        }
        const TSharedPtr<FJsonObject>* Image = nullptr;
        FString MimeType;
        FString Base64;
        // kiv_image, its mime_type and a non-empty base64 are all needed; if any is missing the
        // answer goes out unchanged as text, image field included.
        if (Parsed && Parsed->TryGetObjectField("kiv_image", Image) && (*Image)->TryGetStringField("mime_type", MimeType) &&
            (*Image)->TryGetStringField("base64", Base64) && !Base64.empty())
        {
            Parsed->RemoveField("kiv_image");
            // The text part is the answer re-written pretty without kiv_image, so the base64 data
            // is not sent twice.
            return ImageResult(Json::WritePretty(Parsed), Base64, MimeType);
        }
        return McpToolResult::Text(Answer);
    }

    // Runs on the calling thread, as RunAsync arranges. With no completion the tool still runs and
    // its answer is dropped.
    void ExecuteAndComplete(const FRegistryMcpCall& Call)
    {
        const FString Answer = FToolRegistry::Get().ExecuteTool(Call.ToolName, Call.Params);
        if (Call.OnComplete)
        {
            Call.OnComplete(ConvertResult(Answer));
        }
    }
}
