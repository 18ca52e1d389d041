// The editor module's two start-up stages, its shut-down, and the take-over of a project another editor
// served, as the engine and the host drive them.
#include "BridgeHttpFixture.h"

#include "Core/Console/ConsoleManager.h"
#include "Core/Delegates/CoreDelegates.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Logging/StringOutputDevice.h"
#include "Core/Misc/GlobalFlags.h"
#include "Editor/Engine/UnrealEdMisc.h"
#include "Editor/MCP/ModelContextProtocolSettings.h"
#include "KivlaneEditorModule.h"
#include "Knowledge/KIVMemoryPacks.h"
#include "Net/HttpClient/HttpClientHooks.h"
#include "Process/ProcessTable.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Framework/Notifications/NotificationManager.h"

using namespace KIVBridgeTest;

class FKivlaneEditorModuleTest : public FBridgeHttpTest
{
protected:
    void SetUp() override
    {
        FBridgeHttpTest::SetUp();
        FSlateApplication::Create();
        FSlateNotificationManager::Get().Reset();
        StandIn::Hooks::Get<FGlobalFlagHooks>().Editor = true;
        StandIn::Hooks::Get<FGlobalFlagHooks>().Commandlet = false;
        DeclareProcess(FPlatformMisc::GetCurrentProcessId(), "DazadiRazeva");
    }

    void TearDown() override
    {
        // Shut-down may run twice: each step tolerates having nothing left to undo.
        if (Module)
        {
            Module->ShutdownModule();
        }
        Module.reset();
        FSlateNotificationManager::Get().Reset();
        FSlateApplication::Shutdown();
        FBridgeHttpTest::TearDown();
    }

    void DeclareProcess(uint32 Pid, const FString& Name)
    {
        Processes.push_back({Pid, Name, Name});
        StandIn::Hooks::Get<FProcessTableHooks>().Table = [this] { return Processes; };
    }

    // As the module manager and the host do: load, then the post-engine-init event.
    void StartEditor()
    {
        Module = MakeUnique<FKivlaneEditorModule>();
        Module->StartupModule();
        FCoreDelegates::GetOnPostEngineInit().Broadcast();
    }

    bool LockExists() const { return Exists(KIVEditor::ProjectDataDir("bridge.lock")); }

    TArray<FString> NotificationTexts() const
    {
        TArray<FString> Texts;
        for (const TSharedRef<SNotificationItem>& Item : FSlateNotificationManager::Get().GetAllNotifications())
        {
            Texts.push_back(Item->GetText().ToString());
        }
        return Texts;
    }

    TUniquePtr<FKivlaneEditorModule> Module;
    TArray<FProcessInfo> Processes;
};

TEST_F(FKivlaneEditorModuleTest, TheModuleAndItsConsoleCommandAreRegisteredAtLoad)
{
    EXPECT_TRUE(FModuleManager::Get().ModuleExists("KivlaneEditor"));
    EXPECT_NE(IConsoleManager::Get().FindConsoleObject("KIV.SyncMemory"), nullptr);
    // The check starts at once; its request never leaves this machine.
    StandIn::Hooks::Get<FHttpClientHooks>().CannotStart = [](const FString&) { return true; };
    const FString SavedLibrary = FPlatformMisc::GetEnvironmentVariable("KIVLANE_LIBRARY");
    FPlatformMisc::SetEnvironmentVar("KIVLANE_LIBRARY", (Root + "/Library").c_str());
    FLogCapture Log;
    FStringOutputDevice Output;
    EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("KIV.SyncMemory", Output, nullptr));
    EXPECT_EQ(Log.Count("Kivlane: memory packs: checking", "LogKivlane"), 1);
    KIVEditor::ResetMemoryPacks();
    if (SavedLibrary.empty())
    {
        FPlatformMisc::UnsetEnvironmentVar("KIVLANE_LIBRARY");
    }
    else
    {
        FPlatformMisc::SetEnvironmentVar("KIVLANE_LIBRARY", SavedLibrary.c_str());
    }
}

