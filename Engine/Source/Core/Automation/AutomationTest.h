#pragma once
// The automation test framework: tests registered by static objects at library load, checks that
// record and go on, expected log lines, and latent commands that run after RunTest returns, one
// after another, updated once per frame by the frame driver until each says it is done.
#include "Core/Automation/AutomationLatentCommand.h"
#include "Core/Automation/AutomationResults.h"
#include "Core/Automation/AutomationTestFramework.h"
#include "Core/CoreTypes.h"
#include "Core/Logging/LogMacros.h"

#include <mutex>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>

using FSourceLocation = std::source_location;

class FAutomationTestBase
{
public:
    // Registers the test under InName (the class name); unregisters in the destructor.
    FAutomationTestBase(const FString& InName, bool bInComplexTask);
    virtual ~FAutomationTestBase();
    FAutomationTestBase(const FAutomationTestBase&) = delete;
    FAutomationTestBase& operator=(const FAutomationTestBase&) = delete;

    virtual uint32 GetTestFlags() const = 0;
    // The display name: "Area.Sub.Name".
    virtual FString GetBeautifiedTestName() const = 0;
    virtual FString GetTestSourceFileName() const { return FString(); }
    virtual int32 GetTestSourceFileLine() const { return 0; }
    virtual uint32 GetRequiredDeviceNum() const { return 1; }
    // The test's cases: a simple test has one, named as the test, with empty parameters.
    virtual void GetTests(TArray<FString>& OutBeautifiedNames, TArray<FString>& OutTestCommands) const;
    virtual bool RunTest(const FString& Parameters) = 0;

    const FString& GetTestName() const { return TestName; }
    bool IsComplexTask() const { return bComplexTask; }

    // Records and goes on; errors fail the test. The entry keeps the caller's file and line.
    void AddError(const FString& Text, int32 StackOffset = 0, FSourceLocation Where = FSourceLocation::current());
    void AddWarning(const FString& Text, int32 StackOffset = 0, FSourceLocation Where = FSourceLocation::current());
    void AddInfo(const FString& Text, int32 StackOffset = 0, FSourceLocation Where = FSourceLocation::current());
    void AddEvent(const FAutomationEvent& Event, int32 StackOffset = 0, FSourceLocation Where = FSourceLocation::current());
    bool HasAnyErrors() const;
    // Records Reason as an information line and ends the run as skipped rather than passed: the test
    // could not check what it is for. Errors still fail it.
    void MarkSkipped(const FString& Reason, FSourceLocation Where = FSourceLocation::current());
    bool IsSkipped() const;

    // Announces log lines this test causes. Matching lines are consumed: an expected error does
    // not fail the test. At the end, an expectation met a different number of times than asked is
    // an error. A line matches when its text equals (Exact) or contains (Contains) Text, ignoring
    // ASCII case, and its verbosity is Verbosity (All: any verbosity).
    void AddExpectedMessagePlain(const FString& Text, ELogVerbosity::Type Verbosity = ELogVerbosity::All,
                                 EAutomationExpectedMessageFlags::MatchType MatchType = EAutomationExpectedMessageFlags::Contains,
                                 int32 Occurrences = 1);

