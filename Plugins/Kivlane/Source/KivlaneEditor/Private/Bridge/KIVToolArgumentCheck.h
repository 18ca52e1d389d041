#pragma once
// The arguments of a tools/call held against the tool's input schema before any tool runs: an argument
// the schema does not name (the schemas allow no others) or one of the wrong JSON type is refused with
// a sentence naming it, instead of being ignored or read as its default.
#include "Core/CoreTypes.h"

class FJsonObject;

namespace KIVEditor
{
    // True for a tool without a catalogue schema (its family checks its own arguments). A null argument
    // counts as not given.
    bool CheckToolArguments(const FString& ToolName, const FJsonObject& Arguments, FString& OutError);
}
