#pragma once
// KIV.GenerateAgentConfig: writes the plug-in's agent guide (Content/samples/AGENTS.md.sample) into the
// instruction files agents read at the project root, as a block between a begin and an end line that
// a later run refreshes in place. The editor module's own wiring block uses other markers and is left
// alone. Game thread.
#include "Core/CoreTypes.h"

class FOutputDevice;

namespace KIV
{
    void HandleGenerateAgentConfigCommand(const TArray<FString>& Args, FOutputDevice& Ar);

    enum class EAgentGuideMerge
    {
        Appended,
        Refreshed,
        // A begin line without an end line after it: where the block ends is unknown.
        Unbalanced,
    };
    // Existing text with the block appended or replacing the one already there.
    EAgentGuideMerge MergeAgentGuideBlock(const FString& Existing, const FString& Block, FString& OutText);
}
