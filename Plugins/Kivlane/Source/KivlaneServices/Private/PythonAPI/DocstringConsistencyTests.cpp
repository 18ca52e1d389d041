#include "Core/Automation/AutomationTest.h"
#include "PythonAPI/ServiceDocstringAudit.h"

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVServiceDocstringConsistencyTest, "KIV.PythonAPI.ServiceDocstringConsistency",
                                 EAutomationTestFlags::EditorContext | EAutomationTestFlags::EngineFilter)

bool FKIVServiceDocstringConsistencyTest::RunTest(const FString&)
{
    const TArray<FString> Names = KIV::ServiceDocstringClassNames();
    if (!TestTrue("KIV service classes were discovered", !Names.empty()))
    {
        return false;
    }
    FString Error;
    if (!KIV::RunServiceDocstringAudit(Names, Error))
    {
        AddError(Error);
        return false;
    }
    return true;
}
