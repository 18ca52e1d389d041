#pragma once
// What describes a registry tool (its parameters and its own record) and what tool code hands the
// registry. A tool's source file declares it with one file-scope FToolAutoRegistrar; those run while
// the module's library loads, so their registrations are queued until the registry initialises.
// The two description records are reflected structs; the registration is plain.
#include "Core/CoreTypes.h"
#include "Core/Text/CaseInsensitive.h"
#include "Objects/UObject/ObjectMacros.h"

// The call's parameters: every value as text, names compared ignoring case.
using FToolParameterMap = TCaseInsensitiveMap<FString>;
// Runs a tool with the call's parameters and answers one JSON object as text.
using FToolExecuteFunction = TFunction<FString(const FToolParameterMap& Params)>;

struct FToolParameter
{
    DECLARE_USTRUCT(FToolParameter)
    FString Name;
    FString Description;
    // "string", "int", "float", "bool", "object" or "array"; the bridge maps it to a JSON-schema type.
    FString Type;
    bool bRequired = false;
    // Announced in the input schema only; nothing fills it into a call.
    FString DefaultValue;
    // Announced as the schema's value list; not enforced.
    TArray<FString> AllowedValues;
    // Some clients refuse an array parameter without an item type.
    FString ArrayItemType;

    FToolParameter() = default;
    // An "array" parameter (any letter case) gets the item type "string".
    FToolParameter(const FString& InName, const FString& InDescription, const FString& InType, bool bInRequired,
                   const FString& InDefaultValue);
    FToolParameter(const FString& InName, const FString& InDescription, const FString& InType, bool bInRequired,
                   const FString& InDefaultValue, const FString& InArrayItemType);
};

struct FToolMetadata
{
    DECLARE_USTRUCT(FToolMetadata)
    FString Name;
    FString Description;
    FString Category;
    TArray<FString> Examples;
    TArray<FToolParameter> Parameters;
    // Meant only for the assistant's own chat: never offered to outside MCP clients.
    bool bInternalOnly = false;
    // Exists only for editor-testing automation: never offered to MCP clients.
    bool bEditorTestingOnly = false;
};

struct FToolRegistration
{
    FString Name;
    FString Description;
    FString Category;
    TArray<FToolParameter> Parameters;
    // May be unbound; running such a tool answers that it has no execute function.
    FToolExecuteFunction ExecuteFunction;
    bool bInternalOnly = false;
    bool bEditorTestingOnly = false;
};

struct FToolAutoRegistrar
{
    explicit FToolAutoRegistrar(const FToolRegistration& Registration);
    FToolAutoRegistrar& operator=(const FToolAutoRegistrar&) { return *this; }
    FToolAutoRegistrar& operator=(FToolAutoRegistrar&&) { return *this; }
};
