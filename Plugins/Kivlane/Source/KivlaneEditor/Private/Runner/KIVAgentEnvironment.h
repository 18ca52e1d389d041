#pragma once
// The environment an agent program is started with: the bridge token, the Blender bridge token, the
// linked services' tokens and the usual install folders of the agent programs on PATH. It is given
// to that child alone; the editor's own environment never holds the tokens, so no other child (a
// headless editor, Blender, a test run) inherits them.
#include "Core/CoreTypes.h"
#include "Runner/KIVConnectors.h"

struct FKIVBridgeInfo;

namespace KIVEditor
{
    FKIVEnvironment AgentEnvironment(const FKIVBridgeInfo& Bridge);
    // Shared plus what the given program needs of its own for one run.
    FKIVEnvironment ProviderEnvironment(const FKIVEnvironment& Shared, const FString& Provider);
    // PathList with each folder not yet among its entries put in front, the last folder first.
    FString WithAgentInstallFolders(const FString& PathList, const TArray<FString>& Folders);
    // Where the agent programs' installers put them: the home folder's .local/bin, npm's bin folder.
    TArray<FString> AgentInstallFolders();
}
