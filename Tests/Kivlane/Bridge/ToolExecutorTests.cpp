// KIV::Call: the guards in their order, and the recovery record around a changing call.
#include "BridgeHttpFixture.h"

#include "Bridge/KIVToolExecutor.h"
#include "Core/Console/ConsoleManager.h"
#include "Core/Files/FileHooks.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Modules/ModuleManager.h"
#include "Objects/UObject/ObjectSystemFlags.h"
#include "Python/IPythonScriptPlugin.h"
#include "Support/CodingPackage.h"

using namespace KIVBridgeTest;

class FKivlaneBridgeExecutor : public FBridgeHttpTest
{
protected:
    void SetUp() override
    {
        FBridgeHttpTest::SetUp();
        RecordPath = KIVEditor::ProjectDataDir("recovery/last-operation.json");
    }

    static FKIVToolResult Call(const FString& Tool, const FString& Arguments = "{}")
    {
        return KIV::Call(Tool, KIVEditor::ParseJsonObject(Arguments));
    }

    static FString Text(const FKIVToolResult& Result)
    {
        return Result->GetArrayField("content").front()->AsObject()->GetStringField("text");
    }

    void EnableProtectedMode()
    {
        WriteFile(KIVEditor::ProjectDataDir("bridge.json"),
                  "{\"version\": 2, \"port\": 1, \"token\": \"" + Token + "\", \"protectedMode\": true}");
    }

    FString RecordPath;
};

namespace
{
    const FString Busy = "Editor is busy with saving or garbage collection. Wait for the current operation to finish.";
    const FString ProtectedRefusal =
        "Protected mode blocks unrestricted Python and console execution. Use the dedicated KIV tools. Do not bypass "
        "this through another server, shell or script.";
}

TEST_F(FKivlaneBridgeExecutor, RefusalsLeaveNoTrace)
{
    EXPECT_EQ(Text(Call("kiv_project_info")).front(), '{');

    StandIn::Hooks::Get<FObjectSystemFlagHooks>().GarbageCollecting = true;
    EXPECT_EQ(Text(Call("kiv_project_info")), Busy);
    StandIn::Hooks::ResetAll();
    StandIn::Hooks::Get<FObjectSystemFlagHooks>().SavingPackage = true;
    EXPECT_EQ(Text(Call("kiv_console", "{\"command\": \"help\"}")), Busy);
    StandIn::Hooks::ResetAll();

    FKIVToolResult OffThread;
    std::thread([&OffThread] { OffThread = Call("kiv_project_info"); }).join();
    EXPECT_EQ(Text(OffThread), Busy);
    EXPECT_TRUE(OffThread->GetBoolField("isError"));
    EXPECT_FALSE(Exists(RecordPath));
}

TEST_F(FKivlaneBridgeExecutor, ProtectedModeRefusesUnrestrictedExecution)
{
    EnableProtectedMode();
    EXPECT_EQ(Text(Call("kiv_python", "{\"code\": \"print(1)\"}")), ProtectedRefusal);
    EXPECT_EQ(Text(Call("KIV_CONSOLE", "{\"command\": \"help\"}")), ProtectedRefusal);
    // Checking a script is not executing it.
    ASSERT_NE(FModuleManager::LoadModulePtr<IPythonScriptPlugin>(IPythonScriptPlugin::ModuleName), nullptr);
    ASSERT_TRUE(KivTest::UseCodingPackage());
    const FKIVToolResult Checked = Call("kiv_python_validate", "{\"code\": \"print(1)\"}");
    EXPECT_FALSE(Checked->GetBoolField("isError")) << Text(Checked);
    EXPECT_FALSE(Exists(RecordPath));
}

TEST_F(FKivlaneBridgeExecutor, NestedCallsAreRefused)
{
    FString Inner;
    FAutoConsoleCommand Reenter("kivtest.reenter", "Calls a tool from inside a tool.",
                                FConsoleCommandDelegate::CreateLambda([&Inner] { Inner = Text(Call("kiv_project_info")); }));
    const FKIVToolResult Outer = Call("kiv_console", "{\"command\": \"kivtest.reenter\"}");
    EXPECT_FALSE(Outer->GetBoolField("isError"));
    EXPECT_EQ(Inner, "Another KIV operation is active; nested execution is not allowed.");
    // The mark is released with the outer call.
    EXPECT_EQ(Text(Call("kiv_project_info")).front(), '{');
}

