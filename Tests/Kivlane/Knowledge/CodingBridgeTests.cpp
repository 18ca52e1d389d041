// The bridge to the coding package: the request that reaches Python, the result line read back, the
// fallback verdicts when the package cannot answer, and the real package's checks in CPython.
#include "Core/Crypto/Base64.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Modules/ModuleManager.h"
#include "Core/Text/Str.h"
#include "KIVCoding.h"
#include "KIVSessionHealth.h"
#include "Python/PythonHooks.h"
#include "Support/CodingPackage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    // The exact text of the fallback verdict when Python or the package gives no usable answer; it
    // is compared whole, so any change to the message must be made here too.
    const char* const UnavailableMessage = "KIVCoding could not validate this request. Check Python and the installed "
                                           "kiv_coding module; submitted code was not executed by this check.";

    // The request a command carries, decoded from its Base64 text.
    TSharedPtr<FJsonObject> RequestOf(const FString& Command)
    {
        // Adding 11, the length of b64decode(' , moves Start to the first Base64 character, and
        // the encoded text runs up to the next single quote.
        const size_t Start = Command.find("b64decode('") + 11;
        TArray<uint8> Bytes;
        EXPECT_TRUE(FBase64::Decode(Command.substr(Start, Command.find('\'', Start) - Start), Bytes));
        // The decoded bytes are parsed as the request's JSON object, so tests compare its fields
        // with what the C++ side sent.
        return Json::ParseObject(FString(Bytes.begin(), Bytes.end()));
    }

    // Gives member names in their stored order, joined by commas, e.g.
    // "code,forExecution,requiredApis", so a test pins both the set of fields and their order.
    FString Keys(const TSharedPtr<FJsonObject>& Object)
    {
        TArray<FString> Names;
        for (const FJsonMember& Member : Object->Values)
        {
            Names.push_back(Member.Key);
        }
        return Str::Join(Names, ",");
    }
}

class KivlaneCodingBridge : public testing::Test
{
protected:
    // One decoded request per Python command, in call order, so Requests[0], [1], [2] match the
    // calls a test makes.
    TArray<TSharedPtr<FJsonObject>> Requests;

    void SetUp() override
    {
        // Without the Python plug-in or the coding package the test stops here, before any bridge
        // call.
        ASSERT_NE(FModuleManager::LoadModulePtr<IPythonScriptPlugin>(IPythonScriptPlugin::ModuleName), nullptr);
        ASSERT_TRUE(KivTest::UseCodingPackage());
    }

    // Python answers every command with these log lines, and the requests are kept.
    void AnswerWith(TArray<FString> Lines)
    {
        // Every command is recorded and answered with the same log lines, whatever its text;
        // returning true reports that the command ran.
        StandIn::Hooks::Get<FPythonHooks>().ScriptedCommand = [this, Lines](FPythonCommandEx& Command) {
            Requests.push_back(RequestOf(Command.Command));
            for (const FString& Line : Lines)
            {
                // Each element becomes one Info entry, and an entry may hold several
                // newline-separated lines, so the bridge has to split entries to find its result
                // line.
                Command.LogOutput.push_back({EPythonLogOutputType::Info, Line});
            }
            return true;
        };
    }
};

