// The built-in tests of the bridge's safety rules, run from the editor's automation window: the
// pin-type rule that keeps a damaging real type away from the compiler, and the native-fault latch
// that stops automation for the rest of a damaged session.
#include "Assets/KIVPinTypeJson.h"
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSafety.h"
#include "Bridge/KIVToolExecutor.h"
#include "Bridge/KIVToolResult.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Json/JsonObject.h"
#include "Core/Platform/CommandLine.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/EdGraph/EdGraphPin.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "KIVSessionHealth.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "KIVCoding.h"
#include "Python/PythonScriptTypes.h"

namespace
{
    const uint32 BridgeTestFlags = EAutomationTestFlags::EditorContext | EAutomationTestFlags::EngineFilter;
    const char* const IsolatedSwitch = "KIVIsolatedFaultTest";
    const char* const NeedsIsolatedHost = "Skipped: requires a disposable host with -KIVIsolatedFaultTest.";
    constexpr uint32 AccessViolation = 0xC0000005;

    using K2 = UEdGraphSchema_K2;

    TSharedPtr<FJsonObject> Spec(const char* Category)
    {
        TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
        Object->SetStringField("category", Category);
        return Object;
    }

    FEdGraphPinType RealMap(const FName& ValueSubCategory)
    {
        FEdGraphPinType PinType;
        PinType.PinCategory = K2::PC_Int;
        PinType.ContainerType = EPinContainerType::Map;
        PinType.PinValueType.TerminalCategory = K2::PC_Real;
        PinType.PinValueType.TerminalSubCategory = ValueSubCategory;
        return PinType;
    }

    FString ToolText(const FKIVToolResult& Result)
    {
        const FJsonArray Content = Result ? Result->GetArrayField("content") : FJsonArray();
        return Content.empty() ? FString() : Content.front()->AsObject()->GetStringField("text");
    }

    FKIVToolResult CallTool(const char* Name, std::initializer_list<std::pair<const char*, const char*>> Arguments)
    {
        TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
        for (const auto& [Key, Value] : Arguments)
        {
            Object->SetStringField(Key, Value);
        }
        return KIV::Call(Name, Object);
    }

