// The services module's start-up and shut-down: what runs in a commandlet, with the editor already up
// or still to come, and what the editor's map openings and the MCP module's change event set off.
#include "Core/Delegates/CoreDelegates.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Hooks/Hooks.h"
#include "Core/KIVMCPToolBridge.h"
#include "Core/KIVServiceToolsets.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/GlobalFlags.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/ToolRegistry.h"
#include "Editor/Engine/EditorDelegates.h"
#include "Editor/Engine/EditorStartup.h"
#include "Editor/MCPTestSupport.h"
#include "Editor/MCP/ModelContextProtocolModule.h"
#include "Editor/MCP/ToolsetRegistry.h"
#include "Module/KivlaneServicesModule.h"
#include "ServiceTestTypes.h"
#include "ServicesTestFixture.h"
#include "Utils/KIVHealthSignal.h"
#include "Utils/KIVReadinessSignal.h"

#include <chrono>
#include <thread>

namespace
{
    // Each test starts outside commandlet mode with the MCP and toolset registry modules loaded.
    // TearDown shuts the services module down before the editor stops and those modules unload,
    // the reverse of set-up.
    class FServicesModuleTest : public FServicesTest
    {
    protected:
        void SetUp() override
        {
            FServicesTest::SetUp();
            StandIn::Hooks::Get<FGlobalFlagHooks>().Commandlet = false;
            FModuleManager::Get().LoadModule(IModelContextProtocolModule::ModuleName);
            FModuleManager::Get().LoadModule(UToolsetRegistry::ModuleName);
        }

        void TearDown() override
        {
            Module.ShutdownModule();
            StandIn::Editor::StopEditor();
            FModuleManager::Get().UnloadModule(UToolsetRegistry::ModuleName);
            FModuleManager::Get().UnloadModule(IModelContextProtocolModule::ModuleName);
            FServicesTest::TearDown();
        }

        FString ReadinessPath() const { return FKIVReadinessSignal::GetSignalPath(); }
        FString HealthPath() const { return FKIVHealthSignal::GetHealthPathForPid(FPlatformMisc::GetCurrentProcessId()); }

        FKivlaneServicesModule Module;
    };

    // The heartbeat writes from its own thread.
    bool Eventually(const TFunction<bool()>& Condition)
    {
        for (int32 Try = 0; Try < 400 && !Condition(); ++Try)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Condition();
    }

    // Joins class names with commas, with no comma before the first.
    FString Names(const TArray<UClass*>& Classes)
    {
        FString Out;
        for (const UClass* Class : Classes)
        {
            Out += (Out.empty() ? "" : ",") + Class->GetName();
        }
        return Out;
    }
}

TEST_F(FServicesModuleTest, OnlyConcreteClassesOfThisModuleWithACallableFunctionAreToolsets)
{
    TArray<UClass*> Classes;
    KIV::CollectServiceToolsetClasses(Classes);
    // Only two classes count as toolsets: the quiet service has no AI-callable function, the
    // abstract service is not concrete, and the foreign service sits in another package.
    EXPECT_EQ(Names(Classes), "BlueprintService,KivTestEchoService");
    // The concrete-class list takes the quiet service as well, but still leaves out the abstract
    // and foreign classes.
    EXPECT_EQ(Names(KIV::ConcreteServiceClasses()), "BlueprintService,KivTestEchoService,KivTestQuietService");
}

TEST_F(FServicesModuleTest, EditorAlreadyUpServesAtOnceAndShutDownUndoesIt)
{
    StandIn::Editor::StartEditor();
    WriteFile(ProjectPath("Saved/KIV/Screenshots/old.png"), "x");
    FLogCapture Log;
    // With the editor already up, start-up serves at once: it empties the screenshots folder but
    // keeps it, initializes the tool registry, registers 2 toolsets and 8 bridge tools, and writes
    // the readiness file.
    Module.StartupModule();

    EXPECT_TRUE(Exists(ProjectPath("Saved/KIV/Screenshots")));
    EXPECT_FALSE(Exists(ProjectPath("Saved/KIV/Screenshots/old.png")));
    EXPECT_TRUE(FToolRegistry::Get().IsInitialized());
    EXPECT_EQ(Log.Count("KIV: registered 2 service toolset(s) with ToolsetRegistry.", "LogTemp"), 1);
    EXPECT_EQ(UToolsetRegistry::FindToolsetClass("KivTestEchoService"), UKivTestEchoService::StaticClass());
    EXPECT_EQ(KIVMCPToolBridge::GetRegisteredTools().size(), 8u);
    EXPECT_NE(IModelContextProtocolModule::Get()->FindTool("deep_research"), nullptr);
    EXPECT_TRUE(Exists(ReadinessPath()));
    EXPECT_TRUE(FKIVHealthSignal::IsRunning());
    // The health file comes from the heartbeat's own thread, so it is polled rather than checked
    // once.
    EXPECT_TRUE(Eventually([&] { return Exists(HealthPath()); }));

    // Opening a map publishes again; the MCP module's change event re-registers the bridge tools.
    std::filesystem::remove(ReadinessPath());
    FEditorDelegates::OnMapOpened.Broadcast("/Game/Maps/Other", false);
    EXPECT_TRUE(Exists(ReadinessPath()));
    FLogCapture Reregistration;
    IModelContextProtocolModule::Get()->RefreshTools();
    // Re-registration must neither be rejected nor add tools, so the count stays at 8.
    EXPECT_FALSE(Reregistration.Contains("was rejected"));
    EXPECT_EQ(KIVMCPToolBridge::GetRegisteredTools().size(), 8u);
    EXPECT_NE(IModelContextProtocolModule::Get()->FindTool("deep_research"), nullptr);

    // Shut-down undoes every step of start-up, and a map opened afterwards writes no readiness
    // file.
    Module.ShutdownModule();
    EXPECT_FALSE(Exists(ReadinessPath()));
    EXPECT_FALSE(Exists(HealthPath()));
    EXPECT_FALSE(FKIVHealthSignal::IsRunning());
    EXPECT_EQ(IModelContextProtocolModule::Get()->FindTool("deep_research"), nullptr);
    EXPECT_EQ(UToolsetRegistry::FindToolsetClass("KivTestEchoService"), nullptr);
    EXPECT_FALSE(FToolRegistry::Get().IsInitialized());
    EXPECT_EQ(Log.Count("KIV Module has shut down", "LogTemp"), 1);
    FEditorDelegates::OnMapOpened.Broadcast("/Game/Maps/Other", false);
    EXPECT_FALSE(Exists(ReadinessPath()));
}

