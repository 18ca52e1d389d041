// The Python execution service on the real interpreter: the freeze check, the record of a run, the
// pipeline's order (restart, preflight, block, run id, run, record) and what decides a failure.
#include "PythonServicesTest.h"

#include "Core/Hooks/Hooks.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/ServiceContext.h"
#include "Core/Text/Str.h"
#include "KIVSessionHealth.h"
#include "Python/PythonHooks.h"
#include "Python/PythonScriptTypes.h"
#include "PythonAPI/PythonBlockedPatterns.h"
#include "PythonAPI/PythonExecutionService.h"
#include "Utils/KIVPythonResultLog.h"

namespace
{
    using KIV::FPythonExecutionService;

    // Each test gets its own fixture object, so each test starts with a new
    // FPythonExecutionService on its own FServiceContext; the interpreter and editor come from the
    // base fixture's SetUp.
    class FPythonExecutionTest : public FPythonServicesTest
    {
    protected:
        // Every run goes through the full ExecuteCode pipeline at private file scope, with a
        // default timeout of 30000 ms.
        TResult<KIV::FPythonExecutionResult> Run(const FString& Code, int32 TimeoutMs = 30000)
        {
            return Service.ExecuteCode(Code, EPythonFileExecutionScope::Private, TimeoutMs);
        }

        // The last-result file is keyed by this process's id, so only runs of this test process
        // are read; a missing or unparsable file gives a null object, which callers assert against
        // before reading fields.
        TSharedPtr<FJsonObject> LastRecord() const
        {
            return Json::ParseObject(ReadFile(FKIVPythonResultLog::GetLastResultPathForPid(FPlatformMisc::GetCurrentProcessId())));
        }

        FPythonExecutionService Service{MakeShared<FServiceContext>()};
    };

    // Builds a command as the interpreter leaves it after a run: CommandResult holds the result
    // text and LogOutput the typed entries, both moved in, so ConvertExecutionResult can be tested
    // without running anything.
    FPythonCommandEx Finished(FString Result, TArray<FPythonLogOutputEntry> Entries)
    {
        FPythonCommandEx Command;
        Command.CommandResult = std::move(Result);
        Command.LogOutput = std::move(Entries);
        return Command;
    }

    // Pads the lines with blank lines around them and trailing spaces inside them, so the parser
    // must trim both; for example Count 2 gives "\n  \nline 1   \nline 2   \n \n".
    FString NumberedLines(int32 Count)
    {
        FString Text = "\n  \n";
        for (int32 Line = 1; Line <= Count; ++Line)
        {
            Text += Str::Printf("line %d   \n", Line);
        }
        return Text + " \n";
    }
}

// The check works on Python tokens, so the word inside a comment, a string, a triple-quoted
// string, a longer identifier or a rebound name is not a call, while spaces before the parenthesis
// still are; a break that is only in a comment leaves the loop blocked.
TEST_F(FPythonExecutionTest, FreezePatternsAreReadFromTokensInTheRealInterpreter)
{
    struct FCase
    {
        const char* Code;
        // With a pattern, the refusal message must begin with "Blocked unsafe Python code:
        // <pattern>. "; the rest of the message is not pinned.
        const char* Pattern; // null: the code runs
    };
    // The last case needs the tokenizer to read r'\'' as one complete raw string, so that the
    // input() after it is still seen as a call.
    const FCase Cases[] = {
        {"x = 1  # input() would block", nullptr},
        {"text = 'input(' + \"while True:\"", nullptr},
        {"s = '''\ninput()\n'''", nullptr},
        {"raw_input = print\nraw_input('a')", nullptr},
        {"def my_input(): pass\nmy_input()", nullptr},
        {"input  ('name')", "input()"},
        {"input()", "input()"},
        {"while True:\n    pass  # break", "while True without break"},
        {"while True:\n    break", nullptr},
        {"n = 0\nwhile True :\n    n += 1\n    if n > 2:\n        break", nullptr},
        {"WHILE_TRUE = 1  # WHILE TRUE: is no loop", nullptr},
        {"import unreal\nunreal.EditorDialog.show_message('a', 'b')", "Modal dialogs"},
        {"note = 'EditorDialog and show_modal'", nullptr},
        {"import unreal\nt = unreal.EdGraphPinType(pin_category='float')", "EdGraphPinType(pin_category=...)"},
        {"# unreal.EdGraphPinType(pin_category='float')\nx = 1", nullptr},
        {"r'\\'' ; input()", "input()"},
    };
    for (const FCase& Case : Cases)
    {
        // Every case goes through the real interpreter, so allowed code must also run without
        // error.
        const TResult<KIV::FPythonExecutionResult> Result = Run(Case.Code);
        if (Case.Pattern)
        {
            EXPECT_EQ(Result.GetErrorCode(), "PYTHON_UNSAFE_CODE") << Case.Code;
            EXPECT_TRUE(Str::StartsWith(Result.GetErrorMessage(), Str::Printf("Blocked unsafe Python code: %s. ", Case.Pattern)))
                << Case.Code << " -> " << Result.GetErrorMessage();
        }
        else
        {
            EXPECT_TRUE(Result.IsSuccess()) << Case.Code << " -> " << Result.GetErrorMessage();
        }
    }
}