    bool RunPython(const char* Code, bool& bOutFault, FString& OutMessage)
    {
        FPythonCommandEx Command;
        Command.Command = Code;
        Command.ExecutionMode = EPythonCommandExecutionMode::ExecuteFile;
        Command.FileExecutionScope = EPythonFileExecutionScope::Private;
        return KIVSessionHealth::ExecutePython(Command, bOutFault, OutMessage);
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVSafetyTypesTest, "KIV.Safety.PinTypes", BridgeTestFlags)

bool FKIVSafetyTypesTest::RunTest(const FString&)
{
    for (const char* Category : {"float", "double", "real"})
    {
        FEdGraphPinType PinType;
        FString Refusal;
        TestTrue(FString("parses ") + Category, KIVEditor::ParsePinType(Spec(Category), PinType, Refusal));
        TestTrue(FString(Category) + " is a real type", PinType.PinCategory == K2::PC_Real);
        TestTrue(FString(Category) + " passes the rule", KIVEditor::ValidateRealPinType(PinType, Refusal));
    }

    FEdGraphPinType Unsized;
    Unsized.PinCategory = K2::PC_Real;
    FString Refusal;
    TestFalse("real without a subcategory breaks the rule", KIVEditor::ValidateRealPinType(Unsized, Refusal));
    TestFalse("a map to a real without precision breaks it", KIVEditor::ValidateRealPinType(RealMap(FName()), Refusal));
    TestTrue("a map to a float passes", KIVEditor::ValidateRealPinType(RealMap(K2::PSC_Float), Refusal));

    FEdGraphPinType Parsed;
    TestFalse("struct needs a subtype", KIVEditor::ParsePinType(Spec("struct"), Parsed, Refusal));
    TestFalse("an invented category is refused", KIVEditor::ParsePinType(Spec("quaternionish"), Parsed, Refusal));

    static int32 Counter = 0;
    const FString Name = "BP_KIVSafetyTypes" + std::to_string(Counter++);
    UBlueprint* Blueprint = FKismetEditorUtilities::CreateBlueprint(
        FindObject<UClass>(nullptr, "/Script/Engine.Actor"), CreatePackage("/Game/KivlaneTests/" + Name), FName(Name),
        BPTYPE_Normal);
    if (!TestTrue("test Blueprint created", Blueprint != nullptr))
    {
        return false;
    }
    FBlueprintEditorUtils::AddMemberVariable(Blueprint, FName("BadReal"), Unsized);
    FString Preflight;
    TestFalse("the preflight refuses BadReal", KIVEditor::PreflightBlueprintPinTypes(Blueprint, Preflight));
    TestTrue("the refusal names the variable first", Str::StartsWith(Preflight, "BadReal: "));
    // The Blueprint existed for this test only.
    Blueprint->GetOutermost()->SetDirtyFlag(false);
    return true;
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVSessionFaultTest, "Kivlane.Stability.NativeFaultLatch", BridgeTestFlags)

bool FKIVSessionFaultTest::RunTest(const FString&)
{
    // The latch cannot be cleared: only a host started to be thrown away may set it.
    if (!FParse::Param(FCommandLine::Get(), IsolatedSwitch))
    {
        MarkSkipped(NeedsIsolatedHost);
        return true;
    }
    TestFalse("a fresh process is healthy", KIVSessionHealth::RequiresRestart());
    TestEqual("descriptor version is the build version", KIVEditor::PluginVersionName(), KIVEditor::PluginBuildVersion());

    bool bFault = false;
    FString Message;
    TestTrue("a healthy script runs", RunPython("print('KIV_STABILITY_HEALTHY')", bFault, Message));
    TestFalse("no fault from a healthy script", bFault);
    AddExpectedMessagePlain("KIV_EXPECTED_PYTHON_ERROR", ELogVerbosity::All, EAutomationExpectedMessageFlags::Contains, 0);
    AddExpectedMessagePlain("Traceback", ELogVerbosity::All, EAutomationExpectedMessageFlags::Contains, 0);
    AddExpectedMessagePlain("File \"", ELogVerbosity::All, EAutomationExpectedMessageFlags::Contains, -1);
    TestFalse("a Python error fails the command", RunPython("raise ValueError('KIV_EXPECTED_PYTHON_ERROR')", bFault, Message));
    TestFalse("a Python error is no native fault", bFault);

    KIVCoding::RecordOutcome("raise ValueError('KIV_EXPECTED_PYTHON_ERROR')", false, "ValueError");
    TestFalse("a recorded failure leaves the process healthy", KIVSessionHealth::RequiresRestart());
    TestTrue("Python runs again", RunPython("print('KIV_STABILITY_RECOVERED_FROM_PYTHON_ERROR')", bFault, Message));

    KIVSessionHealth::RecordNativeFault(AccessViolation);
    TestTrue("a native fault latches", KIVSessionHealth::RequiresRestart());
    TestFalse("Python is stopped", RunPython("print('KIV_MUST_NOT_RUN')", bFault, Message));
    TestTrue("with the restart message", Str::Contains(Message, "EDITOR_RESTART_REQUIRED"));

    const TSharedPtr<FJsonObject> Preflight = KIVCoding::Preflight("print(1)", {}, true);
    const TSharedPtr<FJsonObject> Outcome = KIVCoding::RecordOutcome("print(1)", false, FString());
    TestEqual("preflight answers restart", Preflight ? Preflight->GetStringField("error_code") : FString(),
              FString("EDITOR_RESTART_REQUIRED"));
    TestEqual("outcome answers restart", Outcome ? Outcome->GetStringField("error_code") : FString(),
              FString("EDITOR_RESTART_REQUIRED"));

    for (const char* Tool : {"kiv_blueprint_edit", "kiv_asset_save", "kiv_python", "kiv_console", "kiv_blueprint_inspect",
                             "execute_python_code", "call_tool"})
    {
        TestFalse(Str::Printf("Unsafe route blocked: %s", Tool), KIVSessionHealth::CanRunTool(Tool));
    }

    const FKIVToolResult Edit = CallTool("kiv_blueprint_edit", {{"asset", "/Game/MustNotLoad"}, {"operation", "compile"}});
    TestTrue("kiv_blueprint_edit is refused", Edit && Edit->GetBoolField("isError"));
    TestTrue("without loading the asset", FindPackage(nullptr, "/Game/MustNotLoad") == nullptr);
    const FKIVToolResult EngineTool = CallTool("call_tool", {});
    TestTrue("the engine-tool route refuses call_tool", EngineTool && EngineTool->GetBoolField("isError"));

    const FKIVToolResult State = CallTool("kiv_editor_state", {});
    if (Str::Contains(ToolText(State), "is not available in this build"))
    {
        AddInfo("Skipped: the editor state tool is not in this build yet.");
    }
    else
    {
        TestTrue("kiv_editor_state still answers", State && !State->GetBoolField("isError"));
        TestTrue("and tells that a restart is required", Str::Contains(ToolText(State), "restartRequired"));
    }
    TestTrue("the fault stays latched", KIVSessionHealth::RequiresRestart());
    return true;
}
