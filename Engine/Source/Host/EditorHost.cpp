#include "Host/EditorHost.h"

#include "Core/Async/TaskGraph.h"
#include "Core/Config/ConfigCache.h"
#include "Core/Automation/AutomationRunner.h"
#include "Core/Delegates/CoreDelegates.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Files/TempFiles.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Logging/OutputDeviceConsole.h"
#include "Core/Logging/OutputDeviceFile.h"
#include "Core/Logging/OutputDeviceRedirector.h"
#include "Core/Misc/App.h"
#include "Core/Misc/GlobalFlags.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/Modules/PluginManager.h"
#include "Core/Modules/ProjectDescriptor.h"
#include "Core/Platform/CommandLine.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Core/Ticker/EngineLoop.h"
#include "Core/Ticker/Ticker.h"
#include "Editor/Engine/EditorStartup.h"
#include "Editor/Engine/UnrealEdMisc.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "UI/StandIn/EditorUI.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <unistd.h>

DEFINE_LOG_CATEGORY_STATIC(LogInit, Log, All);
DEFINE_LOG_CATEGORY_STATIC(LogExit, Log, All);

namespace
{
    const char* const UsageText =
        "Usage: %s <Project.uproject | project folder> [-run=<Commandlet>] [-unattended] [-nullrhi]\n"
        "       [-ExecCmds=\"Automation RunTests <filter>\"] [-PluginDir=<dir>] [-EngineDir=<dir>] [-UserDir=<dir>]\n";

    const char* const RunTestsCommand = "Automation RunTests";

    // While no page shows the editor's window (always, in the windowless program) nobody sees its
    // frames, so it ticks at a background rate, as editors do when they are not in front. Every sleep
    // and wake-up costs about 200 us of a core on a virtual machine, so 60 of them a second alone are
    // over 1 % of a core for an editor doing nothing; 15 are a quarter of that, and what is pumped
    // once a frame (a child's output, tickers) is still late by at most 67 ms. Work that wakes the
    // loop (tasks, requests, completions) runs the next frame at once at any rate.
    constexpr double FramesPerSecond = 60.0;
    constexpr double BackgroundFramesPerSecond = 15.0;

    // Start-up phases the host loads modules in, before and after the post-engine-init event.
    const ELoadingPhase::Type PhasesBeforeEngineInit[] = {
        ELoadingPhase::EarliestPossible, ELoadingPhase::PostConfigInit, ELoadingPhase::PreEarlyLoadingScreen,
        ELoadingPhase::PreLoadingScreen, ELoadingPhase::PreDefault,     ELoadingPhase::Default,
        ELoadingPhase::PostDefault,
    };

    void OnQuitSignal(int)
    {
        FEngineLoop::Get().RequestQuitFromSignalHandler();
    }

    void InstallQuitSignals()
    {
        // The loop exists before the handler can run, so the handler only reads it.
        FEngineLoop::Get();
        struct sigaction Action = {};
        Action.sa_handler = &OnQuitSignal;
        sigemptyset(&Action.sa_mask);
        sigaction(SIGINT, &Action, nullptr);
        sigaction(SIGTERM, &Action, nullptr);
    }

    // Reads "Automation RunTests <filter>" among the ';'-separated commands of -ExecCmds.
    bool FindTestFilter(const FString& ExecCmds, FString& OutFilter)
    {
        for (const FString& Command : Str::ParseIntoArray(ExecCmds, ";", true))
        {
            const FString Trimmed = Str::TrimStartAndEnd(Command);
            if (Str::StartsWith(Trimmed, RunTestsCommand))
            {
                OutFilter = Str::TrimStartAndEnd(Trimmed.substr(std::strlen(RunTestsCommand)));
                return true;
            }
        }
        return false;
    }

    // The engine root is the "Engine" folder of the nearest folder above the executable that holds
    // the engine's sources (the repository the host was built from).
    FString FindDefaultEngineDir()
    {
        FString Directory = FPlatformMisc::ExecutableDir();
        FPaths::NormalizeDirectoryName(Directory);
        while (!Directory.empty() && Directory != "/")
        {
            const FString Candidate = FPaths::Combine(Directory, "Engine");
            if (FPaths::DirectoryExists(FPaths::Combine(Candidate, "Source")))
            {
                return Candidate;
            }
            Directory = FPaths::GetPath(Directory);
        }
        return FString();
    }

