/*
 * Implements the base factory: import eligibility by matching the file's extension against
 * Formats, and new-object creation for factories that allow it. Creating from a file gives nothing
 * unless a subclass overrides it.
 */
#include "Editor/AssetTools/Factory.h"

#include "Core/Files/Paths.h"
#include "Core/Text/Str.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/UObject/ObjectGlobals.h"

IMPLEMENT_UCLASS(UFactory, "/Script/UnrealEd", CLASS_Abstract, [](TClassBuilder<UFactory>& B) {
    B.Property("SupportedClass", &UFactory::SupportedClass, CPF_None);
    B.Property("bCreateNew", &UFactory::bCreateNew, CPF_None);
    B.Property("bEditorImport", &UFactory::bEditorImport, CPF_None);
    B.Property("Formats", &UFactory::Formats, CPF_None);
})

bool UFactory::FactoryCanImport(const FString& Filename) const
{
    const FString Extension = FPaths::GetExtension(Filename);
    for (const FString& Format : Formats)
    {
        FString Listed = Format;
        // Compares only the part before ";", e.g. "png;PNG image" compares as "png",
        // case-insensitively against the extension.
        Str::Split(Format, ";", &Listed, nullptr);
        // A file with no extension never matches, and a factory without bEditorImport never
        // matches.
        if (bEditorImport && !Extension.empty() && Str::EqualsIgnoreCase(Listed, Extension))
        {
            return true;
        }
    }
    return false;
}

UObject* UFactory::FactoryCreateNew(UClass* InClass, UObject* InParent, FName InName, EObjectFlags Flags)
{
    // An explicit class wins over SupportedClass; with neither, or without bCreateNew, the result
    // is null.
    UClass* Class = InClass ? InClass : SupportedClass;
    return bCreateNew && Class ? NewObject<UObject>(InParent, Class, InName, Flags) : nullptr;
}

UObject* UFactory::FactoryCreateFile(UClass*, UObject*, FName, EObjectFlags, const FString&)
{
    return nullptr;
}