TEST_F(FKivlaneEditorModuleTest, EditorStartServesAndShutDownStops)
{
    UModelContextProtocolSettings* Settings = static_cast<UModelContextProtocolSettings*>(
        UModelContextProtocolSettings::StaticClass()->GetDefaultObject(true));
    Settings->bAutoStartServer = true;
    FLogCapture Log;
    StartEditor();
    EXPECT_FALSE(Settings->bAutoStartServer);
    ASSERT_TRUE(Module->GetBridge().IsRunning());
    EXPECT_TRUE(LockExists());
    EXPECT_TRUE(Exists(ProjectPath(".mcp.json")));
    EXPECT_EQ(Log.Count("Kivlane: bridge on " + Module->GetBridge().GetRecord().Url() +
                            " (0 Epic tools, 0 skills, protected off)",
                        "LogKivlane"),
              1);

    Module->ShutdownModule();
    EXPECT_FALSE(Module->GetBridge().IsRunning());
    EXPECT_FALSE(LockExists());
    // The post-engine-init subscription went with the shut-down.
    FCoreDelegates::GetOnPostEngineInit().Broadcast();
    EXPECT_FALSE(Module->GetBridge().IsRunning());
}

TEST_F(FKivlaneEditorModuleTest, CommandletsAndNonEditorsOnlyGetTheFirstStage)
{
    for (const bool bCommandlet : {true, false})
    {
        StandIn::Hooks::Get<FGlobalFlagHooks>().Commandlet = bCommandlet;
        StandIn::Hooks::Get<FGlobalFlagHooks>().Editor = bCommandlet;
        UModelContextProtocolSettings* Settings = static_cast<UModelContextProtocolSettings*>(
            UModelContextProtocolSettings::StaticClass()->GetDefaultObject(true));
        Settings->bAutoStartServer = true;
        StartEditor();
        EXPECT_FALSE(Settings->bAutoStartServer);
        EXPECT_FALSE(Module->GetBridge().IsRunning());
        EXPECT_FALSE(LockExists());
        EXPECT_FALSE(Exists(ProjectPath(".mcp.json")));
        // Shut-down without the second stage undoes nothing it did not do, without error.
        Module->ShutdownModule();
        Module.reset();
    }
}

TEST_F(FKivlaneEditorModuleTest, ASecondEditorTakesOverWhenTheFirstIsGone)
{
    constexpr uint32 OtherEditor = 4242;
    auto Held = MakeUnique<FHeldPort>();
    DeclareProcess(OtherEditor, "DazadiRazeva");
    WriteFile(KIVEditor::ProjectDataDir("bridge.lock"),
              "{\"pid\": 4242, \"port\": " + std::to_string(Held->Port()) + "}");
    FLogCapture Log;
    StartEditor();
    EXPECT_FALSE(Module->GetBridge().IsRunning());
    EXPECT_TRUE(Module->GetBridge().IsWaitingForTakeover());
    const FString Waiting = "Kivlane: another Unreal Editor (process 4242) already serves this project on port " +
                            std::to_string(Held->Port()) + "; this window leaves the AI tools to it.";
    EXPECT_EQ(Log.Count(Waiting, "LogKivlane"), 1);
    ASSERT_EQ(NotificationTexts().size(), 1u);
    EXPECT_EQ(NotificationTexts().front(),
              "Kivlane is already active in another Unreal window open on this project: the AI works through that "
              "window. When you close it, Kivlane moves here by itself.");
    EXPECT_EQ(FSlateNotificationManager::Get().GetAllNotifications().front()->GetInfo().ExpireDuration, 15.0f);
    // A second start while waiting does not wait twice.
    Module->StartMcpServer();
    EXPECT_EQ(Log.Count(Waiting, "LogKivlane"), 1);

    // Still served: 15 s change nothing.
    for (int32 Second = 0; Second < 16; ++Second)
    {
        FEngineLoop::Get().Tick(1.0f);
    }
    EXPECT_FALSE(Module->GetBridge().IsRunning());
    EXPECT_EQ(KIVEditor::LoadJsonFile(KIVEditor::ProjectDataDir("bridge.lock"))->GetNumberField("pid"), OtherEditor);

    // The other editor closes; within 15 s this one serves.
    Held.reset();
    Processes.erase(Processes.begin() + 1);
    for (int32 Second = 0; Second < 15 && !Module->GetBridge().IsRunning(); ++Second)
    {
        FEngineLoop::Get().Tick(1.0f);
    }
    EXPECT_TRUE(Module->GetBridge().IsRunning());
    EXPECT_FALSE(Module->GetBridge().IsWaitingForTakeover());
    EXPECT_EQ(Log.Count("Kivlane: the other Unreal window no longer serves this project; this one takes over.",
                        "LogKivlane"),
              1);
    const TSharedPtr<FJsonObject> Lock = KIVEditor::LoadJsonFile(KIVEditor::ProjectDataDir("bridge.lock"));
    EXPECT_EQ(Lock->GetNumberField("pid"), FPlatformMisc::GetCurrentProcessId());
    Module->ShutdownModule();
}