    // Checks: each records an error when it fails and returns whether it passed.
    bool TestTrue(const FString& What, bool bValue, FSourceLocation Where = FSourceLocation::current());
    bool TestFalse(const FString& What, bool bValue, FSourceLocation Where = FSourceLocation::current());
    bool TestEqual(const FString& What, bool bActual, bool bExpected, FSourceLocation Where = FSourceLocation::current());
    // Integers of any types, compared by value (-1 never equals an unsigned maximum).
    template <class A, class B>
        requires(std::is_integral_v<A> && std::is_integral_v<B> && !std::is_same_v<A, bool> && !std::is_same_v<B, bool>)
    bool TestEqual(const FString& What, A Actual, B Expected, FSourceLocation Where = FSourceLocation::current())
    {
        return std::cmp_equal(Actual, Expected) ? true
                                                : ReportNotEqual(What, std::to_string(Actual), std::to_string(Expected), Where);
    }
    bool TestEqual(const FString& What, float Actual, float Expected, float Tolerance = 1.e-4f,
                   FSourceLocation Where = FSourceLocation::current());
    bool TestEqual(const FString& What, double Actual, double Expected, double Tolerance = 1.e-4,
                   FSourceLocation Where = FSourceLocation::current());
    // Exact, byte for byte.
    bool TestEqual(const FString& What, const FString& Actual, const FString& Expected,
                   FSourceLocation Where = FSourceLocation::current());
    bool TestEqual(const FString& What, const char* Actual, const char* Expected,
                   FSourceLocation Where = FSourceLocation::current());
    // Any other type with ==, described by its ToString() or LexToString (FText, FName, enums ...).
    template <class T>
        requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<const T&, FString>)
    bool TestEqual(const FString& What, const T& Actual, const T& Expected, FSourceLocation Where = FSourceLocation::current())
    {
        return Actual == Expected ? true : ReportNotEqual(What, Describe(Actual), Describe(Expected), Where);
    }
    template <class T>
    bool TestNotEqual(const FString& What, const T& Actual, const T& Expected, FSourceLocation Where = FSourceLocation::current())
    {
        return !(Actual == Expected) ? true : ReportEqual(What, Describe(Actual), Where);
    }
    bool TestNearlyEqual(const FString& What, double Actual, double Expected, double Tolerance = 1.e-4,
                         FSourceLocation Where = FSourceLocation::current())
    {
        return TestEqual(What, Actual, Expected, Tolerance, Where);
    }
    template <class T>
    bool TestNull(const FString& What, const T& Pointer, FSourceLocation Where = FSourceLocation::current())
    {
        return CheckNull(What, Pointer == nullptr, Where);
    }
    template <class T>
    bool TestNotNull(const FString& What, const T& Pointer, FSourceLocation Where = FSourceLocation::current())
    {
        return CheckNotNull(What, Pointer != nullptr, Where);
    }
    template <class T>
    bool TestValid(const FString& What, const T& Pointer, FSourceLocation Where = FSourceLocation::current())
    {
        return CheckNotNull(What, Pointer != nullptr, Where);
    }
    template <class T>
    bool TestInvalid(const FString& What, const T& Pointer, FSourceLocation Where = FSourceLocation::current())
    {
        return CheckNull(What, Pointer == nullptr, Where);
    }

    // Run bookkeeping (the framework calls these).
    void BeginRun();
    // Settles the expectations and returns the verdict (a RunTest that returned false fails).
    EAutomationTestResult EndRun(bool bRunTestPassed);
    // A log line seen while this test runs (any thread): an expectation consumes it, or an error
    // or warning line becomes an error or warning of the test.
    void HandleLogLine(const FString& Line, ELogVerbosity::Type Verbosity, const FString& Category);
    FAutomationTestExecutionInfo GetExecutionInfo() const;
    TArray<FAutomationExpectedMessage> GetExpectedMessages() const;

protected:
    FString TestName;
    bool bComplexTask = false;

private:
    bool ReportNotEqual(const FString& What, const FString& Actual, const FString& Expected, FSourceLocation Where);
    bool ReportEqual(const FString& What, const FString& Value, FSourceLocation Where);
    bool CheckNull(const FString& What, bool bIsNull, FSourceLocation Where);
    bool CheckNotNull(const FString& What, bool bIsNotNull, FSourceLocation Where);
    static FString DescribeNumber(double Value);

    template <class T>
    static FString Describe(const T& Value)
    {
        if constexpr (std::is_enum_v<T>)
        {
            return std::to_string(static_cast<std::underlying_type_t<T>>(Value));
        }
        else if constexpr (std::is_arithmetic_v<T>)
        {
            return DescribeNumber(static_cast<double>(Value));
        }
        else if constexpr (std::is_convertible_v<const T&, FString>)
        {
            return FString(Value);
        }
        else if constexpr (requires { Value.ToString(); })
        {
            return FString(Value.ToString());
        }
        else if constexpr (requires { LexToString(Value); })
        {
            return FString(LexToString(Value));
        }
        else
        {
            return FString("(value)");
        }
    }

    mutable std::mutex RecordMutex;
    bool bSkipped = false;
    FAutomationTestExecutionInfo ExecutionInfo;
    TArray<FAutomationExpectedMessage> ExpectedMessages;
};

#define IMPLEMENT_SIMPLE_AUTOMATION_TEST_PRIVATE(TClass, PrettyName, TFlags, FileName, LineNumber)   \
    class TClass : public FAutomationTestBase                                                        \
    {                                                                                                \
    public:                                                                                          \
        explicit TClass(const FString& InName) : FAutomationTestBase(InName, false) {}              \
        uint32 GetTestFlags() const override { return static_cast<uint32>(TFlags); }                \
        FString GetBeautifiedTestName() const override { return PrettyName; }                        \
        FString GetTestSourceFileName() const override { return FileName; }                          \
        int32 GetTestSourceFileLine() const override { return LineNumber; }                          \
        bool RunTest(const FString& Parameters) override;                                            \
    };

#define IMPLEMENT_SIMPLE_AUTOMATION_TEST(TClass, PrettyName, TFlags)                                  \
    IMPLEMENT_SIMPLE_AUTOMATION_TEST_PRIVATE(TClass, PrettyName, TFlags, __FILE__, __LINE__)          \
    namespace                                                                                        \
    {                                                                                                \
        TClass TClass##AutomationTestInstance(#TClass);                                              \
    }