TEST_F(FPythonExecutionTest, ARunIsRecordedAndAnsweredByTheInterpretersVerdict)
{
    // Text from unreal.log and from print both land in Output, joined by a newline, and the words
    // "Error count: 0" in printed output do not turn the run into a failure.
    const TResult<KIV::FPythonExecutionResult> Logged = Run("import unreal\nunreal.log('x')\nprint('Error count: 0')");
    ASSERT_TRUE(Logged.IsSuccess()) << Logged.GetErrorMessage();
    EXPECT_EQ(Logged.GetValue().Output, "x\nError count: 0");
    EXPECT_TRUE(Logged.GetValue().Error.empty());
    const TSharedPtr<FJsonObject> Record = LastRecord();
    ASSERT_NE(Record, nullptr);
    // The label is "#" plus the run id plus the tool name; run id 5 would give "#5
    // execute_python_code".
    EXPECT_EQ(Record->GetStringField("label"), Str::Printf("#%lld execute_python_code", static_cast<long long>(Logged.GetValue().RunId)));
    EXPECT_TRUE(Record->GetBoolField("success"));

    // A raised exception becomes PYTHON_RUNTIME_ERROR, with the exception line inside the message
    // and a fixed closing sentence.
    const TResult<KIV::FPythonExecutionResult> Raised = Run("raise ValueError('boom')");
    EXPECT_EQ(Raised.GetErrorCode(), "PYTHON_RUNTIME_ERROR");
    EXPECT_TRUE(Str::Contains(Raised.GetErrorMessage(), "ValueError: boom", ESearchCase::CaseSensitive)) << Raised.GetErrorMessage();
    EXPECT_TRUE(Str::EndsWith(Raised.GetErrorMessage(), "; inspect this saved result and partial changes before retrying."));
    // Run ids are consecutive, so the failed run got exactly the id after the logged one, and its
    // message carries "run_id=<id>;".
    const int64 FailedRun = Logged.GetValue().RunId + 1;
    EXPECT_TRUE(Str::Contains(Raised.GetErrorMessage(), Str::Printf("run_id=%lld;", static_cast<long long>(FailedRun))));
    // The last-result file is overwritten by each recorded run, so it now describes the failed
    // one.
    EXPECT_FALSE(LastRecord()->GetBoolField("success"));

    // Empty code and blocked code are refused before a run id is drawn; NextRunId draws the next
    // id itself, which is why it returns FailedRun + 1.
    EXPECT_EQ(Run("").GetErrorCode(), "PARAM_EMPTY");
    EXPECT_EQ(Run("input()").GetErrorCode(), "PYTHON_UNSAFE_CODE");
    EXPECT_EQ(FKIVPythonResultLog::NextRunId(), FailedRun + 1) << "refused code draws no run id";
}

