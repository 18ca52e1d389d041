#pragma once
// The service classes of this module as the engine's toolset registry sees them.
#include "Core/CoreTypes.h"

class UClass;

namespace KIV
{
    // Every concrete class derived from UToolsetDefinition whose package is /Script/KivlaneServices, in
    // the engine's order.
    TArray<UClass*> ConcreteServiceClasses();
    // Appends those of them with at least one AI-callable function: the toolsets this module registers.
    void CollectServiceToolsetClasses(TArray<UClass*>& OutClasses);
}