    void ApplySettings(const FEditorHostOptions& Options)
    {
        SetGameThread();
        GIsEditor = true;
        GIsRunningCommandlet = !Options.Commandlet.empty();
        FApp::SetUnattended(Options.bUnattended);
        GUsingNullRHI = Options.bNullRhi;

        FPaths::SetProjectFilePath(Options.ProjectFile);
        FApp::SetProjectName(FPaths::GetBaseFilename(Options.ProjectFile));
        FConfigCacheIni::InitializeConfigSystem();
        const FString EngineDir = Options.EngineDir.empty() ? FindDefaultEngineDir() : Options.EngineDir;
        if (!EngineDir.empty())
        {
            FPaths::SetEngineDir(EngineDir);
        }
        if (!Options.UserDir.empty())
        {
            FPaths::SetUserDir(Options.UserDir);
        }

        TArray<FString> PluginDirs = Options.PluginDirs;
        if (PluginDirs.empty() && !EngineDir.empty())
        {
            // Plug-ins installed beside the engine (the repository's Plugins folder).
            PluginDirs.push_back(FPaths::Combine(FPaths::GetPath(FPaths::ConvertRelativePathToFull(EngineDir)), "Plugins"));
        }
        for (const FString& Directory : PluginDirs)
        {
            IPluginManager::Get().AddPluginSearchDirectory(Directory);
        }
        IPluginManager::Get().RefreshPluginsList();
    }

    bool LoadModulesForPhase(ELoadingPhase::Type Phase, const FProjectDescriptor& Project)
    {
        TArray<FString> Failed;
        bool bAllLoaded = FModuleDescriptor::LoadModulesForPhase(Phase, Project.Modules, Failed);
        for (const FString& Module : Failed)
        {
            UE_LOG(LogInit, Error, "The project's module '%s' could not be loaded.", Module.c_str());
        }
        bAllLoaded = IPluginManager::Get().LoadModulesForEnabledPlugins(Phase) && bAllLoaded;
        return bAllLoaded;
    }

    // A commandlet run ends at once: the stand-in has no commandlets of its own.
    int32 RunCommandlet(const FString& Name)
    {
        UE_LOG(LogInit, Error, "Commandlet '%s' is not available in the engine stand-in.", Name.c_str());
        return 1;
    }

    int32 RunTests(const FString& Filter)
    {
        FAutomationRunOptions RunOptions;
        RunOptions.Filter = Filter;
        const FAutomationRunSummary Summary = FAutomationRunner::RunTests(RunOptions);
        // 77 is what test drivers (ctest's SKIP_RETURN_CODE) read as "skipped": a run that checked
        // nothing must not look like a pass.
        constexpr int32 SkippedExitCode = 77;
        const int32 ExitCode = !Summary.Passed() ? 1 : Summary.AllSkipped() ? SkippedExitCode : 0;
        UE_LOG(LogInit, Display, "**** TEST COMPLETE. EXIT CODE: %d ****", ExitCode);
        return ExitCode;
    }

    void Shutdown()
    {
        UE_LOG(LogExit, Display, "Preparing to exit.");
        FCoreDelegates::OnEnginePreExit.Broadcast();
        FCoreDelegates::OnPreExit.Broadcast();
        FModuleManager::Get().UnloadModulesAtShutdown();
        StandIn::Editor::StopEditor();
        FTSTicker::GetCoreTicker().Reset();
        UE_LOG(LogExit, Display, "Exiting.");
    }

    // The editor has shut down cleanly; the same program starts again with the same arguments. Nothing
    // but the standard streams is handed on: a listening socket kept open would hold the new editor's
    // ports.
    void Restart(const char* const* ArgV)
    {
        std::fflush(nullptr);
        ::close_range(3, ~0U, 0);
        ::execv("/proc/self/exe", const_cast<char* const*>(ArgV));
        std::fprintf(stderr, "The editor could not restart itself: %s\n", std::strerror(errno));
    }

