#include "Core/ToolMetadata.h"

#include "Core/Text/Str.h"
#include "Core/ToolRegistry.h"

FToolParameter::FToolParameter(const FString& InName, const FString& InDescription, const FString& InType,
                               bool bInRequired, const FString& InDefaultValue)
    : FToolParameter(InName, InDescription, InType, bInRequired, InDefaultValue,
                     Str::EqualsIgnoreCase(InType, "array") ? "string" : "")
{
}

FToolParameter::FToolParameter(const FString& InName, const FString& InDescription, const FString& InType,
                               bool bInRequired, const FString& InDefaultValue, const FString& InArrayItemType)
    : Name(InName), Description(InDescription), Type(InType), bRequired(bInRequired), DefaultValue(InDefaultValue),
      ArrayItemType(InArrayItemType)
{
}

FToolAutoRegistrar::FToolAutoRegistrar(const FToolRegistration& Registration)
{
    FToolRegistry::Get().RegisterTool(Registration);
}
