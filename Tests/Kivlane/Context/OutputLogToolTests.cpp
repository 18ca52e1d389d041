#include "ContextTestSupport.h"

#include "Context/KIVContextLogTools.h"
#include "Context/KIVOutputLogCapture.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Misc/Guid.h"
#include "Core/Text/Str.h"

class FKivOutputLogTool : public FContextTest
{
protected:
    void SetUp() override
    {
        FContextTest::SetUp();
        KIVEditor::InstallLogCapture();
        Marker = "kivmarker-" + FGuid::NewGuid().ToString();
    }

    void TearDown() override
    {
        KIVEditor::RemoveLogCapture();
        FContextTest::TearDown();
    }

    static TSharedPtr<FJsonObject> Read(const FString& ArgumentsJson)
    {
        return Answer(KIVEditor::HandleContextLogTool("kiv_output_log", KIVEditor::ParseJsonObject(ArgumentsJson)));
    }

    // Arguments with the test's marker as the text filter.
    FString WithMarker(const FString& Members) const
    {
        return "{\"contains\": \"" + Marker + "\"" + (Members.empty() ? "" : ", " + Members) + "}";
    }

    static TArray<FString> LineTexts(const TSharedPtr<FJsonObject>& Read)
    {
        TArray<FString> Texts;
        for (const TSharedPtr<FJsonValue>& Line : Read->GetArrayField("lines"))
        {
            Texts.push_back(Line->AsObject()->GetStringField("text"));
        }
        return Texts;
    }

    FString Marker;
};

TEST_F(FKivOutputLogTool, FindsADisplayLineByItsTextAndSeverity)
{
    UE_LOG(LogTemp, Display, "%s one", Marker.c_str());
    const TSharedPtr<FJsonObject> Found = Read(WithMarker("\"severity\": \"display\""));
    EXPECT_EQ(Found->GetNumberField("total"), 1);
    ASSERT_EQ(Found->GetArrayField("lines").size(), 1u);
    const TSharedPtr<FJsonObject> Line = Found->GetArrayField("lines")[0]->AsObject();
    EXPECT_EQ(Line->GetStringField("category"), "LogTemp");
    EXPECT_EQ(Line->GetStringField("severity"), "display");
    EXPECT_EQ(Line->GetStringField("time").size(), 12u) << "HH:MM:SS.mmm";
    EXPECT_EQ(Found->GetStringField("direction"), "newest");
    EXPECT_EQ(Read(WithMarker("\"severity\": \"warning\""))->GetNumberField("total"), 0);
    const TArray<FString> Keys = [&] {
        TArray<FString> Names;
        for (const FJsonMember& Member : Found->Values)
        {
            Names.push_back(Member.Key);
        }
        return Names;
    }();
    EXPECT_EQ(Keys, (TArray<FString>{"lastId", "buffered", "direction", "total", "nextOffset", "lines", "tip"}));
}

TEST_F(FKivOutputLogTool, SinceIdCategoriesAndExcludeNarrowTheRead)
{
    UE_LOG(LogTemp, Log, "%s before", Marker.c_str());
    const double LastId = Read("{}")->GetNumberField("lastId");
    EXPECT_EQ(Read(WithMarker(Str::Printf("\"sinceId\": %.0f", LastId)))->GetNumberField("total"), 0);
    // LogTemp drops VeryVerbose lines before any device sees them: hand one to the capture directly.
    KIVEditor::GetLogCapture()->Serialize((Marker + " after").c_str(), ELogVerbosity::VeryVerbose, FName("LogTemp"));
    const FString Since = Str::Printf("\"sinceId\": %.0f, \"severity\": \"all\"", LastId);
    EXPECT_EQ(LineTexts(Read(WithMarker(Since + ", \"categories\": [\"logtemp\"]"))),
              TArray<FString>{Marker + " after"});
    EXPECT_EQ(Read(WithMarker(Since + ", \"exclude\": [\"LogTemp\"]"))->GetNumberField("total"), 0);
    EXPECT_EQ(Read(WithMarker(Since + ", \"categories\": \"LogOther\""))->GetNumberField("total"), 1)
        << "a single string is no list and filters nothing";
    EXPECT_EQ(Read(WithMarker(Str::Printf("\"sinceId\": %.0f", LastId)))->GetNumberField("total"), 0)
        << "VeryVerbose is left out without a severity";
}