    // The console and the project's log file receive every line while the host runs.
    class FHostLog
    {
    public:
        explicit FHostLog(const FString& LogFile) : File(LogFile)
        {
            GLog->AddOutputDevice(&Console);
            GLog->AddOutputDevice(&File);
        }
        ~FHostLog()
        {
            GLog->Flush();
            GLog->RemoveOutputDevice(&Console);
            GLog->RemoveOutputDevice(&File);
            File.TearDown();
            Console.Flush();
        }
        FHostLog(const FHostLog&) = delete;
        FHostLog& operator=(const FHostLog&) = delete;

        const FOutputDeviceFile& GetFile() const { return File; }

    private:
        FOutputDeviceConsole Console;
        FOutputDeviceFile File;
    };
}

namespace EditorHost
{
    bool ResolveProjectFile(const FString& Path, FString& OutProjectFile, FString& OutError)
    {
        const FString Full = FPaths::ConvertRelativePathToFull(Path);
        if (FPaths::FileExists(Full))
        {
            if (!Str::EqualsIgnoreCase(FPaths::GetExtension(Full), "uproject"))
            {
                OutError = "Not a project file: " + Full;
                return false;
            }
            OutProjectFile = Full;
            return true;
        }
        if (!FPaths::DirectoryExists(Full))
        {
            OutError = "Project not found: " + Full;
            return false;
        }
        TArray<FString> Candidates;
        IFileManager::Get().FindFiles(Candidates, FPaths::Combine(Full, "*.uproject"), true, false);
        if (Candidates.size() != 1)
        {
            OutError = (Candidates.empty() ? "No .uproject file in " : "More than one .uproject file in ") + Full;
            return false;
        }
        OutProjectFile = FPaths::Combine(Full, Candidates.front());
        return true;
    }

    bool ParseCommandLine(const char* CommandLine, bool bWindowless, FEditorHostOptions& OutOptions, FString& OutError)
    {
        OutOptions = FEditorHostOptions();
        OutOptions.bWindowless = bWindowless;
        FString ProjectArgument;
        FString Token;
        const char* Stream = CommandLine ? CommandLine : "";
        while (FParse::Token(Stream, Token))
        {
            if (Token.empty() || Token[0] != '-')
            {
                if (ProjectArgument.empty())
                {
                    ProjectArgument = Token;
                }
                continue;
            }
            const size_t Equals = Token.find('=');
            const FString Key = Token.substr(1, Equals == FString::npos ? FString::npos : Equals - 1);
            const FString Value = Equals == FString::npos ? FString() : Token.substr(Equals + 1);
            if (Str::EqualsIgnoreCase(Key, "run"))
            {
                OutOptions.Commandlet = Value;
            }
            else if (Str::EqualsIgnoreCase(Key, "unattended"))
            {
                OutOptions.bUnattended = true;
            }
            else if (Str::EqualsIgnoreCase(Key, "nullrhi"))
            {
                OutOptions.bNullRhi = true;
            }
            else if (Str::EqualsIgnoreCase(Key, "ExecCmds"))
            {
                OutOptions.bRunTests = FindTestFilter(Value, OutOptions.TestFilter) || OutOptions.bRunTests;
            }
            else if (Str::EqualsIgnoreCase(Key, "PluginDir") && !Value.empty())
            {
                OutOptions.PluginDirs.push_back(FPaths::ConvertRelativePathToFull(Value));
            }
            else if (Str::EqualsIgnoreCase(Key, "EngineDir") && !Value.empty())
            {
                OutOptions.EngineDir = FPaths::ConvertRelativePathToFull(Value);
            }
            else if (Str::EqualsIgnoreCase(Key, "UserDir") && !Value.empty())
            {
                OutOptions.UserDir = FPaths::ConvertRelativePathToFull(Value);
            }
            // Other switches belong to the plug-ins; they read them from FCommandLine.
        }
        if (ProjectArgument.empty())
        {
            OutError = "No project given.";
            return false;
        }
        return ResolveProjectFile(ProjectArgument, OutOptions.ProjectFile, OutError);
    }