TEST_F(KivlaneCodingBridge, RequestsReachThePackageUnchanged)
{
    // The first entry's result line is not JSON and is skipped; the second has a lower-case marker
    // with n 1 ahead of an upper-case one with n 2, so the marker is matched in any case and the
    // scan stops at the first line that parses.
    AnswerWith({"noise\nKIVCODING_RESULT:not json", "kivcoding_result:{\"success\":true,\"n\":1}\nKIVCODING_RESULT:{\"n\":2}"});
    // Non-ASCII characters, quotes, backslashes, a tab and CRLF mean that any escaping fault on
    // the way to Python would change the code that comes back.
    const FString Code = "print('caf\u00E9 \u2713 \"quoted\" \\\\ back')\n\tx = 1\r\n";
    const TSharedPtr<FJsonObject> Verdict = KIVCoding::Preflight(Code, {}, false);
    EXPECT_EQ(Verdict->GetNumberField("n"), 1) << "the first result line that parses wins, whatever its case";
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Keys(Requests[0]), "code,forExecution,requiredApis");
    EXPECT_EQ(Requests[0]->GetStringField("code"), Code);
    EXPECT_FALSE(Requests[0]->GetBoolField("forExecution"));
    EXPECT_TRUE(Requests[0]->GetArrayField("requiredApis").empty()) << "an empty list is still sent";

    // forExecution true and two API names; only the length of the sent list is checked.
    KIVCoding::Preflight("x", {"unreal.log", "os.path"}, true);
    EXPECT_EQ(Requests[1]->GetArrayField("requiredApis").size(), 2u);

    // The record keeps the last 16,000 characters of a longer text.
    const FString Long = FString(4000, 'a') + FString(15999, 'b') + "\u00E9";
    // Long has 4,000 a, 15,999 b and one é; the expected value keeps all the b and the whole é, so
    // the cut is counted in characters and does not split the é.
    KIVCoding::RecordOutcome(Code, false, Long);
    // A record request has an operation member ahead of the code, and success and error in place
    // of forExecution and requiredApis.
    EXPECT_EQ(Keys(Requests[2]), "operation,code,success,error");
    EXPECT_EQ(Requests[2]->GetStringField("operation"), "record");
    EXPECT_EQ(Requests[2]->GetStringField("error"), FString(15999, 'b') + "\u00E9");
    // Text under the limit is sent as it is.
    KIVCoding::RecordOutcome(Code, true, "short");
    EXPECT_EQ(Requests[3]->GetStringField("error"), "short");
    EXPECT_TRUE(Requests[3]->GetBoolField("success"));
}

TEST_F(KivlaneCodingBridge, FallbackWhenThePackageCannotAnswer)
{
    // Every fallback must have exactly these five members, in this order, and the fixed message;
    // Label names the failing case in the assertion output.
    const auto ExpectUnavailable = [](const TSharedPtr<FJsonObject>& Verdict, const char* Label) {
        ASSERT_TRUE(Verdict) << Label;
        EXPECT_EQ(Keys(Verdict), "success,executed,stage,error_code,error_message") << Label;
        EXPECT_FALSE(Verdict->GetBoolField("success")) << Label;
        EXPECT_EQ(Verdict->GetStringField("stage"), "preflight") << Label;
        EXPECT_EQ(Verdict->GetStringField("error_code"), "PYTHON_PREFLIGHT_UNAVAILABLE") << Label;
        EXPECT_EQ(Verdict->GetStringField("error_message"), UnavailableMessage) << Label;
    };
    // The command runs but prints no result marker.
    AnswerWith({"no result line"});
    ExpectUnavailable(KIVCoding::Preflight("x = 1", {}, true), "no result line");
    // The command fails to run, with a Python import error as its result text.
    StandIn::Hooks::Get<FPythonHooks>().ScriptedCommand = [](FPythonCommandEx& Command) {
        Command.CommandResult = "ModuleNotFoundError: No module named 'kiv_coding'";
        return false;
    };
    ExpectUnavailable(KIVCoding::Preflight("x = 1", {}, true), "the command failed");
    // With no scripted command and the interpreter marked not ready, Python cannot take a command
    // at all, and RecordOutcome falls back the same way as Preflight.
    StandIn::Hooks::Get<FPythonHooks>().ScriptedCommand = nullptr;
    StandIn::Hooks::Get<FPythonHooks>().bInterpreterNotReady = true;
    ExpectUnavailable(KIVCoding::Preflight("x = 1", {}, true), "no interpreter");
    ExpectUnavailable(KIVCoding::RecordOutcome("x = 1", false, "e"), "no interpreter, record");
}

