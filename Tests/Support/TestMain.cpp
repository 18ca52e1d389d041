#include "Core/Hooks/Hooks.h"
#include "Core/Platform/PlatformMisc.h"
#include "Net/HttpClient/HttpClientHooks.h"
#include "Support/AutomationTestAdapter.h"

#include <gtest/gtest.h>

namespace
{
    // Every test starts with the stand-in behaving for real.
    class FResetHooks : public testing::EmptyTestEventListener
    {
        void OnTestStart(const testing::TestInfo&) override
        {
            StandIn::Hooks::ResetAll();
        }
        void OnTestEnd(const testing::TestInfo&) override { StandIn::Hooks::ResetAll(); }
    };
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Tests reach no host but this one, nor do the editors they start: a request elsewhere (a built-in
    // service address the code under test falls back to) fails as a request that cannot start.
    FPlatformMisc::SetEnvironmentVar(HttpClient::LoopbackOnlyVariable, "1");
    // Test programs sit beside the editor programs and the plug-in's modules.
    if (!FPlatformMisc::IsEnvironmentVariableSet("KIV_BIN_DIR"))
    {
        FPlatformMisc::SetEnvironmentVar("KIV_BIN_DIR", FPlatformMisc::ExecutableDir().c_str());
    }
    KivTest::RegisterAutomationTests();
    testing::UnitTest::GetInstance()->listeners().Append(new FResetHooks);
    return RUN_ALL_TESTS();
}
