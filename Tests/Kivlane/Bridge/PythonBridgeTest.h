#pragma once
// The bridge's Python paths: a throw-away project with the editor's Python loaded, tool answers read
// back as their JSON verdicts, and a disposable process for cases that latch a native fault (the latch
// lasts for the rest of the process it happened in).
#include "BridgeTestFixture.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVToolResult.h"
#include "Core/Json/JsonObject.h"
#include "Core/Modules/ModuleManager.h"
#include "Python/IPythonScriptPlugin.h"
#include "Support/CodingPackage.h"

#include <cstdlib>
#include <functional>

class FPythonBridgeTest : public FBridgeTest
{
protected:
    void SetUp() override
    {
        FBridgeTest::SetUp();
        ASSERT_NE(FModuleManager::LoadModulePtr<IPythonScriptPlugin>(IPythonScriptPlugin::ModuleName), nullptr);
        ASSERT_TRUE(KivTest::UseCodingPackage());
    }

    static FString Text(const FKIVToolResult& Result)
    {
        return Result->GetArrayField("content")[0]->AsObject()->GetStringField("text");
    }

    static bool IsError(const FKIVToolResult& Result) { return Result->GetBoolField("isError"); }

    // The verdict a JSON-answering tool sent, or null for a plain sentence.
    static TSharedPtr<FJsonObject> Verdict(const FKIVToolResult& Result) { return KIVEditor::ParseJsonObject(Text(Result)); }

    // Runs Body in a fresh copy of this test program (with its own project folder, removed at the end);
    // the test fails when any check inside failed.
    void InDisposableProcess(const std::function<void()>& Body)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                Body();
                const bool bFailed = HasFailure();
                TearDown();
                std::_Exit(bFailed ? 1 : 0);
            },
            testing::ExitedWithCode(0), "");
    }
};
