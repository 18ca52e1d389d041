#include "KivlaneEditorModule.h"

#include "Bridge/KIVAgentWiring.h"
#include "Bridge/KIVEngineMcpBridge.h"
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSettings.h"
#include "Context/KIVOutputLogCapture.h"
#include "Core/Delegates/CoreDelegates.h"
#include "Core/Files/Paths.h"
#include "Core/Misc/GlobalFlags.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/Text/Str.h"
#include "Core/Text/Text.h"
#include "Editor/Engine/UnrealEdMisc.h"
#include "Index/KIVIndexPass.h"
#include "Knowledge/KIVLive.h"
#include "Knowledge/KIVServiceStatus.h"
#include "Knowledge/KIVMemoryPacks.h"
#include "Panel/KIVPanelRegistration.h"
#include "Placeholders/KIVModuleServices.h"
#include "Python/IPythonScriptPlugin.h"
#include "Runner/KIVInterruptedRuns.h"
#include "UI/Framework/Notifications/NotificationManager.h"

DEFINE_LOG_CATEGORY(LogKivlane);

IMPLEMENT_MODULE(FKivlaneEditorModule, KivlaneEditor);

namespace
{
    constexpr float InterruptedNoticeSeconds = 20.0f;

    const char* const InterruptedNoticeEnglish =
        "The last Kivlane Agent task stopped because Unreal closed while it was working. Open the Kivlane panel and "
        "write \"continue\": the AI picks up the same task. Settings > Project > Restore last checkpoint undoes it "
        "instead.";
    const char* const InterruptedNoticeItalian =
        "L'ultimo task dell'Agente Kivlane si \u00e8 fermato perch\u00e9 Unreal si \u00e8 chiuso mentre lavorava. "
        "Apri il pannello Kivlane e scrivi \u00abriprendi\u00bb: l'AI continua lo stesso task. Per annullarlo invece: "
        "Impostazioni > Progetto > Ripristina l'ultimo checkpoint.";

    // Each registration of the interactive stage, in start order.
    void (*const InteractiveStarts[])() = {
        KIVEditor::RegisterPanel,          KIVEditor::RegisterMemoryPanel,   KIVEditor::RegisterProjectMapPanel,
        KIVEditor::RegisterAI3DCreator,    KIVEditor::StartAutoLayout,       KIVEditor::StartGenerationJobs,
        KIVSubAgents::Startup,             KIVEditor::StartCppAgent,         KIVEditor::StartupTestRunner,
        KIVEditor::StartNetTests,          KIVEditor::StartAIPlayer,         KIVEditor::StartAssetIndex,
        KIVEditor::RegisterWidgetGuidRepairHook,
    };

    // Shut-down of every registration and background activity, in order; each tolerates having nothing to
    // undo, so shut-down runs them all whether or not the interactive stage ran.
    void (*const ShutdownSteps[])() = {
        KIVEditor::UnregisterPanel,       KIVEditor::UnregisterMemoryPanel, KIVEditor::UnregisterProjectMapPanel,
        KIVEditor::UnregisterAI3DCreator, KIVEditor::StopAutoLayout,        KIVEditor::ShutdownPieTools,
        KIVEditor::ShutdownProductionTools, KIVEditor::StopGenerationJobs,  KIVSubAgents::Shutdown,
        KIVEditor::StopCppAgent,          KIVEditor::ShutdownTestRunner,    KIVEditor::StopNetTests,
        KIVEditor::StopAIPlayer,          KIVEditor::StopAssetIndex,        KIVEditor::RemoveLogCapture,
        KIVEditor::UnregisterWidgetGuidRepairHook,
    };

    void RemoveSubscription(FSimpleMulticastDelegate& Event, FDelegateHandle& Handle)
    {
        if (Handle.IsValid())
        {
            Event.Remove(Handle);
            Handle.Reset();
        }
    }

    void Dismiss(const TSharedPtr<TWeakPtr<SNotificationItem>>& Holder)
    {
        if (const TSharedPtr<SNotificationItem> Item = Holder->lock())
        {
            Item->ExpireAndFadeout();
        }
    }

    void OnDisableReplacedPluginsAndRestart(const TSharedPtr<TWeakPtr<SNotificationItem>>& Holder)
    {
        FString Error;
        if (KIVEditor::DisableReplacedPlugins(Error))
        {
            FUnrealEdMisc::Get().RestartEditor(false);
        }
        else
        {
            UE_LOG(LogKivlane, Error, "Kivlane: %s", Error.c_str());
        }
        Dismiss(Holder);
    }
}

void FKivlaneEditorModule::StartupModule()
{
    UE_LOG(LogKivlane, Display, "Kivlane: editor module started.");
    FString Ignored;
    KIVEditor::DisableEngineMcpAutoStart(Ignored);
    KIVEditor::InstallLogCapture();
    KIVEditor::StartHeadlessInstances();
    PostEngineInitHandle = FCoreDelegates::GetOnPostEngineInit().AddRaw(this, &FKivlaneEditorModule::OnPostEngineInit);
}

