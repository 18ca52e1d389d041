#pragma once
// The Python bridge's tests: a throw-away project with the editor up and its Python loaded, fresh
// Python services per test, and a disposable process for cases that latch a native fault (the latch
// lasts for the rest of the process it happened in).
#include "ServicesTestFixture.h"

#include "Core/Modules/ModuleManager.h"
#include "Editor/Engine/EditorStartup.h"
#include "Python/IPythonScriptPlugin.h"
#include "Support/CodingPackage.h"
#include "Tools/PythonTools.h"

#include <cstdlib>
#include <functional>

class FPythonServicesTest : public FServicesTest
{
protected:
    void SetUp() override
    {
        FServicesTest::SetUp();
        ASSERT_NE(FModuleManager::LoadModulePtr<IPythonScriptPlugin>(IPythonScriptPlugin::ModuleName), nullptr);
        ASSERT_TRUE(KivTest::UseCodingPackage());
        StandIn::Editor::StartEditor();
    }

    void TearDown() override
    {
        UPythonTools::Shutdown();
        StandIn::Editor::StopEditor();
        FServicesTest::TearDown();
    }

    // Runs Body in a fresh copy of this test program; the test fails when any check inside failed.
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
