/*
 * Registers the three test node classes with the reflection system under /Script/KivTests.
 */
#include "BlueprintServiceTestTypes.h"

#include "Objects/Reflection/ClassBuilder.h"

IMPLEMENT_UCLASS(UKivTestGraphNode, "/Script/KivTests", CLASS_None)
IMPLEMENT_UCLASS(UKivTestNativeEvent, "/Script/KivTests", CLASS_None)
IMPLEMENT_UCLASS(UKivTestCustomEvent, "/Script/KivTests", CLASS_None)