TEST_F(FKivlaneEditorModuleTest, ReplacedPluginsAreOfferedInOneNotice)
{
    AddProjectPlugin("Ostrelle", true);
    AddProjectPlugin("Zholka", true);
    StartEditor();
    const auto& Notices = FSlateNotificationManager::Get().GetAllNotifications();
    ASSERT_EQ(Notices.size(), 1u);
    const TSharedRef<SNotificationItem>& Notice = Notices.front();
    EXPECT_EQ(Notice->GetText().ToString(), "Kivlane replaces Ostrelle, Zholka in this project. Disable them and restart?");
    EXPECT_EQ(Notice->GetInfo().ExpireDuration, 0.0f);
    EXPECT_FALSE(Notice->GetInfo().bUseSuccessFailIcons);
    const TArray<FText> Buttons = Notice->GetVisibleButtonLabels();
    ASSERT_EQ(Buttons.size(), 2u);
    EXPECT_EQ(Buttons[0].ToString(), "Disable and restart");
    EXPECT_EQ(Buttons[1].ToString(), "Later");

    EXPECT_TRUE(Notice->PressButton(1));
    EXPECT_TRUE(Notice->IsExpired(1e9));
    // Later leaves the project as it was.
    EXPECT_EQ(ReadFile(ProjectPath("TestGame.uproject")).find("\"Enabled\": false"), FString::npos);
    EXPECT_FALSE(FUnrealEdMisc::Get().IsRestartRequested());
    Module->ShutdownModule();
}

// "Disable and restart" disables the plug-ins in the project file and restarts the editor for real: the
// frame loop ends and the host starts the editor again.
TEST_F(FKivlaneEditorModuleTest, DisableAndRestartRestartsTheEditor)
{
    AddProjectPlugin("Ostrelle", true);
    StartEditor();
    const auto& Notices = FSlateNotificationManager::Get().GetAllNotifications();
    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_TRUE(Notices.front()->PressButton(0));
    EXPECT_TRUE(Notices.front()->IsExpired(1e9));
    EXPECT_NE(ReadFile(ProjectPath("TestGame.uproject")).find("\"Enabled\": false"), FString::npos);
    EXPECT_TRUE(FUnrealEdMisc::Get().IsRestartRequested());
    EXPECT_TRUE(FEngineLoop::Get().IsQuitRequested());
    FUnrealEdMisc::Get().ClearRestartRequest();
    Module->ShutdownModule();
}

TEST_F(FKivlaneEditorModuleTest, InterruptedTasksAreReportedAndTheNewestAgentTaskOffered)
{
    struct FCase
    {
        const char* Mode;
        bool bOffered;
    };
    for (const FCase& Case : {FCase{"ask", false}, FCase{"agent", true}})
    {
        // A run the last editor left started, by a process that is gone.
        WriteFile(KIVEditor::ProjectDataDir(FString("runs/run-") + Case.Mode + "/run.json"),
                  "{\"status\": \"started\", \"mode\": \"" + FString(Case.Mode) +
                      "\", \"editorPid\": 0, \"provider\": \"claude\", \"startedAt\": \"2024-12-31T23:00:00.000Z\"}");
        FSlateNotificationManager::Get().Reset();
        FLogCapture Log;
        StartEditor();
        EXPECT_EQ(Log.Count("Kivlane: 1 AI task(s) stopped when Unreal closed; marked interrupted.", "LogKivlane"), 1)
            << Case.Mode;
        const auto& Notices = FSlateNotificationManager::Get().GetAllNotifications();
        ASSERT_EQ(Notices.size(), Case.bOffered ? 1u : 0u) << Case.Mode;
        if (Case.bOffered)
        {
            EXPECT_EQ(Notices.front()->GetText().ToString().rfind("The last Kivlane Agent task stopped because Unreal "
                                                                  "closed while it was working.",
                                                                  0),
                      0u);
            EXPECT_EQ(Notices.front()->GetInfo().ExpireDuration, 20.0f);
        }
        Module->ShutdownModule();
        Module.reset();
    }
    // Nothing left to report: nothing is logged.
    FLogCapture Log;
    StartEditor();
    EXPECT_EQ(Log.Count("AI task(s) stopped when Unreal closed"), 0);
}