TEST_F(KivlaneCodingBridge, LatchedFaultAnswersRestartWithoutPython)
{
    // The block runs in a child process, so the fault it latches never reaches later tests; the
    // threadsafe style re-executes the test binary instead of forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the child, after a native fault is recorded both calls must answer
    // EDITOR_RESTART_REQUIRED with the session's restart message, and Runs staying 0 shows that no
    // Python command was issued; exit code 0 means all of this held.
    EXPECT_EXIT(
        {
            int32 Runs = 0;
            StandIn::Hooks::Get<FPythonHooks>().ScriptedCommand = [&Runs](FPythonCommandEx&) { return ++Runs > 0; };
            KIVSessionHealth::RecordNativeFault(0xC0000005u);
            bool bOk = true;
            for (const TSharedPtr<FJsonObject>& Verdict : {KIVCoding::Preflight("x", {}, true), KIVCoding::RecordOutcome("x", true, "")})
            {
                bOk = bOk && Verdict->GetStringField("error_code") == "EDITOR_RESTART_REQUIRED" &&
                      Verdict->GetStringField("error_message") == KIVSessionHealth::RestartMessage() &&
                      !Verdict->GetBoolField("success");
            }
            std::_Exit(bOk && Runs == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The package itself, in the editor's CPython: syntax, required APIs, and a third identical failed
// script within 120 seconds refused before it runs.
TEST_F(KivlaneCodingBridge, PackageChecksWithoutRunningTheCode)
{
    // An unclosed parameter list must be reported as a syntax error with a recovery hint.
    const TSharedPtr<FJsonObject> Syntax = KIVCoding::Preflight("def broken(:\n", {}, false);
    EXPECT_FALSE(Syntax->GetBoolField("success"));
    EXPECT_EQ(Syntax->GetStringField("error_code"), "PYTHON_SYNTAX_ERROR");
    EXPECT_TRUE(Syntax->HasField("recovery"));

    // Of the three names only unreal.NoSuchThing is absent, and the message ends with that name
    // after a colon.
    const TSharedPtr<FJsonObject> Apis = KIVCoding::Preflight("x = 1", {"unreal.log", "unreal.NoSuchThing", "len"}, false);
    EXPECT_EQ(Apis->GetStringField("error_code"), "PYTHON_API_MISSING");
    EXPECT_TRUE(Str::EndsWith(Apis->GetStringField("error_message"), ": unreal.NoSuchThing"));
    // Only loaded modules are looked in: a check never imports (and so runs) a module.
    EXPECT_EQ(KIVCoding::Preflight("x = 1", {"antigravity.geohash"}, false)->GetStringField("error_code"), "PYTHON_API_MISSING");
    // Non-ASCII text, backslashes and quotes in the code still pass the check for execution.
    EXPECT_TRUE(KIVCoding::Preflight("s = '\u00E9\\\\\"'", {"unreal.log"}, true)->GetBoolField("success"));

    const FString Failing = "raise ValueError('KIV_REPEATED')\n";
    // Two rounds of the same failing script: each is allowed before it runs, and recording its
    // failure adds no error_code.
    for (int32 Run = 0; Run < 2; ++Run)
    {
        EXPECT_TRUE(KIVCoding::Preflight(Failing, {}, true)->GetBoolField("success")) << Run;
        EXPECT_FALSE(KIVCoding::RecordOutcome(Failing, false, "ValueError")->HasField("error_code"));
    }
    // The same statement with extra spaces, a trailing comment and blank lines counts as the third
    // identical failure, so the package compares a normalized form of the script and refuses it
    // before it runs.
    const TSharedPtr<FJsonObject> Third = KIVCoding::Preflight("raise  ValueError( 'KIV_REPEATED' )  # again\n\n", {}, true);
    EXPECT_FALSE(Third->GetBoolField("success")) << "white space and comments make no other script";
    EXPECT_EQ(Third->GetStringField("error_code"), "PYTHON_REPEATED_FAILURE");
    // A check with forExecution false is not refused, and a script with different text has no
    // failure history of its own.
    EXPECT_TRUE(KIVCoding::Preflight(Failing, {}, false)->GetBoolField("success")) << "a check alone is never refused";
    EXPECT_TRUE(KIVCoding::Preflight("raise ValueError('KIV_OTHER')", {}, true)->GetBoolField("success"));
    // Recording a success for the script clears its failure count, so the next run for execution
    // passes.
    KIVCoding::RecordOutcome(Failing, true, "");
    EXPECT_TRUE(KIVCoding::Preflight(Failing, {}, true)->GetBoolField("success")) << "a success clears the history";
}