TEST_F(FKivOutputLogTool, PagesThroughMatchesInBothDirections)
{
    for (int32 Index = 0; Index < 5; ++Index)
    {
        UE_LOG(LogTemp, Warning, "%s %d", Marker.c_str(), Index);
    }
    struct FCase
    {
        const char* Members;
        TArray<FString> Suffixes;
        double NextOffset;
    };
    const FCase Cases[] = {
        {"\"limit\": 2", {"4", "3"}, 2},
        {"\"limit\": 2, \"offset\": 2", {"2", "1"}, 4},
        {"\"limit\": 2, \"direction\": \"OLDEST\"", {"0", "1"}, 2},
        {"\"limit\": 0", {"4"}, 1},
        {"\"limit\": -3.7, \"offset\": -2", {"4"}, 1},
        {"\"limit\": 1.9, \"offset\": 4.8", {"0"}, 5},
        {"\"offset\": 9", {}, 9},
        {"\"limit\": \"two\"", {"4", "3", "2", "1", "0"}, 5},
    };
    for (const FCase& Case : Cases)
    {
        const TSharedPtr<FJsonObject> Page = Read(WithMarker(Case.Members));
        TArray<FString> Expected;
        for (const FString& Suffix : Case.Suffixes)
        {
            Expected.push_back(Marker + " " + Suffix);
        }
        EXPECT_EQ(LineTexts(Page), Expected) << Case.Members;
        EXPECT_EQ(Page->GetNumberField("total"), 5) << Case.Members;
        EXPECT_EQ(Page->GetNumberField("nextOffset"), Case.NextOffset) << Case.Members;
    }
}

TEST_F(FKivOutputLogTool, LimitsLinesToTwoHundredAndTextsToAThousandCharacters)
{
    for (int32 Index = 0; Index < 210; ++Index)
    {
        UE_LOG(LogTemp, Log, "%s", Marker.c_str());
    }
    EXPECT_EQ(Read(WithMarker("\"limit\": 500"))->GetArrayField("lines").size(), 200u);
    UE_LOG(LogTemp, Log, "%s %s", Marker.c_str(), FString(1500, 'y').c_str());
    const FString Long = LineTexts(Read(WithMarker("\"limit\": 1")))[0];
    EXPECT_EQ(Str::Len(Long), 1003);
    EXPECT_TRUE(Str::EndsWith(Long, "y..."));
}

TEST_F(FKivOutputLogTool, CountsLinesPerCategoryMostFirst)
{
    UE_LOG(LogTemp, Error, "%s", Marker.c_str());
    UE_LOG(LogTemp, Log, "%s", Marker.c_str());
    const TSharedPtr<FJsonObject> Counts = Read("{\"operation\": \"Categories\", \"contains\": \"ignored\"}");
    EXPECT_FALSE(Counts->HasField("lines"));
    double Previous = 1e18;
    bool bFoundTemp = false;
    for (const TSharedPtr<FJsonValue>& Value : Counts->GetArrayField("categories"))
    {
        const TSharedPtr<FJsonObject> Entry = Value->AsObject();
        EXPECT_LE(Entry->GetNumberField("lines"), Previous);
        Previous = Entry->GetNumberField("lines");
        if (Entry->GetStringField("category") == "LogTemp")
        {
            bFoundTemp = true;
            EXPECT_GE(Entry->GetNumberField("errorsAndWarnings"), 1);
        }
    }
    EXPECT_TRUE(bFoundTemp);
}

TEST_F(FKivOutputLogTool, AnswersThatTheCaptureIsNotRunningWithoutOne)
{
    KIVEditor::RemoveLogCapture();
    const FKIVToolResult Result = KIVEditor::HandleContextLogTool("KIV_OUTPUT_LOG", MakeShared<FJsonObject>());
    EXPECT_TRUE(IsError(Result));
    EXPECT_EQ(Text(Result), "The Output Log capture is not running (the Editor module did not start it)");
}

TEST_F(FKivOutputLogTool, ASecretLoggedByTheEditorNeverReachesTheAgent)
{
    UE_LOG(LogTemp, Log, "%s KIV_MCP_TOKEN=abcdef0123456789abcdef", Marker.c_str());
    EXPECT_EQ(LineTexts(Read(WithMarker(""))), TArray<FString>{Marker + " KIV_MCP_TOKEN=[redacted]"});
    EXPECT_EQ(Read("{\"contains\": \"abcdef0123456789\"}")->GetNumberField("total"), 0)
        << "the filter cannot probe the secret either";
}