    int32 Run(const FEditorHostOptions& Options)
    {
        // From the start: a quit asked for during start-up ends the host once it has started.
        InstallQuitSignals();
        ApplySettings(Options);
        FHostLog Log(FPaths::Combine(FPaths::ProjectLogDir(), FApp::GetProjectName() + ".log"));
        UE_LOG(LogInit, Display, "Engine version: %s", FEngineVersion::Current().ToString().c_str());
        UE_LOG(LogInit, Display, "Project: %s", Options.ProjectFile.c_str());
        if (!Log.GetFile().IsOpened())
        {
            UE_LOG(LogInit, Warning, "The log file %s could not be opened.", Log.GetFile().GetFilename().c_str());
        }

        FProjectDescriptor Project;
        FString Error;
        if (!Project.Load(Options.ProjectFile, Error))
        {
            UE_LOG(LogInit, Error, "%s", Error.c_str());
            return 1;
        }
        for (const FString& DiscoveryError : IPluginManager::Get().GetDiscoveryErrors())
        {
            UE_LOG(LogInit, Warning, "%s", DiscoveryError.c_str());
        }

        // The editor's UI (main window, tabs, browser view) exists before any module starts, as the
        // engine's does; the windowless program and commandlets have none.
        const bool bWithUI = !Options.bWindowless && Options.Commandlet.empty();
        if (bWithUI)
        {
            FEditorUIOptions UIOptions;
            UIOptions.ProjectName = FApp::GetProjectName();
            UIOptions.bBrowserView = !Options.bNullRhi;
            FParse::Value(FCommandLine::Get(), "WindowPort=", UIOptions.BrowserPort);
            FString UIError;
            StandInUI::Startup(UIOptions, UIError);
        }

        bool bModulesLoaded = true;
        for (const FPluginReferenceDescriptor& Reference : Project.Plugins)
        {
            if (Reference.bEnabled && !IPluginManager::Get().FindPlugin(Reference.Name))
            {
                UE_LOG(LogInit, Error, "Unable to find plugin '%s', which the project enables.", Reference.Name.c_str());
                bModulesLoaded = false;
            }
        }
        for (const ELoadingPhase::Type Phase : PhasesBeforeEngineInit)
        {
            bModulesLoaded = LoadModulesForPhase(Phase, Project) && bModulesLoaded;
        }

        int32 ExitCode = 0;
        if (!Options.Commandlet.empty())
        {
            ExitCode = RunCommandlet(Options.Commandlet);
        }
        else
        {
            // The editor, its startup map and the asset registry exist before post-engine-init, so
            // the modules' late start-up finds GEditor and the project's assets, as in the engine.
            // A save killed halfway leaves its temporary file; the package itself kept its old content.
            TempFiles::DeleteStaleTempFiles(FPaths::ProjectContentDir(), true);
            TempFiles::DeleteStaleTempFiles(FPaths::ProjectConfigDir(), true);
            StandIn::Editor::StartEditor();
            IAssetRegistry::Get().SearchAllAssets(true);
            FCoreDelegates::GetOnPostEngineInit().Broadcast();
            bModulesLoaded = LoadModulesForPhase(ELoadingPhase::PostEngineInit, Project) && bModulesLoaded;
            UE_LOG(LogInit, Display, "Engine is initialized.");
            if (Options.bRunTests)
            {
                ExitCode = RunTests(Options.TestFilter);
            }
            else
            {
                FEngineLoop::Get().RunUntilQuit(FramesPerSecond, BackgroundFramesPerSecond);
                UE_LOG(LogExit, Display, "Quit requested.");
            }
        }
        if (!bModulesLoaded && ExitCode == 0 && Options.bRunTests)
        {
            // A test run must not pass when part of what it tests did not load.
            ExitCode = 1;
        }
        Shutdown();
        if (bWithUI)
        {
            StandInUI::Shutdown();
        }
        return ExitCode;
    }

    int32 GuardedMain(int32 ArgC, const char* const* ArgV, bool bWindowless)
    {
        FCommandLine::Set(FCommandLine::BuildFromArgv(ArgC, ArgV).c_str());
        FEditorHostOptions Options;
        FString Error;
        if (!ParseCommandLine(FCommandLine::Get(), bWindowless, Options, Error))
        {
            std::fprintf(stderr, "%s\n", Error.c_str());
            std::fprintf(stderr, UsageText, ArgC > 0 ? ArgV[0] : "DazadiRazeva");
            return 2;
        }
        const int32 ExitCode = Run(Options);
        if (FUnrealEdMisc::Get().IsRestartRequested())
        {
            Restart(ArgV);
        }
        return ExitCode;
    }
}
