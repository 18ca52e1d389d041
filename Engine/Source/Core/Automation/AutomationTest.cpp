#include "Core/Automation/AutomationTest.h"

#include "Core/Text/Str.h"

#include <algorithm>
#include <cmath>

namespace
{
    FString DescribeMatchType(EAutomationExpectedMessageFlags::MatchType MatchType)
    {
        return MatchType == EAutomationExpectedMessageFlags::Exact ? "Exact" : "Contains";
    }
}

FAutomationTestBase::FAutomationTestBase(const FString& InName, bool bInComplexTask)
    : TestName(InName), bComplexTask(bInComplexTask)
{
    FAutomationTestFramework::Get().RegisterAutomationTest(TestName, this);
}

FAutomationTestBase::~FAutomationTestBase()
{
    FAutomationTestFramework::Get().UnregisterAutomationTest(TestName);
}

void FAutomationTestBase::GetTests(TArray<FString>& OutBeautifiedNames, TArray<FString>& OutTestCommands) const
{
    OutBeautifiedNames.push_back(GetBeautifiedTestName());
    OutTestCommands.push_back(FString());
}

void FAutomationTestBase::AddEvent(const FAutomationEvent& Event, int32, FSourceLocation Where)
{
    std::lock_guard<std::mutex> Lock(RecordMutex);
    ExecutionInfo.Entries.push_back(
        FAutomationExecutionEntry{Event, Where.file_name(), static_cast<int32>(Where.line())});
}

void FAutomationTestBase::AddError(const FString& Text, int32 StackOffset, FSourceLocation Where)
{
    AddEvent(FAutomationEvent{EAutomationEventType::Error, Text, FString()}, StackOffset, Where);
}

void FAutomationTestBase::AddWarning(const FString& Text, int32 StackOffset, FSourceLocation Where)
{
    AddEvent(FAutomationEvent{EAutomationEventType::Warning, Text, FString()}, StackOffset, Where);
}

void FAutomationTestBase::AddInfo(const FString& Text, int32 StackOffset, FSourceLocation Where)
{
    AddEvent(FAutomationEvent{EAutomationEventType::Info, Text, FString()}, StackOffset, Where);
}

bool FAutomationTestBase::HasAnyErrors() const
{
    std::lock_guard<std::mutex> Lock(RecordMutex);
    return ExecutionInfo.GetErrorTotal() > 0;
}

void FAutomationTestBase::MarkSkipped(const FString& Reason, FSourceLocation Where)
{
    AddInfo(Reason, 0, Where);
    std::lock_guard<std::mutex> Lock(RecordMutex);
    bSkipped = true;
}

bool FAutomationTestBase::IsSkipped() const
{
    std::lock_guard<std::mutex> Lock(RecordMutex);
    return bSkipped;
}

void FAutomationTestBase::AddExpectedMessagePlain(const FString& Text, ELogVerbosity::Type Verbosity,
                                                  EAutomationExpectedMessageFlags::MatchType MatchType, int32 Occurrences)
{
    std::lock_guard<std::mutex> Lock(RecordMutex);
    FAutomationExpectedMessage Expected;
    Expected.Text = Text;
    Expected.Verbosity = Verbosity;
    Expected.MatchType = MatchType;
    Expected.ExpectedCount = std::max(Occurrences, -1);
    ExpectedMessages.push_back(std::move(Expected));
}

bool FAutomationTestBase::TestTrue(const FString& What, bool bValue, FSourceLocation Where)
{
    if (!bValue)
    {
        AddError(Str::Printf("Expected '%s' to be true.", What.c_str()), 0, Where);
    }
    return bValue;
}

bool FAutomationTestBase::TestFalse(const FString& What, bool bValue, FSourceLocation Where)
{
    if (bValue)
    {
        AddError(Str::Printf("Expected '%s' to be false.", What.c_str()), 0, Where);
    }
    return !bValue;
}

bool FAutomationTestBase::TestEqual(const FString& What, bool bActual, bool bExpected, FSourceLocation Where)
{
    return bActual == bExpected ? true
                                : ReportNotEqual(What, bActual ? "true" : "false", bExpected ? "true" : "false", Where);
}

bool FAutomationTestBase::TestEqual(const FString& What, float Actual, float Expected, float Tolerance, FSourceLocation Where)
{
    return TestEqual(What, static_cast<double>(Actual), static_cast<double>(Expected), static_cast<double>(Tolerance), Where);
}

bool FAutomationTestBase::TestEqual(const FString& What, double Actual, double Expected, double Tolerance,
                                    FSourceLocation Where)
{
    if (std::fabs(Actual - Expected) <= Tolerance)
    {
        return true;
    }
    return ReportNotEqual(What, DescribeNumber(Actual), DescribeNumber(Expected), Where);
}

bool FAutomationTestBase::TestEqual(const FString& What, const FString& Actual, const FString& Expected,
                                    FSourceLocation Where)
{
    return Actual == Expected ? true : ReportNotEqual(What, Actual, Expected, Where);
}

