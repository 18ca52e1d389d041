#pragma once
// The bridge record: bridge.json in the project data folder (port, route, token, protected-mode switch,
// the engine MCP server's port) lets agents, the panel and later editor runs find the bridge;
// bridge.lock next to it names the one running editor that serves the project.
#include "Core/CoreTypes.h"

struct FKIVBridgeInfo
{
    int32 Port = 0;
    FString Path = "/mcp";
    FString Token;
    bool bProtectedMode = false;
    // The engine's own MCP server runs beside the bridge.
    bool bEpic = false;
    int32 EpicPort = 0;
    // Carried through every rewrite unchanged.
    bool bAutoStart = true;

    // "http://127.0.0.1:<port><path>", the address written into every agent configuration.
    FString Url() const;

    bool SaveBridgeJson(FString* OutError = nullptr) const;
    // Makes this the process-wide running record and writes bridge.lock (pid, port). A failed write is
    // not reported: the lock only helps other editors decide.
    void WriteBridgeLock() const;

    // The project files that point agent programs at this bridge (KIVAgentWiring.cpp).
    bool WriteAgentWiring(FString& OutError) const;
    // Rewrites what another editor or the user moved away from this bridge; bOutChanged says so.
    bool SyncProjectWiring(bool& bOutChanged, FString& OutError) const;
};

enum class EKIVLockClaim
{
    Claimed,
    HeldByOther,
    Failed,
};

namespace KIVEditor
{
    // Fills what bridge.json holds; true only when the record is usable (port 1..65535, a token of at
    // least 32 characters).
    bool LoadBridgeJson(FKIVBridgeInfo& InOutInfo);
    // Chooses the engine MCP server's port and the bridge's port (keeping the stored ones while free),
    // keeps or makes the token, and saves bridge.json. On failure OutInfo is untouched.
    bool PickBridgePorts(FKIVBridgeInfo& OutInfo, FString& OutError);

    // Takes bridge.lock for this editor before it serves, so two editors starting together cannot
    // both serve the project. HeldByOther when another live editor holds or has just claimed it;
    // Failed, with "Cannot write <lock path>", when the project data folder cannot be written. A
    // start that fails after the claim gives it back with DeleteBridgeLock.
    EKIVLockClaim ClaimBridgeLock(FString& OutError);
    // Drops the running record; deletes bridge.lock only when it names this editor.
    void DeleteBridgeLock();
    // False while this editor does not serve the bridge.
    bool GetBridgeInfo(FKIVBridgeInfo& OutInfo);
    // True when bridge.lock names another running editor that still holds its port. A stale lock
    // (crashed editor, reused pid, free port) answers false, so this editor takes over.
    bool IsBridgeHeldByOtherEditor(uint32& OutPid, int32& OutPort);

    bool UsesEngineMcpServer();
}