TEST_F(FPythonExecutionTest, ExpressionsAndVersionNeedNoRecord)
{
    // Expression evaluation is recorded nowhere: its RunId stays 0 and it writes no signals
    // directory.
    const TResult<KIV::FPythonExecutionResult> Sum = Service.EvaluateExpression("1+1");
    ASSERT_TRUE(Sum.IsSuccess()) << Sum.GetErrorMessage();
    EXPECT_EQ(Sum.GetValue().Result, "2");
    EXPECT_EQ(Sum.GetValue().RunId, 0);
    // An empty expression is refused as PYTHON_INVALID_EXPRESSION, not as the PARAM_EMPTY that
    // ExecuteCode gives for empty code.
    EXPECT_EQ(Service.EvaluateExpression("").GetErrorCode(), "PYTHON_INVALID_EXPRESSION");
    EXPECT_EQ(Service.EvaluateExpression("1/0").GetErrorCode(), "PYTHON_RUNTIME_ERROR");
    const TResult<FString> Info = Service.GetPythonInfo();
    ASSERT_TRUE(Info.IsSuccess());
    EXPECT_TRUE(Str::StartsWith(Info.GetValue(), "Python Version: 3.")) << Info.GetValue();
    EXPECT_FALSE(Exists(SignalsDir())) << "nothing recorded";
}

TEST_F(FPythonExecutionTest, RiskyPatternsAreLoggedButNeverBlock)
{
    FLogCapture Log;
    // The local named Run hides the fixture's Run method for the rest of this test.
    const TResult<KIV::FPythonExecutionResult> Run = Service.ExecuteCodeSafe("import os\nprint(eval('2'))", true);
    ASSERT_TRUE(Run.IsSuccess()) << Run.GetErrorMessage();
    EXPECT_EQ(Run.GetValue().Output, "2");
    // Each pattern found is logged once under LogKIV with the matched text, here "import os" and
    // "eval(", and the run still goes ahead.
    EXPECT_EQ(Log.Count("[PythonExecutionService] Potentially dangerous pattern detected in Python code: import os", "LogKIV"), 1);
    EXPECT_EQ(Log.Count("Potentially dangerous pattern detected in Python code: eval(", "LogKIV"), 1);
    EXPECT_EQ(Log.Count("Potentially dangerous pattern", "LogKIV"), 2);
}

TEST_F(FPythonExecutionTest, AvailabilityFollowsTheInterpreter)
{
    EXPECT_TRUE(Service.IsPythonAvailable().IsSuccess());
    // With the hook flag set, IsPythonAvailable reports the fixed not-initialized message and
    // ExecuteCode refuses with PYTHON_NOT_AVAILABLE instead of running.
    StandIn::Hooks::Get<FPythonHooks>().bInterpreterNotReady = true;
    const TResult<bool> NotReady = Service.IsPythonAvailable();
    EXPECT_EQ(NotReady.GetErrorMessage(), "Python is not initialized. Check that Python is enabled in project settings.");
    EXPECT_EQ(Run("x = 1").GetErrorCode(), "PYTHON_NOT_AVAILABLE");
}

// Info entries are trimmed and whitespace-only ones dropped, and warnings get a "[warning] "
// prefix; errors are joined into Error, and any error entry fails a run that did run. Result words
// are never read as errors. When the run did not run, a non-empty CommandResult becomes the Error,
// trimmed of its closing newline, while Result stays empty.
TEST(PythonExecutionRecord, TheRecordFollowsEntryTypesAndTheRunsAnswer)
{
    using E = EPythonLogOutputType;
    struct FCase
    {
        const char* Label;
        FPythonCommandEx Command;
        bool bRan;
        bool bSuccess;
        const char* Output;
        const char* Result;
        const char* Error;
        // OutputLines counts kept entries of every type: the first case keeps a, w, e1 and e2 and
        // drops the blank entry, giving 4.
        size_t Lines;
    };
    const FCase Cases[] = {
        {"entry types", Finished("", {{E::Info, " a "}, {E::Warning, "w"}, {E::Info, "  "}, {E::Error, "e1"}, {E::Error, "e2"}}),
         true, false, "a\n[warning] w", "", "e1\ne2", 4},
        {"no entries", Finished("", {}), true, true, "", "", "", 0},
        {"result words are not errors", Finished("No Errors; Traceback none", {}), true, true, "", "No Errors; Traceback none", "", 0},
        {"a failed run's result is its traceback", Finished("Traceback (most recent call last):\nValueError: x\n", {{E::Error, "ValueError: x"}}),
         false, false, "", "", "Traceback (most recent call last):\nValueError: x", 1},
        {"a refused run without text", Finished("", {}), false, false, "", "", "", 0},
    };
    for (const FCase& Case : Cases)
    {
        // The 2.5 ms passed in is copied unchanged into ExecutionTimeMs.
        const KIV::FPythonExecutionResult Record = FPythonExecutionService::ConvertExecutionResult(Case.Command, Case.bRan, 2.5f);
        EXPECT_EQ(Record.bSuccess, Case.bSuccess) << Case.Label;
        EXPECT_EQ(Record.Output, Case.Output) << Case.Label;
        EXPECT_EQ(Record.Result, Case.Result) << Case.Label;
        EXPECT_EQ(Record.Error, Case.Error) << Case.Label;
        EXPECT_EQ(Record.OutputLines.size(), Case.Lines) << Case.Label;
        EXPECT_EQ(Record.ExecutionTimeMs, 2.5f) << Case.Label;
    }
}

