#include "PythonBridgeTest.h"

#include "Bridge/KIVToolExecutor.h"
#include "Core/Hooks/Hooks.h"
#include "KIVSessionHealth.h"
#include "Python/PythonHooks.h"
#include "Python/PythonScriptTypes.h"
#include "Tools/KIVPythonTools.h"

namespace
{
    struct FArgs
    {
        TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();

        FArgs& Code(const FString& Text)
        {
            Object->SetStringField("code", Text);
            return *this;
        }
        FArgs& Apis(FJsonArray Entries)
        {
            Object->SetArrayField("requiredApis", std::move(Entries));
            return *this;
        }
        FArgs& Member(const char* Key, TSharedPtr<FJsonValue> Value)
        {
            Object->SetField(Key, std::move(Value));
            return *this;
        }
    };

    FJsonArray Names(size_t Count)
    {
        FJsonArray Entries;
        for (size_t Index = 0; Index < Count; ++Index)
        {
            Entries.push_back(MakeShared<FJsonValueString>("unreal.log"));
        }
        return Entries;
    }

    FString Repeat(const FString& Unit, size_t Count)
    {
        FString Text;
        for (size_t Index = 0; Index < Count; ++Index)
        {
            Text += Unit;
        }
        return Text;
    }

    // The command result is the whole output when no log entry comes with it.
    void AnswerWith(const FString& Result)
    {
        KivTest::ScriptPython([Result](FPythonCommandEx& Command) {
            Command.CommandResult = Result;
            return true;
        });
    }
}

class KivlaneBridgePythonTools : public FPythonBridgeTest
{
protected:
    static FKIVToolResult Validate(const FArgs& Arguments) { return KIVEditor::ExecutePythonTool("kiv_python_validate", Arguments.Object); }
    static FKIVToolResult Run(const FArgs& Arguments) { return KIVEditor::ExecutePythonTool("kiv_python", Arguments.Object); }
    static FKIVToolResult Run(const FString& Code) { return Run(FArgs().Code(Code)); }
};

TEST_F(KivlaneBridgePythonTools, ArgumentLimitsAreCheckedAtTheBoundary)
{
    struct FCase
    {
        const char* Label;
        FArgs Arguments;
        const char* Refusal; // null: accepted
    };
    const FCase Cases[] = {
        {"code at the limit", FArgs().Code(Repeat("#", 65536)), nullptr},
        // Characters, not bytes: 65,536 two-byte characters are within the limit.
        {"multi-byte code at the limit", FArgs().Code(Repeat("#", 1) + Repeat("\xC3\xA9", 65535)), nullptr},
        {"code over the limit", FArgs().Code(Repeat("#", 65537)), "Python code exceeds limit"},
        {"64 required APIs", FArgs().Apis(Names(64)), nullptr},
        {"empty required APIs", FArgs().Apis({}), nullptr},
        {"65 required APIs", FArgs().Apis(Names(65)), "requiredApis must be an array of at most 64 names"},
        {"required APIs not an array", FArgs().Member("requiredApis", MakeShared<FJsonValueString>("unreal")),
         "requiredApis must be an array of at most 64 names"},
        {"a number among the APIs", FArgs().Apis({MakeShared<FJsonValueString>("unreal"), MakeShared<FJsonValueNumber>(3)}),
         "requiredApis entries must be strings"},
    };
    for (const FCase& Case : Cases)
    {
        const FKIVToolResult Result = Validate(Case.Arguments);
        if (Case.Refusal)
        {
            EXPECT_TRUE(IsError(Result)) << Case.Label;
            EXPECT_EQ(Text(Result), Case.Refusal) << Case.Label;
        }
        else
        {
            EXPECT_FALSE(IsError(Result)) << Case.Label << ": " << Text(Result);
        }
    }
    // The limits hold for the running tool too, before anything runs.
    const FKIVToolResult Long = Run(FArgs().Code("open(r'" + ProjectPath("ran.txt") + "', 'w')" + Repeat(" ", 65536)));
    EXPECT_EQ(Text(Long), "Python code exceeds limit");
    EXPECT_FALSE(Exists(ProjectPath("ran.txt")));
}

TEST_F(KivlaneBridgePythonTools, ValidateNeverRunsTheCode)
{
    const FKIVToolResult Result = Validate(FArgs().Code("open(r'" + ProjectPath("ran.txt") + "', 'w').write('ran')"));
    EXPECT_FALSE(IsError(Result));
    const TSharedPtr<FJsonObject> Answer = Verdict(Result);
    ASSERT_TRUE(Answer);
    EXPECT_TRUE(Answer->GetBoolField("success"));
    EXPECT_FALSE(Answer->GetBoolField("executed"));
    EXPECT_FALSE(Exists(ProjectPath("ran.txt")));
}

