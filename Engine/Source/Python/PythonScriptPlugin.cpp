#include "Python/PythonScriptPlugin.h"

#include "Core/Async/TaskGraph.h"
#include "Core/Delegates/CoreDelegates.h"
#include "Core/Files/Paths.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/Modules/PluginManager.h"
#include "Python/NativeFaultGuard.h"
#include "Python/PythonHooks.h"
#include "Python/PythonInterrupt.h"
#include "Python/PythonInterpreter.h"
#include "Python/PythonOutputCapture.h"

IMPLEMENT_MODULE(FPythonScriptPlugin, PythonScriptPlugin);

namespace
{
    const char* const StartupScriptName = "init_unreal.py";

    // Engine, then enabled plug-ins, then the project: the order start-up scripts run in.
    TArray<FString> ContentPythonFolders()
    {
        TArray<FString> Candidates;
        if (!FPaths::EngineDir().empty())
        {
            Candidates.push_back(FPaths::Combine(FPaths::EngineContentDir(), "Python"));
        }
        for (const TSharedRef<IPlugin>& Plugin : IPluginManager::Get().GetEnabledPlugins())
        {
            Candidates.push_back(FPaths::Combine(Plugin->GetContentDir(), "Python"));
        }
        if (!FPaths::ProjectDir().empty())
        {
            Candidates.push_back(FPaths::Combine(FPaths::ProjectContentDir(), "Python"));
        }
        TArray<FString> Folders;
        for (FString& Folder : Candidates)
        {
            FPaths::NormalizeDirectoryName(Folder);
            if (FPaths::DirectoryExists(Folder))
            {
                Folders.push_back(FPaths::ConvertRelativePathToFull(Folder));
            }
        }
        return Folders;
    }

    bool IsReady()
    {
        return PythonInterpreter::IsStarted() && !StandIn::Hooks::Get<FPythonHooks>().bInterpreterNotReady;
    }

    // A refused command says why in its result, as a failed run would.
    bool Refuse(FPythonCommandEx& Command, const char* Reason)
    {
        Command.CommandResult = Reason;
        Command.LogOutput = {{EPythonLogOutputType::Error, Reason}};
        UE_LOG(LogPython, Error, "%s", Reason);
        return false;
    }
}

IPythonScriptPlugin* IPythonScriptPlugin::Get()
{
    return FModuleManager::GetModulePtr<IPythonScriptPlugin>(ModuleName);
}

void FPythonScriptPlugin::StartupModule()
{
    ForceEnablePythonAtRuntime();
    PostEngineInitHandle = FCoreDelegates::GetOnPostEngineInit().AddRaw(this, &FPythonScriptPlugin::RunStartupScripts);
}

void FPythonScriptPlugin::ShutdownModule()
{
    FCoreDelegates::GetOnPostEngineInit().Remove(PostEngineInitHandle);
    PostEngineInitHandle.Reset();
}

bool FPythonScriptPlugin::IsPythonAvailable() const
{
    FPythonHooks& Hooks = StandIn::Hooks::Get<FPythonHooks>();
    if (Hooks.bUnloadAfterAvailabilityCheck)
    {
        Hooks.bUnloadAfterAvailabilityCheck = false;
        AsyncTask(ENamedThreads::GameThread, [] { FModuleManager::Get().UnloadModule(ModuleName); });
    }
    return IsReady();
}

bool FPythonScriptPlugin::IsPythonInitialized() const { return IsReady(); }

void FPythonScriptPlugin::ForceEnablePythonAtRuntime()
{
    FString Error;
    if (!PythonInterpreter::Start(Error))
    {
        UE_LOG(LogPython, Error, "Python could not start: %s", Error.c_str());
        return;
    }
    PythonInterpreter::AddSysPaths(ContentPythonFolders());
}

FString FPythonScriptPlugin::GetInterpreterExecutablePath() const { return PythonInterpreter::GetExecutablePath(); }

bool FPythonScriptPlugin::ExecPythonCommand(const char* PythonCommand)
{
    FPythonCommandEx Command;
    Command.Command = PythonCommand ? PythonCommand : "";
    return ExecPythonCommandEx(Command);
}

bool FPythonScriptPlugin::ExecPythonCommandEx(FPythonCommandEx& InOutPythonCommand)
{
    InOutPythonCommand.CommandResult.clear();
    InOutPythonCommand.LogOutput.clear();
    FPythonHooks& Hooks = StandIn::Hooks::Get<FPythonHooks>();
    if (Hooks.NativeFaultOnNextRun)
    {
        const uint32 Code = *Hooks.NativeFaultOnNextRun;
        Hooks.NativeFaultOnNextRun.reset();
        FNativeFaultGuard::RaiseFault(Code);
        return false;
    }
    if (!IsInGameThread())
    {
        return Refuse(InOutPythonCommand, "Python runs on the game thread only.");
    }
    if (Hooks.ScriptedCommand)
    {
        return Hooks.ScriptedCommand(InOutPythonCommand);
    }
    if (!IsReady())
    {
        return Refuse(InOutPythonCommand, "Python is not available.");
    }
    return PythonInterpreter::Run(InOutPythonCommand);
}

void FPythonScriptPlugin::InterruptCommand()
{
    PythonInterrupt::InterruptCommand();
}

void FPythonScriptPlugin::RunStartupScripts()
{
    for (const FString& Folder : ContentPythonFolders())
    {
        const FString Script = FPaths::Combine(Folder, StartupScriptName);
        if (FPaths::FileExists(Script))
        {
            FPythonCommandEx Command;
            Command.Flags = EPythonCommandFlags::Unattended;
            Command.Command = Script;
            ExecPythonCommandEx(Command);
        }
    }
}
