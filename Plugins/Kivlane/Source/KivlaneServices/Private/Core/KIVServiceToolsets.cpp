/*
 * Finds this module's toolset classes by reflection. ConcreteServiceClasses narrows every loaded
 * subclass of UToolsetDefinition to the concrete ones packaged in /Script/KivlaneServices.
 * CollectServiceToolsetClasses then keeps those where HasAICallableFunction finds a callable
 * function on the class or any ancestor.
 */
#include "Core/KIVServiceToolsets.h"

#include "Editor/MCP/ToolsetDefinition.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/Function.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

#include <algorithm>

namespace
{
    const char* const ServicesPackage = "/Script/KivlaneServices";

    // Own functions, then inherited ones; a check that answers an error counts as "not callable".
    bool HasAICallableFunction(const UClass* Class)
    {
        for (const UClass* Level = Class; Level; Level = Level->GetSuperClass())
        {
            const TArray<UFunction*>& Functions = Level->GetOwnFunctions();
            if (std::any_of(Functions.begin(), Functions.end(), [](const UFunction* Function) {
                    const TValueOrError<bool, FString> Callable = UToolsetDefinition::IsFunctionAICallable(Function);
                    return Callable.HasValue() && Callable.GetValue();
                }))
            {
                return true;
            }
        }
        return false;
    }
}

namespace KIV
{
    TArray<UClass*> ConcreteServiceClasses()
    {
        TArray<UClass*> Derived;
        // The true argument asks for indirect subclasses as well as direct ones.
        GetDerivedClasses(UToolsetDefinition::StaticClass(), Derived, true);
        // If the package is not found, no class passes the check below and the list comes back
        // empty.
        const UPackage* Package = FindPackage(nullptr, ServicesPackage);
        TArray<UClass*> Classes;
        for (UClass* Class : Derived)
        {
            // Comparing the outermost package leaves out subclasses declared in other modules.
            if (Class && Package && !Class->HasAnyClassFlags(CLASS_Abstract) && Class->GetOutermost() == Package)
            {
                Classes.push_back(Class);
            }
        }
        return Classes;
    }

    void CollectServiceToolsetClasses(TArray<UClass*>& OutClasses)
    {
        for (UClass* Class : ConcreteServiceClasses())
        {
            if (HasAICallableFunction(Class))
            {
                OutClasses.push_back(Class);
            }
        }
    }
}
