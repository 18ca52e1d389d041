#include "Core/Automation/AutomationResults.h"

#include "Core/Text/Str.h"

#include <algorithm>

const char* LexToString(EAutomationTestResult Result)
{
    switch (Result)
    {
    case EAutomationTestResult::Success: return "Success";
    case EAutomationTestResult::SuccessWithWarnings: return "SuccessWithWarnings";
    case EAutomationTestResult::Skipped: return "Skipped";
    default: return "Fail";
    }
}

int32 FAutomationTestExecutionInfo::GetErrorTotal() const
{
    return static_cast<int32>(std::count_if(Entries.begin(), Entries.end(), [](const FAutomationExecutionEntry& E) {
        return E.Event.Type == EAutomationEventType::Error;
    }));
}

int32 FAutomationTestExecutionInfo::GetWarningTotal() const
{
    return static_cast<int32>(std::count_if(Entries.begin(), Entries.end(), [](const FAutomationExecutionEntry& E) {
        return E.Event.Type == EAutomationEventType::Warning;
    }));
}

bool FAutomationExpectedMessage::Matches(const FString& Line, ELogVerbosity::Type LineVerbosity) const
{
    const ELogVerbosity::Type Severity = static_cast<ELogVerbosity::Type>(LineVerbosity & ELogVerbosity::VerbosityMask);
    if (Verbosity != ELogVerbosity::All && Severity != Verbosity)
    {
        return false;
    }
    return MatchType == EAutomationExpectedMessageFlags::Exact ? Str::EqualsIgnoreCase(Line, Text)
                                                               : Str::Contains(Line, Text, ESearchCase::IgnoreCase);
}