void FKivlaneEditorModule::OnPostEngineInit()
{
    if (!GIsEditor || IsRunningCommandlet())
    {
        return;
    }
    for (void (*Start)() : InteractiveStarts)
    {
        Start();
    }
    // Before anything writes: temporary files of an editor killed in the middle of a write.
    KIVEditor::DeleteStaleTempFiles();
    // The bridge serves the kiv_* tools whether or not the services module could load.
    KIVEditor::LoadServicesModule();
    StartMcpServer();
    KIVEditor::StartUpdater();
    LiveContentHandle = KIVEditor::OnLiveContentChanged().AddRaw(this, &FKivlaneEditorModule::OnLiveContentApplied);
    KIVEditor::StartLiveContent();
    KIVEditor::StartServiceStatusChecks();
    KIVEditor::StartMemoryPacks();
    KIVEditor::OfferToDisableReplacedPlugins();
    ReportInterruptedRuns();
    KIVEditor::OnStartupAfterCrashRestart();
    PreExitHandle = FCoreDelegates::OnPreExit.AddLambda([] { KIVEditor::WriteNoRestartMarker(); });
}

void FKivlaneEditorModule::ReportInterruptedRuns()
{
    bool bOffer = false;
    FString RunId;
    const int32 Interrupted = KIVEditor::CloseInterruptedRuns(bOffer, &RunId);
    KIVEditor::SetInterruptedTaskNote(RunId);
    if (Interrupted > 0)
    {
        UE_LOG(LogKivlane, Display, "Kivlane: %d AI task(s) stopped when Unreal closed; marked interrupted.", Interrupted);
    }
    if (bOffer)
    {
        FNotificationInfo Notice(FText::FromString(KIVEditor::UiText(InterruptedNoticeEnglish, InterruptedNoticeItalian)));
        Notice.ExpireDuration = InterruptedNoticeSeconds;
        FSlateNotificationManager::Get().AddNotification(Notice);
    }
}

void FKivlaneEditorModule::ShutdownModule()
{
    KIVEditor::WriteNoRestartMarker();
    for (void (*Step)() : ShutdownSteps)
    {
        Step();
    }
    StopMcpServer();
    RemoveSubscription(FCoreDelegates::GetOnPostEngineInit(), PostEngineInitHandle);
    RemoveSubscription(KIVEditor::OnLiveContentChanged(), LiveContentHandle);
    RemoveSubscription(FCoreDelegates::OnPreExit, PreExitHandle);
    KIVEditor::StopLiveContent();
    KIVEditor::StopServiceStatusChecks();
    KIVEditor::StopMemoryPacks();
    KIVEditor::StopUpdater();
    Bridge.CancelTakeover();
    UE_LOG(LogKivlane, Display, "Kivlane: editor module shut down.");
}

void FKivlaneEditorModule::OnLiveContentApplied()
{
    KIVEditor::RunPluginInitScript();
    if (!Bridge.IsRunning())
    {
        return;
    }
    FString Error;
    if (!Bridge.GetRecord().WriteAgentWiring(Error))
    {
        UE_LOG(LogKivlane, Warning, "Kivlane: project files not updated: %s", Error.c_str());
    }
}

namespace KIVEditor
{
    bool LoadServicesModule()
    {
        static const FName ServicesModuleName("KivlaneServices");
        FModuleManager& Modules = FModuleManager::Get();
        if (Modules.IsModuleLoaded(ServicesModuleName))
        {
            return true;
        }
        if (!Modules.ModuleExists(ServicesModuleName))
        {
            return false;
        }
        if (Modules.LoadModule(ServicesModuleName) == nullptr)
        {
            UE_LOG(LogKivlane, Error, "Kivlane: KIV Editor Services could not be loaded.");
            return false;
        }
        return true;
    }

    void RunPluginInitScript()
    {
        const FString Script = FPaths::Combine(PluginBaseDir(), "Content/Python/init_unreal.py");
        IPythonScriptPlugin* Python = IPythonScriptPlugin::Get();
        if (Python && Python->IsPythonAvailable() && FPaths::FileExists(Script))
        {
            Python->ExecPythonCommand(Script.c_str());
        }
    }

    void OfferToDisableReplacedPlugins()
    {
        const TArray<FString> Replaced = ListReplacedPlugins();
        if (Replaced.empty())
        {
            return;
        }
        FNotificationInfo Notice(FText::FromString(
            Str::Replace(UiText("Kivlane replaces %s in this project. Disable them and restart?",
                                "Kivlane sostituisce %s in questo progetto. Disattivarli e riavviare?"),
                         "%s", Str::Join(Replaced, ", "))));
        Notice.bFireAndForget = false;
        Notice.ExpireDuration = 0.0f;
        Notice.bUseSuccessFailIcons = false;
        Notice.bUseThrobber = false;
        // The notification manager owns the item; the buttons reach it weakly, as it may already be gone.
        const TSharedPtr<TWeakPtr<SNotificationItem>> Holder = MakeShared<TWeakPtr<SNotificationItem>>();
        Notice.ButtonDetails.emplace_back(
            FText::FromString(UiText("Disable and restart", "Disattiva e riavvia")), FText(),
            FSimpleDelegate::CreateLambda([Holder] { OnDisableReplacedPluginsAndRestart(Holder); }));
        Notice.ButtonDetails.emplace_back(FText::FromString(UiText("Later", "Pi\u00f9 tardi")), FText(),
                                          FSimpleDelegate::CreateLambda([Holder] { Dismiss(Holder); }));
        *Holder = FSlateNotificationManager::Get().AddNotification(Notice);
    }
}
