// The service result: errors carry empty values, copies are independent, moves empty the source's
// texts but keep its flag and numbers.
#include "Core/PythonRecords.h"
#include "Core/Result.h"

#include <gtest/gtest.h>

// An error leaves Value default-constructed: false for a bool, an empty array, and a class info
// with an empty name, no methods and bIsAbstract false; GetValue is skipped because reading an
// error's value through it stops the process.
TEST(PythonResult, ErrorsHoldDefaultValuesAndSuccessesHoldTheirs)
{
    const auto BoolError = TResult<bool>::Error("PARAM_EMPTY", "empty");
    EXPECT_TRUE(BoolError.IsError());
    EXPECT_FALSE(BoolError.Value);
    EXPECT_EQ(BoolError.GetErrorCode(), "PARAM_EMPTY");
    EXPECT_EQ(BoolError.GetErrorMessage(), "empty");

    const auto ListError = TResult<TArray<FString>>::Error("X", "y");
    EXPECT_TRUE(ListError.Value.empty());
    const auto ClassError = TResult<KIV::FPythonClassInfo>::Error("X", "y");
    EXPECT_TRUE(ClassError.Value.Name.empty());
    EXPECT_TRUE(ClassError.Value.Methods.empty());
    EXPECT_FALSE(ClassError.Value.bIsAbstract);

    // An empty string is still a success, and a success has an empty error code.
    const auto EmptyText = TResult<FString>::Success(FString());
    EXPECT_TRUE(EmptyText.IsSuccess());
    EXPECT_FALSE(EmptyText.IsError());
    EXPECT_TRUE(EmptyText.GetErrorCode().empty());
    EXPECT_TRUE(TResult<TArray<FString>>::Success({}).IsSuccess());
    EXPECT_TRUE(TResult<void>::Success().IsSuccess());
}

// A copy owns its own strings, so changing it leaves the original alone.
TEST(PythonResult, CopiesAreIndependentAndMovesEmptyTheSource)
{
    KIV::FPythonExecutionResult Record;
    Record.bSuccess = true;
    Record.RunId = 7;
    Record.Output = "x";
    Record.OutputLines = {"x"};
    auto Original = TResult<KIV::FPythonExecutionResult>::Success(Record);
    auto Copy = Original;
    Copy.Value.Output = "changed";
    EXPECT_EQ(Original.GetValue().Output, "x");

    // Moving leaves the source's flag and run id as they were but moves its strings and arrays
    // out, leaving them empty.
    const auto Moved = std::move(Original);
    EXPECT_EQ(Moved.GetValue().Output, "x");
    EXPECT_TRUE(Original.IsSuccess());
    EXPECT_EQ(Original.Value.RunId, 7);
    EXPECT_TRUE(Original.Value.Output.empty());
    EXPECT_TRUE(Original.Value.OutputLines.empty());

    // A moved-from error stays an error while its code and message move to the target, leaving it
    // with both empty.
    auto Failed = TResult<FString>::Error("CODE", "message");
    const auto Taken = std::move(Failed);
    EXPECT_TRUE(Failed.IsError());
    EXPECT_TRUE(Failed.GetErrorCode().empty());
    EXPECT_TRUE(Failed.GetErrorMessage().empty());
    EXPECT_EQ(Taken.GetErrorCode(), "CODE");
}

TEST(PythonResultDeathTest, ReadingTheValueOfAnErrorStops)
{
    const auto Failed = TResult<FString>::Error("CODE", "message");
    // GetValue asserts on bSuccess, so calling it on an error ends the process with that assertion
    // text.
    EXPECT_DEATH(Failed.GetValue(), "Assertion failed: bSuccess");
}
