#pragma once
// Protected mode: a per-project switch in bridge.json that turns off every route to unrestricted
// execution (kiv_python, kiv_console, the engine's own MCP tools and server). The pin-type preflight:
// a Blueprint holding a real-number type without float or double precision is not touched, because
// compiling that type damages the Blueprint.
#include "KIVProtectedMode.h"

struct FEdGraphPinType;
class UBlueprint;

namespace KIVEditor
{
    // True only for a record of version 2 or later whose protectedMode is true.
    bool ReadProtectedModeSetting();

    // False with the refusal sentence when the type (or a map's value type) is real without precision.
    bool ValidateRealPinType(const FEdGraphPinType& PinType, FString& OutRefusal);
    // Member variables, every pin of every graph and the local variables of functions, stopping at the
    // first type that breaks the rule; the refusal names where it is. Reads only. Game thread.
    bool PreflightBlueprintPinTypes(const UBlueprint* Blueprint, FString& OutRefusal);
}
