/*
 * Describes the two tool records to the reflection system under /Script/KivlaneServices, gives
 * FToolParameter its constructors, and lets a static FToolAutoRegistrar hand a tool's registration
 * to the shared registry while the library loads.
 */
#include "Core/ToolMetadata.h"

#include "Core/Text/Str.h"
#include "Core/ToolRegistry.h"
#include "Objects/Reflection/ClassBuilder.h"

// Plain reflected members: nothing edits the records in a details panel.
IMPLEMENT_USTRUCT(FToolParameter, "/Script/KivlaneServices", [](TStructBuilder<FToolParameter>& B) {
    using F = FToolParameter;
    B.Meta("ToolTip", "Metadata for a single tool parameter");
    B.Property("Name", &F::Name, CPF_None).Property("Description", &F::Description, CPF_None);
    B.Property("Type", &F::Type, CPF_None).Property("bRequired", &F::bRequired, CPF_None);
    B.Property("DefaultValue", &F::DefaultValue, CPF_None).Property("AllowedValues", &F::AllowedValues, CPF_None);
    B.Property("ArrayItemType", &F::ArrayItemType, CPF_None);
})

IMPLEMENT_USTRUCT(FToolMetadata, "/Script/KivlaneServices", [](TStructBuilder<FToolMetadata>& B) {
    using F = FToolMetadata;
    B.Meta("ToolTip", "Metadata for a single AI tool");
    B.Property("Name", &F::Name, CPF_None).Property("Description", &F::Description, CPF_None);
    B.Property("Category", &F::Category, CPF_None).Property("Examples", &F::Examples, CPF_None);
    // Parameters holds records of the FToolParameter struct described above.
    B.Property("Parameters", &F::Parameters, CPF_None).Property("bInternalOnly", &F::bInternalOnly, CPF_None);
    B.Property("bEditorTestingOnly", &F::bEditorTestingOnly, CPF_None);
})

FToolParameter::FToolParameter(const FString& InName, const FString& InDescription, const FString& InType,
                               bool bInRequired, const FString& InDefaultValue)
    : FToolParameter(InName, InDescription, InType, bInRequired, InDefaultValue,
                     Str::EqualsIgnoreCase(InType, "array") ? "string" : "")
{
}

// The five-argument form delegates here with ArrayItemType "string" when Type equals "array" in
// any letter case and empty otherwise: Type "Array" gives "string", Type "int" gives "".
FToolParameter::FToolParameter(const FString& InName, const FString& InDescription, const FString& InType,
                               bool bInRequired, const FString& InDefaultValue, const FString& InArrayItemType)
    : Name(InName), Description(InDescription), Type(InType), bRequired(bInRequired), DefaultValue(InDefaultValue),
      ArrayItemType(InArrayItemType)
{
}

FToolAutoRegistrar::FToolAutoRegistrar(const FToolRegistration& Registration)
{
    // Get builds the registry on first use, so this works from another file's static initialiser;
    // before Initialize the registration is only queued.
    FToolRegistry::Get().RegisterTool(Registration);
}
