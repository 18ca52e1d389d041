#pragma once
// A visible Claude Code session in a terminal window of its own, reachable through Claude Code's
// remote-control feature from the user's other devices, working on the open project with the editor's
// tools and the agent-mode rules. The plug-in starts it and lets go.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    // True when the window was started; OutSessionId is the session it continues or the new one.
    bool StartRemoteControl(const FString& SessionToContinue, FString& OutSessionId, FString& OutError);

    // The Windows form of the launch (cmd.exe parameters that open a titled console running Command).
    FString RemoteControlShellParameters(const FString& SessionName, const FString& WorkingFolder,
                                         const FString& ShellPath, const FString& Command);
    // Claude Code's arguments of a remote-control session: edits and the project's MCP servers allowed,
    // never the mode that skips permission prompts.
    TArray<FString> RemoteControlArguments(const FString& SessionName, const FString& McpConfigPath,
                                           const FString& InstructionsPath, const TArray<FString>& ModelArgs,
                                           const TArray<FString>& McpServers, const FString& ResumeSession,
                                           const FString& NewSession);
}
