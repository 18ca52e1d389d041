#pragma once
// What automation tests are flagged with and what a run records: events, expected log lines,
// verdicts.
#include "Core/CoreTypes.h"
#include "Core/Logging/LogVerbosity.h"

namespace EAutomationTestFlags
{
    enum Type : uint32
    {
        None = 0x00000000,
        EditorContext = 0x00000001,
        ClientContext = 0x00000002,
        ServerContext = 0x00000004,
        CommandletContext = 0x00000008,
        ApplicationContextMask = EditorContext | ClientContext | ServerContext | CommandletContext,
        NonNullRHI = 0x00000100,
        RequiresUser = 0x00000200,
        Disabled = 0x00010000,
        CriticalPriority = 0x00100000,
        HighPriority = 0x00200000,
        MediumPriority = 0x00400000,
        LowPriority = 0x00800000,
        SmokeFilter = 0x01000000,
        EngineFilter = 0x02000000,
        ProductFilter = 0x04000000,
        PerfFilter = 0x08000000,
        StressFilter = 0x10000000,
        // Tests that are meant to fail (they check the framework itself); only a filter naming
        // them runs them.
        NegativeFilter = 0x20000000,
        FilterMask = SmokeFilter | EngineFilter | ProductFilter | PerfFilter | StressFilter | NegativeFilter,
    };
}

namespace EAutomationExpectedMessageFlags
{
    enum MatchType
    {
        Exact,
        Contains,
    };
}
namespace EAutomationExpectedErrorFlags = EAutomationExpectedMessageFlags;

enum class EAutomationEventType : uint8
{
    Info,
    Warning,
    Error,
};

struct FAutomationEvent
{
    EAutomationEventType Type = EAutomationEventType::Info;
    FString Message;
    FString Context;
};

struct FAutomationExecutionEntry
{
    FAutomationEvent Event;
    FString Filename;
    int32 LineNumber = 0;
};

enum class EAutomationTestResult : uint8
{
    Success,
    SuccessWithWarnings,
    Fail,
    // The test could not check anything here (something it needs is missing): neither passed nor failed.
    Skipped,
};

const char* LexToString(EAutomationTestResult Result);

// What one test recorded.
struct FAutomationTestExecutionInfo
{
    TArray<FAutomationExecutionEntry> Entries;
    double Duration = 0.0;

    void Clear() { *this = FAutomationTestExecutionInfo(); }
    int32 GetErrorTotal() const;
    int32 GetWarningTotal() const;
};

// A log line a test announces; see FAutomationTestBase::AddExpectedMessage.
struct FAutomationExpectedMessage
{
    FString Text;
    ELogVerbosity::Type Verbosity = ELogVerbosity::All;
    EAutomationExpectedMessageFlags::MatchType MatchType = EAutomationExpectedMessageFlags::Contains;
    // N >= 1: exactly N lines; 0: one or more; -1: any number, none included.
    int32 ExpectedCount = 1;
    int32 ActualCount = 0;

    bool Matches(const FString& Line, ELogVerbosity::Type LineVerbosity) const;
};