TEST(PythonExecutionRecord, TracebacksKeepTheirLastFortyLines)
{
    const FString Forty = FPythonExecutionService::ParsePythonException(NumberedLines(40));
    EXPECT_TRUE(Str::StartsWith(Forty, "line 1\nline 2\n", ESearchCase::CaseSensitive)) << Forty;
    EXPECT_TRUE(Str::EndsWith(Forty, "line 40", ESearchCase::CaseSensitive));
    const FString FortyOne = FPythonExecutionService::ParsePythonException(NumberedLines(41));
    EXPECT_TRUE(Str::StartsWith(FortyOne, "[traceback truncated]\nline 2\n", ESearchCase::CaseSensitive)) << FortyOne;
    EXPECT_EQ(Str::ParseIntoArrayLines(FortyOne).size(), 41u);
    EXPECT_EQ(FPythonExecutionService::ParsePythonException(" \n "), " \n ");
}

TEST(PythonExecutionRecord, OnlyARunLongerThanTheTimeoutIsSlow)
{
    // The note needs the elapsed time to be strictly longer than the timeout, so a run of exactly
    // 30000 ms gets none.
    EXPECT_TRUE(FPythonExecutionService::SlowRunNote(30000.0, 30000).empty());
    EXPECT_EQ(FPythonExecutionService::SlowRunNote(30000.01, 30000),
              "Python execution took 30000.01ms, longer than the 30000ms timeout; the script ran to its end and its "
              "outcome stands.");
    // A timeout of 0 gives no note however long the run took.
    EXPECT_TRUE(FPythonExecutionService::SlowRunNote(99999.0, 0).empty());
}

// The fault latch lasts for the rest of the process, so the test runs in a disposable copy to keep
// it from reaching later tests.
TEST_F(FPythonExecutionTest, ANativeFaultLatchesAndRefusesWhatFollows)
{
    InDisposableProcess([&] {
        // The next script run is made to end in the native fault code passed here.
        KivTest::FaultOnNextScript(0xC0000005u);
        const TResult<KIV::FPythonExecutionResult> Faulted = Run("x = 1");
        // The faulted run was recorded: its message begins with the restart message and adds a run
        // id, and the record's error is the restart message alone.
        EXPECT_EQ(Faulted.GetErrorCode(), "EDITOR_RESTART_REQUIRED");
        EXPECT_TRUE(Str::StartsWith(Faulted.GetErrorMessage(), KIVSessionHealth::RestartMessage(), ESearchCase::CaseSensitive));
        EXPECT_TRUE(Str::Contains(Faulted.GetErrorMessage(), "run_id="));
        const TSharedPtr<FJsonObject> Record = LastRecord();
        ASSERT_NE(Record, nullptr);
        EXPECT_FALSE(Record->GetBoolField("success"));
        EXPECT_EQ(Record->GetStringField("error"), KIVSessionHealth::RestartMessage());

        // NextRunId draws an id itself, so Before + 1 afterwards shows that the latched run drew
        // none.
        const int64 Before = FKIVPythonResultLog::NextRunId();
        const TResult<KIV::FPythonExecutionResult> Latched = Run("x = 1");
        EXPECT_EQ(Latched.GetErrorCode(), "EDITOR_RESTART_REQUIRED");
        // Once latched, the refusal is exactly the restart message, with no run id appended,
        // because it comes before an id is drawn.
        EXPECT_EQ(Latched.GetErrorMessage(), KIVSessionHealth::RestartMessage()) << "refused before a run id";
        EXPECT_EQ(FKIVPythonResultLog::NextRunId(), Before + 1);
    });
}