TEST_F(FServicesModuleTest, WaitsForPostEngineInitAndPreExitCleansUp)
{
    Module.StartupModule();
    // With the editor not up yet, start-up writes no readiness file until the post-engine-init
    // event fires.
    EXPECT_FALSE(Exists(ReadinessPath()));
    StandIn::Editor::StartEditor();
    FCoreDelegates::GetOnPostEngineInit().Broadcast();
    EXPECT_TRUE(Exists(ReadinessPath()));

    FLogCapture Log;
    // Pre-exit removes the readiness file and stops the heartbeat.
    FCoreDelegates::OnPreExit.Broadcast();
    EXPECT_TRUE(Log.Contains("KIV OnPreExit - C++ cleanup complete"));
    EXPECT_FALSE(Exists(ReadinessPath()));
    EXPECT_FALSE(FKIVHealthSignal::IsRunning());
    // Toolsets and bridge tools stay until shut-down.
    EXPECT_NE(IModelContextProtocolModule::Get()->FindTool("deep_research"), nullptr);
    EXPECT_NE(UToolsetRegistry::FindToolsetClass("KivTestEchoService"), nullptr);
}

TEST_F(FServicesModuleTest, ReadinessFollowsTheEngineServerUntilPreExit)
{
    IModelContextProtocolModule* Mcp = IModelContextProtocolModule::Get();
    const int32 Port = McpTest::FindFreePort();
    // A port of 0 means no free port was found.
    ASSERT_NE(Port, 0);
    StandIn::Editor::StartEditor();
    Module.StartupModule();
    const auto Signal = [&] { return Json::ParseObject(ReadFile(ReadinessPath())); };
    // The readiness file is rewritten as the engine's server starts and stops, with mcpListening
    // and mcpPort following it.
    ASSERT_TRUE(Signal());
    EXPECT_FALSE(Signal()->GetBoolField("mcpListening"));

    // Started after the editor was ready (an agent asks for it): the signal says where it listens.
    ASSERT_TRUE(Mcp->StartServer(Port, "/mcp"));
    ASSERT_TRUE(Signal());
    EXPECT_TRUE(Signal()->GetBoolField("mcpListening"));
    EXPECT_EQ(Signal()->GetNumberField("mcpPort"), Port);

    Mcp->StopServer();
    ASSERT_TRUE(Signal());
    EXPECT_FALSE(Signal()->GetBoolField("mcpListening"));

    // Once the editor begins to exit the signal stays gone, whatever the server does.
    FCoreDelegates::OnPreExit.Broadcast();
    ASSERT_TRUE(Mcp->StartServer(Port, "/mcp"));
    EXPECT_FALSE(Exists(ReadinessPath()));
    Mcp->StopServer();
    Module.ShutdownModule();
    ASSERT_TRUE(Mcp->StartServer(Port, "/mcp"));
    EXPECT_FALSE(Exists(ReadinessPath()));
    Mcp->StopServer();
}

// Without the toolset registry module, start-up logs that toolsets were skipped but still writes
// readiness and registers all 8 bridge tools.
TEST_F(FServicesModuleTest, WithoutToolsetRegistryTheRestStillRuns)
{
    FModuleManager::Get().UnloadModule(UToolsetRegistry::ModuleName);
    StandIn::Editor::StartEditor();
    FLogCapture Log;
    Module.StartupModule();
    EXPECT_TRUE(Log.Contains("KIV: ToolsetRegistry not available; service toolsets not registered."));
    EXPECT_TRUE(Exists(ReadinessPath()));
    EXPECT_EQ(KIVMCPToolBridge::GetRegisteredTools().size(), 8u);
}

TEST_F(FServicesModuleTest, CommandletOnlyLogs)
{
    StandIn::Hooks::Get<FGlobalFlagHooks>().Commandlet = true;
    StandIn::Editor::StartEditor();
    FLogCapture Log;
    // In a commandlet, start-up only logs: no tool registry is initialized, no Saved/KIV folder is
    // made, and shut-down logs exactly once.
    Module.StartupModule();
    EXPECT_TRUE(Log.Contains("KIV Module has started"));
    EXPECT_FALSE(FToolRegistry::Get().IsInitialized());
    EXPECT_FALSE(Exists(ProjectPath("Saved/KIV")));
    Module.ShutdownModule();
    EXPECT_EQ(Log.Count("KIV Module has shut down"), 1);
}
