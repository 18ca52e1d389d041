// The service docstring audit running in the editor's Python over the generated bindings.
#include "PythonAPI/ServiceDocstringAudit.h"
#include "ServiceTestTypes.h"

#include <gtest/gtest.h>

TEST(FServiceDocstringAuditTest, ListsTheModulesServiceClasses)
{
    // Test-only service classes appear beside BlueprintService. The audit script receives the
    // class names as a Python list literal.
    EXPECT_EQ(KIV::ServiceDocstringClassNames(), (TArray<FString>{"BlueprintService", "KivTestEchoService", "KivTestQuietService"}));
    EXPECT_NE(KIV::BuildDocstringAuditScript({"A", "B"}).find("services = [\"A\", \"B\"]"), FString::npos);
}

TEST(FServiceDocstringAuditTest, ConsistentDocstringsPass)
{
    FString Error;
    // On failure, Error is streamed so the drift report shows in the test output.
    EXPECT_TRUE(KIV::RunServiceDocstringAudit(KIV::ServiceDocstringClassNames(), Error)) << Error;
}

TEST(FServiceDocstringAuditTest, DriftIsReportedOncePerProblem)
{
    FString Error;
    // One class advertises methods and example calls that do not exist, and the other has no
    // Python binding, so the audit must fail and report both.
    ASSERT_FALSE(KIV::RunServiceDocstringAudit({"KivTestDriftingToolset", "KivTestMissingService"}, Error));
    for (const char* Expected : {
             "Service docstring drift:",
             "KivTestDriftingToolset advertises missing method shout",
             "KivTestDriftingToolset advertises missing method whisper",
             "KivTestDriftingToolset advertises missing method write",
             "KivTestDriftingToolset example calls missing KivTestEchoService.yell",
             "KivTestDriftingToolset example references missing class NoSuchService",
             "KivTestMissingService is not bound in Python",
         })
    {
        EXPECT_NE(Error.find(Expected), FString::npos) << Expected << "\n" << Error;
    }
    // Two bullets name shout: one line in the drift list.
    const FString Drift = Error.substr(0, Error.find("is not bound in Python"));
    // Equal first and last positions mean "missing method shout" occurs exactly once before the
    // unbound-class message.
    EXPECT_EQ(Drift.find("missing method shout"), Drift.rfind("missing method shout")) << Error;
    EXPECT_EQ(Error.find("missing method echo"), FString::npos) << Error;
    // The trailing newline checks for a line that ends in "read", so a report of a longer method
    // name starting with "read" would not match.
    EXPECT_EQ(Error.find("missing method read\n"), FString::npos) << Error;
    EXPECT_EQ(Error.find("usage"), FString::npos) << Error;
}
