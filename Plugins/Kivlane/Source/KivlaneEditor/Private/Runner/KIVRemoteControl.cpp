#include "Runner/KIVRemoteControl.h"

#include "Bridge/KIVBridgeInfo.h"
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSettings.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Misc/App.h"
#include "Core/Misc/Guid.h"
#include "Core/Text/Str.h"
#include "KivlaneEditorModule.h"
#include "Placeholders/KIVRunnerPlaceholders.h"
#include "Process/ChildProcess.h"
#include "Runner/KIVAgentEnvironment.h"
#include "Runner/KIVAgentInput.h"
#include "Runner/KIVCommandLine.h"
#include "Runner/KIVModeInstructions.h"
#include "Runner/KIVProviderArguments.h"
#include "Runner/KIVProviderExecutables.h"
#include "Runner/KIVRunnerTexts.h"
#include "Runner/KivlaneRunner.h"

namespace
{
    namespace Msg
    {
        constexpr FKIVUiText RunActive = {"Stop the running request before starting Remote Control.",
                                          "Ferma la richiesta in corso prima di avviare il Remote Control."};
        constexpr FKIVUiText PlayInEditor = {"Stop Play In Editor before starting Remote Control.",
                                             "Ferma il Play In Editor prima di avviare il Remote Control."};
    }

    const char* const SessionNameFormat = "Kivlane %s";
    const char* const RemoteControlFolder = "remote-control";
    const char* const InstructionsFile = "agent-instructions.md";
    // The desktop's terminal, which runs the session's program in a window of its own.
    const char* const TerminalProgram = "x-terminal-emulator";

    bool CheckEditorIdle(FString& OutError)
    {
        // Two agents on one project would undo each other's work.
        if (FKivlaneRunner::IsAnyRunActive())
        {
            OutError = Msg::RunActive.Get();
            return false;
        }
        if (KIVEditor::IsPlaySessionActiveOrRequested())
        {
            OutError = Msg::PlayInEditor.Get();
            return false;
        }
        if (const int32 Unsaved = KIVEditor::CountUnsavedPackages(); Unsaved > 0)
        {
            OutError = KIVEditor::UnsavedAssetsMessage(Unsaved);
            return false;
        }
        return true;
    }

    FString WriteInstructions()
    {
        const FString Folder = KIVEditor::ProjectDataDir(RemoteControlFolder);
        IFileManager::Get().MakeDirectory(Folder, true);
        const FString GitIgnore = FPaths::Combine(Folder, ".gitignore");
        if (!FPaths::FileExists(GitIgnore))
        {
            FFileHelper::SaveStringToFile("*\n", GitIgnore);
        }
        const FString Instructions = FPaths::Combine(Folder, InstructionsFile);
        KIVEditor::WriteFileAtomic(Instructions, KIVEditor::ModeInstructions("agent"));
        return Instructions;
    }
}

namespace KIVEditor
{
    FString RemoteControlShellParameters(const FString& SessionName, const FString& WorkingFolder,
                                         const FString& ShellPath, const FString& Command)
    {
        return Str::Printf("/d /s /c \"start \"%s\" /D %s %s /d /s /k \"%s\"\"", SessionName.c_str(),
                           QuoteCommandLineArgument(WorkingFolder).c_str(), QuoteCommandLineArgument(ShellPath).c_str(),
                           Command.c_str());
    }

    TArray<FString> RemoteControlArguments(const FString& SessionName, const FString& McpConfigPath,
                                           const FString& InstructionsPath, const TArray<FString>& ModelArgs,
                                           const TArray<FString>& McpServers, const FString& ResumeSession,
                                           const FString& NewSession)
    {
        TArray<FString> Args{"--remote-control", SessionName, "--name", SessionName};
        Args.insert(Args.end(), ModelArgs.begin(), ModelArgs.end());
        Args.insert(Args.end(), {"--mcp-config", McpConfigPath, "--strict-mcp-config", "--append-system-prompt-file",
                                 InstructionsPath});
        // The session is driven from other devices: it never skips permission prompts, whatever the
        // full-permissions setting says for runs the user watches in the editor.
        Args.insert(Args.end(), {"--permission-mode", "acceptEdits"});
        TArray<FString> Allowed;
        for (const FString& Server : McpServers)
        {
            Allowed.push_back("mcp__" + Server);
        }
        if (!Allowed.empty())
        {
            Args.insert(Args.end(), {"--allowedTools", Str::Join(Allowed, ",")});
        }
        if (!ResumeSession.empty())
        {
            Args.insert(Args.end(), {"--resume", ResumeSession});
        }
        else
        {
            Args.insert(Args.end(), {"--session-id", NewSession});
        }
        return Args;
    }

    bool StartRemoteControl(const FString& SessionToContinue, FString& OutSessionId, FString& OutError)
    {
        FKIVBridgeInfo Bridge;
        if (!GetBridgeInfo(Bridge))
        {
            OutError = KIVRunnerTexts::NoBridge.Get();
            return false;
        }
        bool bWiringChanged = false;
        FString WiringError;
        Bridge.SyncProjectWiring(bWiringChanged, WiringError);
        if (!CheckEditorIdle(OutError))
        {
            return false;
        }
        FString Hint;
        const FString Claude = FindProviderExecutable("claude", &Hint);
        if (Claude.empty())
        {
            OutError = Hint;
            return false;
        }
        const FKIVEnvironment Environment = AgentEnvironment(Bridge);
        const FString Instructions = WriteInstructions();

        // An id that is not id-shaped never names a transcript, so it starts a new session.
        const bool bResume = !SessionToContinue.empty() && ClaudeTranscriptExists(SessionToContinue);
        OutSessionId = bResume ? SessionToContinue : FGuid::NewGuid().ToString(EGuidFormats::DigitsWithHyphensLower);
        const FString SessionName = Str::Printf(SessionNameFormat, FApp::GetProjectName().c_str());
        const TArray<FString> Args = RemoteControlArguments(
            SessionName, ProjectMcpConfigPath(), Instructions, ProviderModelArgsOnly("claude", LoadUserSettings()), ProjectMcpServerNames(),
            bResume ? SessionToContinue : FString(), OutSessionId);

        FProcLaunch Launch;
        Launch.Executable = TerminalProgram;
        Launch.Arguments = {"-e", Claude};
        Launch.Arguments.insert(Launch.Arguments.end(), Args.begin(), Args.end());
        Launch.WorkingDirectory = ProjectDirFull();
        Launch.Environment = Environment;
        Launch.bDetached = true;
        FProcHandle Window = FChildProcesses::CreateProc(Launch);
        if (!Window.IsValid())
        {
            OutError = Str::Printf(KIVRunnerTexts::CouldNotStart.Get().c_str(), Claude.c_str());
            return false;
        }
        FChildProcesses::CloseProc(Window);
        UE_LOG(LogKivlane, Log, "Kivlane: Remote Control started for session %s.", OutSessionId.c_str());
        return true;
    }
}
