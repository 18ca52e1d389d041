// Questions about a Blueprint as a whole: its parent class, whether an asset exists, a class default.
#include "PythonAPI/UBlueprintService.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/Reflection/Property.h"
#include "Objects/UObject/Class.h"

// Returns an empty string when the Blueprint does not load or has no parent class.
FString UBlueprintService::GetParentClass(const FString& BlueprintPath)
{
    const UBlueprint* Blueprint = LoadBlueprint(BlueprintPath);
    return Blueprint && Blueprint->ParentClass ? Blueprint->ParentClass->GetName() : FString();
}

bool UBlueprintService::BlueprintExists(const FString& BlueprintPath)
{
    if (BlueprintPath.empty())
    {
        return false;
    }
    // Any asset kind counts and nothing is loaded: the registry knows the package.
    const FString PackageName = Str::Contains(BlueprintPath, ".") ? FPackageName::ObjectPathToPackageName(BlueprintPath)
                                                                  : BlueprintPath;
    TArray<FAssetData> Assets;
    IAssetRegistry::Get().GetAssetsByPackageName(FName(PackageName), Assets);
    return !Assets.empty();
}

// The value is read from the generated class's default object and exported as text. The text is
// appended to whatever OutValue already holds.
bool UBlueprintService::GetProperty(const FString& BlueprintPath, const FString& PropertyName, FString& OutValue)
{
    const UBlueprint* Blueprint = LoadBlueprint(BlueprintPath);
    if (!Blueprint)
    {
        UE_LOG(LogTemp, Error, "GetProperty: Failed to load blueprint: %s", BlueprintPath.c_str());
        return false;
    }
    if (!Blueprint->GeneratedClass)
    {
        UE_LOG(LogTemp, Error, "GetProperty: Blueprint has no generated class");
        return false;
    }
    // Passing true asks for the default object to be created if it does not exist yet.
    UObject* Defaults = Blueprint->GeneratedClass->GetDefaultObject(true);
    if (!Defaults)
    {
        UE_LOG(LogTemp, Error, "GetProperty: Failed to get CDO");
        return false;
    }
    // The lookup uses the exact FName of PropertyName on the generated class.
    const FProperty* Property = Blueprint->GeneratedClass->FindPropertyByName(FName(PropertyName));
    if (!Property)
    {
        UE_LOG(LogTemp, Error, "GetProperty: Property '%s' not found", PropertyName.c_str());
        return false;
    }
    FString Value;
    Property->ExportText_Direct(Value, Property->ContainerPtrToValuePtr(Defaults), nullptr, nullptr, PPF_None);
    OutValue += Value;
    UE_LOG(LogTemp, Log, "GetProperty: Got property '%s' = '%s'", PropertyName.c_str(), Value.c_str());
    return true;
}
