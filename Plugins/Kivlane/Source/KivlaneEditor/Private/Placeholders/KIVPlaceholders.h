#pragma once
// Services of subsystems that are not built yet, called by the bridge. Each answers honestly for a
// build without that subsystem (nothing installed, nothing linked, no live content) and moves to its
// subsystem's folder when that subsystem is built.
#include "Core/CoreTypes.h"
// The connectors are built: ConnectorInstructions and SyncGeminiConnectorServers live there.
#include "Runner/KIVConnectorEntries.h"

// One installed skill pack as the agent-skill system takes it.
struct FKIVSkillPack
{
    FString Name;
    FString Description;
    FString Instructions;
};

namespace KIVEditor
{
    // Project knowledge: the live-content prompt under a key; empty without live content.
    FString LivePrompt(const FString& Key);
    // Project knowledge: names of the installed skills; none yet.
    TArray<FString> ListSkillNames();
    // Project knowledge: the installed skill packs; none yet.
    TArray<FKIVSkillPack> ListSkillPacks();
}

namespace KIVCoding
{
    // Project knowledge: the coding instructions appended to every agent instruction; empty until the
    // coding package is built.
    FString Instructions();
}
