#pragma once
// The files a run leaves in the project data folder: runs/<id>/ with run.json and the per-run agent
// configuration files, and sessions.json, the agents' own session ids of the conversation.
#include "Core/CoreTypes.h"

#include <string_view>

class FJsonObject;

namespace KIVRunFiles
{
    inline constexpr const char* RunRecord = "run.json";
    inline constexpr const char* EventLog = "events.jsonl";
    inline constexpr const char* InspectorMcp = "inspector.mcp.json";
    inline constexpr const char* RunMcp = "run.mcp.json";
    inline constexpr const char* CloudMcp = "cloud.mcp.json";
    inline constexpr const char* ClaudeSettings = "settings.json";
    inline constexpr const char* CloudStop = "cloud.stop";
}

namespace KIVEditor
{
    FString RunsDir();
    FString RunFolderPath(const FString& RunId);
    // Creates the folder readable by the user alone: the agent configuration files in it may carry
    // tokens.
    bool MakePrivateRunFolder(const FString& Folder);
    // The three per-run MCP files; missing files are no error.
    void DeleteRunMcpFiles(const FString& RunFolder);

    // Loads run.json, lets Edit set its keys and saves it back; false (nothing written) when it does
    // not load.
    bool UpdateRunRecord(const FString& RunFolder, const TFunction<void(FJsonObject&)>& Edit);
    FString UtcNowIso8601();

    FString SessionsFilePath();
    void DeleteProviderSessions();
    // The saved session of Provider; empty when none.
    FString LoadProviderSession(const FString& Provider);
    // Sets Provider's session in sessions.json, keeping the other providers'.
    bool SaveProviderSession(const FString& Provider, const FString& SessionId);

    // Session and run ids come back from files an agent or another program may have written, and they
    // reach command lines and paths: only 1 to 128 of A-Z a-z 0-9 _ - pass.
    bool IsIdShaped(std::string_view Id);
}