bool FAutomationTestBase::TestEqual(const FString& What, const char* Actual, const char* Expected, FSourceLocation Where)
{
    return TestEqual(What, FString(Actual ? Actual : ""), FString(Expected ? Expected : ""), Where);
}

bool FAutomationTestBase::ReportNotEqual(const FString& What, const FString& Actual, const FString& Expected,
                                         FSourceLocation Where)
{
    AddError(Str::Printf("%s: The two values are not equal.\n  Expected: %s\n  Actual: %s", What.c_str(),
                         Expected.c_str(), Actual.c_str()),
             0, Where);
    return false;
}

bool FAutomationTestBase::ReportEqual(const FString& What, const FString& Value, FSourceLocation Where)
{
    AddError(Str::Printf("%s: The two values are equal: %s", What.c_str(), Value.c_str()), 0, Where);
    return false;
}

bool FAutomationTestBase::CheckNull(const FString& What, bool bIsNull, FSourceLocation Where)
{
    if (!bIsNull)
    {
        AddError(Str::Printf("Expected '%s' to be null.", What.c_str()), 0, Where);
    }
    return bIsNull;
}

bool FAutomationTestBase::CheckNotNull(const FString& What, bool bIsNotNull, FSourceLocation Where)
{
    if (!bIsNotNull)
    {
        AddError(Str::Printf("Expected '%s' to be not null.", What.c_str()), 0, Where);
    }
    return bIsNotNull;
}

FString FAutomationTestBase::DescribeNumber(double Value)
{
    return Str::SanitizeFloat(Value);
}

void FAutomationTestBase::BeginRun()
{
    std::lock_guard<std::mutex> Lock(RecordMutex);
    ExecutionInfo.Clear();
    ExpectedMessages.clear();
    bSkipped = false;
}

void FAutomationTestBase::HandleLogLine(const FString& Line, ELogVerbosity::Type Verbosity, const FString& Category)
{
    std::lock_guard<std::mutex> Lock(RecordMutex);
    for (FAutomationExpectedMessage& Expected : ExpectedMessages)
    {
        if (Expected.Matches(Line, Verbosity))
        {
            ++Expected.ActualCount;
            return;
        }
    }
    const ELogVerbosity::Type Severity = static_cast<ELogVerbosity::Type>(Verbosity & ELogVerbosity::VerbosityMask);
    if (Severity == ELogVerbosity::Error || Severity == ELogVerbosity::Fatal || Severity == ELogVerbosity::Warning)
    {
        const EAutomationEventType Type =
            Severity == ELogVerbosity::Warning ? EAutomationEventType::Warning : EAutomationEventType::Error;
        ExecutionInfo.Entries.push_back(FAutomationExecutionEntry{FAutomationEvent{Type, Line, Category}, FString(), 0});
    }
}

EAutomationTestResult FAutomationTestBase::EndRun(bool bRunTestPassed)
{
    std::lock_guard<std::mutex> Lock(RecordMutex);
    for (const FAutomationExpectedMessage& Expected : ExpectedMessages)
    {
        FString Problem;
        if (Expected.ExpectedCount == 0 && Expected.ActualCount == 0)
        {
            Problem = Str::Printf("Expected log message matching '%s' to occur at least once with %s match type, "
                                  "but it was not found.",
                                  Expected.Text.c_str(), DescribeMatchType(Expected.MatchType).c_str());
        }
        else if (Expected.ExpectedCount > 0 && Expected.ActualCount != Expected.ExpectedCount)
        {
            Problem = Str::Printf("Expected log message matching '%s' to occur %d time(s) with %s match type, "
                                  "but it was found %d time(s).",
                                  Expected.Text.c_str(), Expected.ExpectedCount,
                                  DescribeMatchType(Expected.MatchType).c_str(), Expected.ActualCount);
        }
        if (!Problem.empty())
        {
            ExecutionInfo.Entries.push_back(
                FAutomationExecutionEntry{FAutomationEvent{EAutomationEventType::Error, Problem, FString()}, FString(), 0});
        }
    }
    if (!bRunTestPassed || ExecutionInfo.GetErrorTotal() > 0)
    {
        return EAutomationTestResult::Fail;
    }
    if (bSkipped)
    {
        return EAutomationTestResult::Skipped;
    }
    return ExecutionInfo.GetWarningTotal() > 0 ? EAutomationTestResult::SuccessWithWarnings
                                               : EAutomationTestResult::Success;
}

FAutomationTestExecutionInfo FAutomationTestBase::GetExecutionInfo() const
{
    std::lock_guard<std::mutex> Lock(RecordMutex);
    return ExecutionInfo;
}

TArray<FAutomationExpectedMessage> FAutomationTestBase::GetExpectedMessages() const
{
    std::lock_guard<std::mutex> Lock(RecordMutex);
    return ExpectedMessages;
}