TEST_F(KivlaneBridgePythonTools, RunAnswersTheOutcomeOfTheScript)
{
    struct FCase
    {
        const char* Code;
        bool bSucceeded;
        const char* OutputPart; // null: the output is empty
    };
    const FCase Cases[] = {
        {"x = 1", true, nullptr},
        {"print('KIV_HELLO')", true, "KIV_HELLO"},
        {"raise ValueError('KIV_EXPECTED_PYTHON_ERROR')", false, "KIV_EXPECTED_PYTHON_ERROR"},
        // An error line fails the run even though nothing was raised.
        {"import unreal\nunreal.log_error('KIV_LOGGED_ERROR')", false, "KIV_LOGGED_ERROR"},
    };
    for (const FCase& Case : Cases)
    {
        const FKIVToolResult Result = Run(Case.Code);
        const TSharedPtr<FJsonObject> Answer = Verdict(Result);
        ASSERT_TRUE(Answer) << Case.Code;
        EXPECT_EQ(IsError(Result), !Case.bSucceeded) << Case.Code;
        EXPECT_EQ(Answer->GetBoolField("success"), Case.bSucceeded) << Case.Code;
        EXPECT_TRUE(Answer->GetBoolField("executed")) << Case.Code;
        EXPECT_EQ(Answer->GetStringField("stage"), "execution") << Case.Code;
        const FString Output = Answer->GetStringField("output");
        if (Case.OutputPart)
        {
            EXPECT_NE(Output.find(Case.OutputPart), FString::npos) << Case.Code << ": " << Output;
        }
        else
        {
            EXPECT_EQ(Output, "") << Case.Code;
        }
    }
    EXPECT_FALSE(KIVSessionHealth::RequiresRestart()) << "Python errors latch nothing";
}

TEST_F(KivlaneBridgePythonTools, LongOutputKeepsHeadAndTail)
{
    const FString Marker = "\n...[truncated]...\n";
    AnswerWith(Repeat("a", 30000) + Repeat("b", 30000));
    EXPECT_EQ(Verdict(Run("print()"))->GetStringField("output").size(), 60000u) << "at the cap nothing is cut";

    AnswerWith(Repeat("a", 30000) + "X" + Repeat("b", 30000));
    const FString Cut = Verdict(Run("print()"))->GetStringField("output");
    EXPECT_EQ(Cut, Repeat("a", 30000) + Marker + Repeat("b", 30000));
    EXPECT_EQ(Marker.size(), 19u);
}

// Without an interpreter the check itself cannot run: the answer says so and nothing runs or is recorded.
TEST_F(KivlaneBridgePythonTools, MissingInterpreterAnswersThatNothingRan)
{
    StandIn::Hooks::Get<FPythonHooks>().bInterpreterNotReady = true;
    const FKIVToolResult Result = Run("print('never')");
    EXPECT_TRUE(IsError(Result));
    const TSharedPtr<FJsonObject> Answer = Verdict(Result);
    ASSERT_TRUE(Answer);
    EXPECT_FALSE(Answer->GetBoolField("success"));
    EXPECT_FALSE(Answer->GetBoolField("executed"));
    EXPECT_EQ(Answer->GetStringField("error_code"), "PYTHON_PREFLIGHT_UNAVAILABLE");
    EXPECT_FALSE(Answer->HasField("output"));
}

TEST_F(KivlaneBridgePythonTools, NativeFaultAnswersRestartRequiredAndLatches)
{
    InDisposableProcess([this] {
        KivTest::FaultOnNextScript(0xC0000005u);
        const FKIVToolResult Faulted = Run("print('faulting')");
        EXPECT_TRUE(IsError(Faulted));
        const TSharedPtr<FJsonObject> Answer = Verdict(Faulted);
        ASSERT_TRUE(Answer);
        EXPECT_FALSE(Answer->GetBoolField("success"));
        EXPECT_TRUE(Answer->GetBoolField("executed"));
        EXPECT_EQ(Answer->GetStringField("error_code"), "EDITOR_RESTART_REQUIRED");
        EXPECT_EQ(Answer->GetStringField("error_message"), KIVSessionHealth::RestartMessage());

        // The check refuses before Python, and the guarded entry refuses the tool outright.
        const TSharedPtr<FJsonObject> Checked = Verdict(Validate(FArgs().Code("x = 1")));
        ASSERT_TRUE(Checked);
        EXPECT_EQ(Checked->GetStringField("error_code"), "EDITOR_RESTART_REQUIRED");
        const FKIVToolResult Refused = KIV::Call("kiv_python", FArgs().Code("x = 1").Object);
        EXPECT_TRUE(IsError(Refused));
        EXPECT_EQ(Text(Refused), KIVSessionHealth::RestartMessage());
    });
}
