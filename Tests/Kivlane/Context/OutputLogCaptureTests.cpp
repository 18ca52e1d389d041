#include "KIVLogRedaction.h"
#include "Context/KIVOutputLogCapture.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Logging/OutputDeviceRedirector.h"
#include "Core/Text/Str.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    const FName TestCategory("LogKivCapture");

    void Line(FKIVOutputLogCapture& Capture, const FString& Text, ELogVerbosity::Type Verbosity = ELogVerbosity::Log)
    {
        Capture.Serialize(Text.c_str(), Verbosity, TestCategory);
    }
}

TEST(KivOutputLogCapture, IdsStartAtOneAndTheBufferDropsBackTo20000)
{
    FKIVOutputLogCapture Capture;
    Line(Capture, "first");
    EXPECT_EQ(Capture.Snapshot().Lines.front().Id, 1u);
    for (int32 Index = 1; Index < 21000; ++Index)
    {
        Line(Capture, "x");
    }
    EXPECT_EQ(Capture.Snapshot().Lines.size(), 21000u);
    Line(Capture, "the 21001st");
    const FKIVLogSnapshot Snapshot = Capture.Snapshot();
    EXPECT_EQ(Snapshot.Lines.size(), 20000u);
    EXPECT_EQ(Snapshot.Lines.front().Id, 1002u);
    EXPECT_EQ(Snapshot.LastId, 21001u);
    EXPECT_EQ(Snapshot.Lines.back().Id, Snapshot.LastId);
    EXPECT_EQ(Snapshot.Lines.back().Text, "the 21001st");
}

TEST(KivOutputLogCapture, KeepsTheLowLevelBitsAndCutsLongTextsAndIgnoresNull)
{
    FKIVOutputLogCapture Capture;
    Capture.Serialize(nullptr, ELogVerbosity::Error, TestCategory);
    Line(Capture, FString(5000, 'a'), static_cast<ELogVerbosity::Type>(ELogVerbosity::Warning | ELogVerbosity::BreakOnLog));
    const FKIVLogSnapshot Snapshot = Capture.Snapshot();
    ASSERT_EQ(Snapshot.Lines.size(), 1u);
    EXPECT_EQ(Snapshot.Lines[0].Id, 1u) << "a null text takes no id";
    EXPECT_EQ(Snapshot.Lines[0].Verbosity, ELogVerbosity::Warning);
    EXPECT_EQ(Snapshot.Lines[0].Text.size(), 4000u);
    EXPECT_EQ(Snapshot.Lines[0].Category, TestCategory);
}

TEST(KivOutputLogCapture, LinesFromEightThreadsAllArriveWithUniqueIncreasingIds)
{
    FKIVOutputLogCapture Capture;
    constexpr int32 Threads = 8;
    constexpr int32 PerThread = 20000;
    std::vector<std::thread> Workers;
    for (int32 Thread = 0; Thread < Threads; ++Thread)
    {
        Workers.emplace_back([&Capture, Thread] {
            for (int32 Index = 0; Index < PerThread; ++Index)
            {
                Line(Capture, Str::Printf("t%d-%d", Thread, Index));
            }
        });
    }
    for (std::thread& Worker : Workers)
    {
        Worker.join();
    }
    const FKIVLogSnapshot Snapshot = Capture.Snapshot();
    EXPECT_EQ(Snapshot.LastId, static_cast<uint64>(Threads * PerThread));
    ASSERT_EQ(Snapshot.Lines.size(), 20000u + (Threads * PerThread - 20000) % 1001);
    for (size_t Index = 1; Index < Snapshot.Lines.size(); ++Index)
    {
        ASSERT_EQ(Snapshot.Lines[Index].Id, Snapshot.Lines[Index - 1].Id + 1);
    }
    EXPECT_EQ(Snapshot.Lines.back().Id, Snapshot.LastId);
}

TEST(KivOutputLogCapture, InstallAddsOneDeviceToTheRedirectorAndRemoveTakesItOut)
{
    KIVEditor::InstallLogCapture();
    FKIVOutputLogCapture* Capture = KIVEditor::GetLogCapture();
    ASSERT_NE(Capture, nullptr);
    KIVEditor::InstallLogCapture();
    EXPECT_EQ(KIVEditor::GetLogCapture(), Capture);
    EXPECT_TRUE(GLog->IsRedirectingTo(Capture));
    UE_LOG(LogTemp, Display, "kiv capture marker %d", 7);
    const FKIVLogSnapshot Snapshot = Capture->Snapshot();
    ASSERT_FALSE(Snapshot.Lines.empty());
    EXPECT_EQ(Snapshot.Lines.back().Text, "kiv capture marker 7");
    EXPECT_EQ(Snapshot.Lines.back().Category.ToString(), "LogTemp");
    EXPECT_EQ(Snapshot.Lines.back().Verbosity, ELogVerbosity::Display);
    KIVEditor::RemoveLogCapture();
    EXPECT_EQ(KIVEditor::GetLogCapture(), nullptr);
    EXPECT_FALSE(GLog->IsRedirectingTo(Capture));
    KIVEditor::RemoveLogCapture();
}

TEST(KivOutputLogCapture, TokenLikeTextIsMaskedBeforeItIsKept)
{
    struct FCase
    {
        const char* In;
        const char* Out;
    };
    const FCase Cases[] = {
        {"Authorization: Bearer 3f9a8c7d6e5b4a39281706f5e4d3c2b1", "Authorization: Bearer [redacted]"},
        {"bearer abc.def-ghi_jkl", "bearer [redacted]"},
        {"KIV_MCP_TOKEN=0123456789abcdef0123456789abcdef rest", "KIV_MCP_TOKEN=[redacted] rest"},
        {"{\"token\": \"s3cr3t-value-xyz\"}", "{\"token\": \"[redacted]\"}"},
        {"apiKey: 'AbCdEf123456'", "apiKey: '[redacted]'"},
        {"using key sk-ant-api03-abcdefghijklmnop now", "using key [redacted] now"},
        {"pushed with ghp_0123456789abcdefghij", "pushed with [redacted]"},
        {"input_tokens=1234 output_tokens: 99", "input_tokens=1234 output_tokens: 99"},
        {"Guid 0123456789ABCDEF0123456789ABCDEF compiled", "Guid 0123456789ABCDEF0123456789ABCDEF compiled"},
        {"password = hunter2hunter2", "password = [redacted]"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(KIVEditor::RedactSecrets(Case.In), Case.Out) << Case.In;
    }
    FKIVOutputLogCapture Capture;
    Line(Capture, "Authorization: Bearer abcdefghijklmnop1234");
    EXPECT_EQ(Capture.Snapshot().Lines[0].Text, "Authorization: Bearer [redacted]");
}
