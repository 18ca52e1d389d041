#pragma once
// UFactory: makes assets of one class, either new (bCreateNew) or from a source file (bEditorImport,
// by extension). Each concrete factory is a class whose default object says what it makes; the asset
// tools make a fresh instance per use, so settings made on it concern that use only. A concrete factory
// says what it makes in PostInitProperties: a new object's values are first copied from its template
// (for a default object, the parent class's), which would undo what a constructor set.
#include "Objects/UObject/Class.h"

class UFactory : public UObject
{
    DECLARE_UCLASS(UFactory, UObject)
public:
    // Reflected members, declared by UFactory itself (not settings of a concrete factory).
    UClass* SupportedClass = nullptr;
    bool bCreateNew = false;
    bool bEditorImport = false;
    // "png;PNG image": extension, then its description.
    TArray<FString> Formats;

    UClass* GetSupportedClass() const { return SupportedClass; }
    bool CanCreateNew() const { return bCreateNew; }
    // An import factory that lists the file's extension.
    bool FactoryCanImport(const FString& Filename) const;

    // The new asset named Name in Parent, or null; a plain new object of the class unless the factory
    // sets one up.
    virtual UObject* FactoryCreateNew(UClass* InClass, UObject* InParent, FName InName, EObjectFlags Flags);
    // The asset made from the file, or null (the reason is logged).
    virtual UObject* FactoryCreateFile(UClass* InClass, UObject* InParent, FName InName, EObjectFlags Flags,
                                       const FString& Filename);
};
