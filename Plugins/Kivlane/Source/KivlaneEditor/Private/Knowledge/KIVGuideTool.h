#pragma once
// The project-knowledge tool family (kiv_guide, kiv_memory, kiv_skill): its name test and list entries,
// the guide tool with its cache of the publisher's guide service, and the instructions the MCP server
// gives a connecting agent. Game thread only.
#include "Bridge/KIVToolResult.h"
#include "Core/CoreTypes.h"

// StandIn::Hooks::Get<FKIVGuideServiceHooks>(): the guide service's address, for tests against loopback.
struct FKIVGuideServiceHooks
{
    FString BaseUrl;
};

namespace KIVEditor
{
    bool IsGuideToolName(const FString& Name);
    // kiv_guide, kiv_memory (its read-only wording on the read-only endpoint) and, while any skill
    // exists, kiv_skill.
    void AppendGuideTools(FJsonArray& Tools, bool bReadOnly);

    // kiv_guide: the guide list or one guide, from the live content or the guide service; OnAnswer is
    // called exactly once, at once or when the service answered.
    void ExecuteGuideTool(const TSharedPtr<FJsonObject>& Arguments, TFunction<void(const FKIVToolResult&)> OnAnswer);
    // Fetches the guide list into the cache (and the service's instructions with it).
    void PrefetchGuideList();
    // The live or fetched server instructions, else the built-in text, followed by the coding instructions.
    FString ServerInstructions();

    // Empties the cache of fetched guides, as a new editor process starts.
    void ResetGuideCache();
}