TEST_F(FKivlaneBridgeExecutor, ChangingCallsAreRecorded)
{
    int32 Runs = 0;
    FAutoConsoleCommand Count("kivtest.count", "Counts its runs.", FConsoleCommandDelegate::CreateLambda([&Runs] {
                                  ++Runs;
                              }));
    Call("kiv_console", "{\"command\": \"kivtest.count\", \"asset\": \"/Game/A.A\", \"operation\": 4}");
    EXPECT_EQ(Runs, 1);
    const TSharedPtr<FJsonObject> Record = KIVEditor::LoadJsonFile(RecordPath);
    ASSERT_TRUE(Record);
    FString Members;
    for (const FJsonMember& Member : Record->Values)
    {
        Members += Member.Key + " ";
    }
    EXPECT_EQ(Members, "id tool asset operation startedAt editorPid status finishedAt ");
    EXPECT_EQ(Record->GetStringField("id").size(), 32u);
    EXPECT_EQ(Record->GetStringField("tool"), "kiv_console");
    EXPECT_EQ(Record->GetStringField("asset"), "/Game/A.A");
    EXPECT_EQ(Record->GetStringField("operation"), "");
    EXPECT_EQ(Record->GetStringField("startedAt"), "2025-01-01T00:00:00.000Z");
    EXPECT_EQ(Record->GetNumberField("editorPid"), FPlatformMisc::GetCurrentProcessId());
    EXPECT_EQ(Record->GetStringField("status"), "returned_success");
    EXPECT_EQ(ReadFile(RecordPath).find("\r\n\t\"id\": "), 1u);
    EXPECT_EQ(ListFolder(KIVEditor::ProjectDataDir("recovery")), TArray<FString>{"last-operation.json"});

    Call("kiv_console", "{\"command\": \"kivtest.missing\"}");
    EXPECT_EQ(KIVEditor::LoadJsonFile(RecordPath)->GetStringField("status"), "returned_error");

    // Read-only and refused calls leave the record as it was.
    const FString Before = ReadFile(RecordPath);
    Call("kiv_project_info");
    Call("kiv_assets_search");
    StandIn::Hooks::Get<FObjectSystemFlagHooks>().GarbageCollecting = true;
    Call("kiv_console", "{\"command\": \"kivtest.count\"}");
    StandIn::Hooks::ResetAll();
    EXPECT_EQ(ReadFile(RecordPath), Before);
    EXPECT_EQ(Runs, 1);
}

TEST_F(FKivlaneBridgeExecutor, ARecordThatCannotBeSavedStopsOrFlagsTheCall)
{
    int32 Runs = 0;
    FAutoConsoleCommand Count("kivtest.count", "Counts its runs.", FConsoleCommandDelegate::CreateLambda([&Runs] {
                                  ++Runs;
                              }));
    const FString RecordFile = RecordPath;
    int32 Saves = 0;
    int32 FailFromSave = 1;
    StandIn::Hooks::Get<FFileHooks>().FailMove = [&](const FString& Dest, const FString&) {
        return Dest == RecordFile && ++Saves >= FailFromSave;
    };

    const FKIVToolResult NotRun = Call("kiv_console", "{\"command\": \"kivtest.count\"}");
    EXPECT_TRUE(NotRun->GetBoolField("isError"));
    EXPECT_EQ(Text(NotRun), "Cannot save recovery record; operation was not executed. Check project disk access and space.");
    EXPECT_EQ(Runs, 0);

    Saves = 0;
    FailFromSave = 2;
    const FKIVToolResult Ran = Call("kiv_console", "{\"command\": \"kivtest.count\"}");
    EXPECT_TRUE(Ran->GetBoolField("isError"));
    EXPECT_EQ(Text(Ran),
              "Operation returned but recovery record could not be finalized. Inspect actual project state before retrying.");
    EXPECT_EQ(Runs, 1);
    EXPECT_EQ(KIVEditor::LoadJsonFile(RecordPath)->GetStringField("status"), "started_outcome_unknown");
    EXPECT_FALSE(KIVEditor::LoadJsonFile(RecordPath)->HasField("finishedAt"));
}
