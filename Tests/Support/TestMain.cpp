#include "Core/Hooks/Hooks.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Net/HttpClient/HttpClientHooks.h"
#include "Support/AutomationTestAdapter.h"

#include <gtest/gtest.h>

namespace
{
    // Tests reach no host but this one: a request elsewhere (a built-in service address the code under
    // test falls back to) fails as a request that cannot start.
    bool IsOffLoopback(const FString& Url)
    {
        for (const char* Prefix : {"http://127.0.0.1", "https://127.0.0.1", "http://localhost", "https://localhost"})
        {
            const FString Rest = Str::RightChop(Url, Str::Len(Prefix));
            if (Str::StartsWith(Url, Prefix) && (Rest.empty() || Rest[0] == ':' || Rest[0] == '/'))
            {
                return false;
            }
        }
        return true;
    }

    // Every test starts with the stand-in behaving for real, loopback only.
    class FResetHooks : public testing::EmptyTestEventListener
    {
        void OnTestStart(const testing::TestInfo&) override
        {
            StandIn::Hooks::ResetAll();
            StandIn::Hooks::Get<FHttpClientHooks>().CannotStart = IsOffLoopback;
        }
        void OnTestEnd(const testing::TestInfo&) override { StandIn::Hooks::ResetAll(); }
    };
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Test programs sit beside the editor programs and the plug-in's modules.
    if (!FPlatformMisc::IsEnvironmentVariableSet("KIV_BIN_DIR"))
    {
        FPlatformMisc::SetEnvironmentVar("KIV_BIN_DIR", FPlatformMisc::ExecutableDir().c_str());
    }
    KivTest::RegisterAutomationTests();
    testing::UnitTest::GetInstance()->listeners().Append(new FResetHooks);
    return RUN_ALL_TESTS();
}
