// Implementing interfaces on a Blueprint, as its class settings do.
#include "Graph/Kismet/BlueprintEditorUtils.h"

#include "Objects/UObject/ObjectGlobals.h"

#include <algorithm>

bool FBlueprintEditorUtils::ImplementNewInterface(UBlueprint* Blueprint, const FString& InterfaceClassPathName)
{
    UClass* Interface = FindObject<UClass>(nullptr, InterfaceClassPathName);
    if (!Blueprint || !Interface || !Interface->HasAnyClassFlags(CLASS_Interface))
    {
        return false;
    }
    const TArray<FBPInterfaceDescription>& Implemented = Blueprint->ImplementedInterfaces;
    if (std::any_of(Implemented.begin(), Implemented.end(),
                    [Interface](const FBPInterfaceDescription& Description) { return Description.Interface == Interface; }))
    {
        return false;
    }
    Blueprint->Modify();
    FBPInterfaceDescription Description;
    Description.Interface = Interface;
    Blueprint->ImplementedInterfaces.push_back(Description);
    MarkBlueprintAsStructurallyModified(Blueprint);
    return true;
}
