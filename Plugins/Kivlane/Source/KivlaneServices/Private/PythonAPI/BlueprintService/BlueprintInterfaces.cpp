// Adding a Blueprint Interface to a Blueprint, as its class settings do: the interface is named by asset
// path, class path or, when already in memory, by its short name.
#include "PythonAPI/UBlueprintService.h"

#include "Core/Files/Paths.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "PythonAPI/BlueprintService/BlueprintResolution.h"

namespace
{
    // The first interface Blueprint in memory named InterfacePath, or InterfacePath without its slashes;
    // Blueprints of that name that are no interface are passed over.
    UClass* FindInterfaceInMemory(const FString& InterfacePath)
    {
        // Removing slashes only helps a name with nothing but slashes around it. "/BPI_Test"
        // becomes "BPI_Test", but "/Game/BPI_Test" becomes "GameBPI_Test" and matches nothing.
        const FString WithoutSlashes = Str::Replace(InterfacePath, "/", "");
        TArray<UObject*> Blueprints;
        // Only Blueprints already loaded are seen. The static_cast holds because the objects were
        // fetched by UBlueprint class.
        GetObjectsOfClass(UBlueprint::StaticClass(), Blueprints);
        for (UObject* Object : Blueprints)
        {
            const auto* Blueprint = static_cast<UBlueprint*>(Object);
            const FString Name = Blueprint->GetName();
            if ((Str::EqualsIgnoreCase(Name, InterfacePath) || Str::EqualsIgnoreCase(Name, WithoutSlashes)) &&
                Blueprint->BlueprintType == BPTYPE_Interface)
            {
                UE_LOG(LogTemp, Log, "AddInterface: Resolved interface '%s' via object search to '%s'", InterfacePath.c_str(),
                       Blueprint->GetPathName().c_str());
                // GeneratedClass may be null, which the caller then treats as not found.
                return Blueprint->GeneratedClass;
            }
        }
        return nullptr;
    }

    // The Blueprint asset's generated class, then the class path ("<path>.<name>_C"), then the search in memory.
    UClass* ResolveInterfaceClass(const FString& InterfacePath)
    {
        // The first try treats the path as a Blueprint asset and takes its generated class.
        const auto* Asset = Cast<UBlueprint>(StaticLoadObject(UBlueprint::StaticClass(), nullptr, InterfacePath));
        if (Asset && Asset->GeneratedClass)
        {
            return Asset->GeneratedClass;
        }
        // A path ending in "_C" is used as it is. Otherwise "/Game/I/BPI_Test" becomes
        // "/Game/I/BPI_Test.BPI_Test_C".
        const FString ClassPath = Str::EndsWith(InterfacePath, "_C")
                                      ? InterfacePath
                                      : InterfacePath + "." + FPaths::GetCleanFilename(InterfacePath) + "_C";
        if (UClass* Class = StaticLoadClass(nullptr, nullptr, ClassPath))
        {
            return Class;
        }
        return FindInterfaceInMemory(InterfacePath);
    }
}

// Checks run in order: load, editable, non-empty path, resolvable, interface flag, already
// present. An interface that is already implemented returns true without any compile.
bool UBlueprintService::AddInterface(const FString& BlueprintPath, const FString& InterfacePath)
{
    UBlueprint* Blueprint = LoadBlueprint(BlueprintPath);
    if (!Blueprint)
    {
        UE_LOG(LogTemp, Error, "AddInterface: Failed to load blueprint: %s", BlueprintPath.c_str());
        return false;
    }
    if (!KIV::IsEditableBlueprint(Blueprint))
    {
        UE_LOG(LogTemp, Error, "AddInterface: %s", KIV::NotEditableMessage(BlueprintPath).c_str());
        return false;
    }
    if (InterfacePath.empty())
    {
        UE_LOG(LogTemp, Error, "AddInterface: Interface path is empty");
        return false;
    }
    UClass* Interface = ResolveInterfaceClass(InterfacePath);
    if (!Interface)
    {
        UE_LOG(LogTemp, Error,
               "AddInterface: Interface '%s' not found. Provide the full asset path (e.g., /Game/interface/BPI_TestInterface)",
               InterfacePath.c_str());
        return false;
    }
    // This rejects a class that resolved but is not an interface, such as a normal Blueprint's
    // generated class.
    if (!Interface->HasAnyClassFlags(CLASS_Interface))
    {
        UE_LOG(LogTemp, Error, "AddInterface: '%s' resolves to '%s', which is not a Blueprint Interface. Provide a Blueprint Interface asset.",
               InterfacePath.c_str(), Interface->GetName().c_str());
        return false;
    }
    // Interfaces already present are compared by class pointer.
    for (const FBPInterfaceDescription& Implemented : Blueprint->ImplementedInterfaces)
    {
        if (Implemented.Interface == Interface)
        {
            UE_LOG(LogTemp, Log, "AddInterface: Interface '%s' is already implemented on '%s'", Interface->GetName().c_str(),
                   Blueprint->GetName().c_str());
            return true;
        }
    }
    FBlueprintEditorUtils::ImplementNewInterface(Blueprint, Interface->GetStructPathName());
    // After the interface is added, the Blueprint is marked as structurally modified and then
    // compiled.
    FBlueprintEditorUtils::MarkBlueprintAsStructurallyModified(Blueprint);
    FKismetEditorUtilities::CompileBlueprint(Blueprint);
    UE_LOG(LogTemp, Log, "AddInterface: Added interface '%s' to '%s'", Interface->GetName().c_str(), Blueprint->GetName().c_str());
    return true;
}
