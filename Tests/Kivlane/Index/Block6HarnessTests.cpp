/*
 * Checks the helpers that the index tests rely on. It covers how CallTool handles malformed
 * arguments, how ResultText, ResultJson and IsErrorResult read odd or null results, ShortId's
 * format and freshness, and the Blueprint helpers that save, register and clean a package. Tests
 * built on FIndexTest get a throw-away project; the plain tests need none.
 */
#include "IndexTestFixture.h"

#include "Index/KIVBlock6Tests.h"
#include "Objects/AssetRegistry/AssetRegistry.h"

#include <set>

using namespace KIVBlock6Tests;

class FKivBlock6Harness : public FIndexTest
{
};

TEST_F(FKivBlock6Harness, ArgumentsThatAreNotJsonReachTheToolEmpty)
{
    // Malformed argument text reaches the tool as an empty object. With no query, the search runs
    // as the plain "contains" filter instead of failing.
    const TSharedPtr<FJsonObject> Result = CallTool("kiv_index_search", "not json {");
    EXPECT_FALSE(IsErrorResult(Result));
    EXPECT_EQ(ResultJson(Result)->GetStringField("mode"), "contains");
    // A well-formed refusal still reads as an error, so the check above does not pass merely
    // because IsErrorResult always answers false.
    EXPECT_TRUE(IsErrorResult(CallTool("kiv_index_search", R"({"indexGraphs": "/Engine"})")));
}

TEST(KivBlock6HarnessResults, TextAndJsonOfOddResults)
{
    const struct
    {
        const char* Result;
        const char* Text;
    } Cases[] = {
        {R"({"content": [{"type": "text", "text": "{\"a\": 1}"}], "isError": false})", R"({"a": 1})"},
        {R"({"content": [{"type": "image"}]})", ""},
        {R"({"content": []})", ""},
        {R"({"isError": true})", ""},
        {R"({"content": [{"text": "plain words"}]})", "plain words"},
    };
    for (const auto& Case : Cases)
    {
        const TSharedPtr<FJsonObject> Result = KIVEditor::ParseJsonObject(Case.Result);
        EXPECT_EQ(ResultText(Result), Case.Text) << Case.Result;
        // Only the case whose text is JSON parses to one field. Every other text yields an empty
        // object rather than null.
        EXPECT_EQ(ResultJson(Result)->Values.size(), FString(Case.Text) == R"({"a": 1})" ? 1u : 0u) << Case.Result;
    }
    EXPECT_EQ(ResultText(nullptr), "");
    EXPECT_NE(ResultJson(nullptr), nullptr);
    EXPECT_FALSE(IsErrorResult(nullptr));
    // Only a JSON boolean marks an error; the string "true" does not.
    EXPECT_FALSE(IsErrorResult(KIVEditor::ParseJsonObject(R"({"isError": "true"})")));
}

TEST(KivBlock6HarnessIds, ShortIdsAreFreshUpperCaseHex)
{
    std::set<FString> Seen;
    for (int32 I = 0; I < 20; ++I)
    {
        const FString Id = ShortId();
        EXPECT_EQ(Id.size(), 8u);
        EXPECT_EQ(Id.find_first_not_of("0123456789ABCDEF"), FString::npos) << Id;
        Seen.insert(Id);
    }
    // All twenty draws must be distinct.
    EXPECT_EQ(Seen.size(), 20u);
}

TEST_F(FKivBlock6Harness, FixturesAreSavedAndScanned)
{
    UBlueprint* Blueprint = CreateTestBlueprint("/Game/KivlaneTests/Harness", "BP_H_" + ShortId(), AActor::StaticClass());
    ASSERT_NE(Blueprint, nullptr);
    // Recorded so that the fixture's TearDown unloads the package.
    Packages.push_back(Blueprint->GetOutermost());
    SaveAndScanAssets({Blueprint});
    EXPECT_TRUE(IAssetRegistry::Get().GetAssetByObjectPath(FSoftObjectPath(Blueprint->GetPathName()), true).IsValid());
    Blueprint->GetOutermost()->SetDirtyFlag(true);
    MarkPackageClean(Blueprint);
    EXPECT_FALSE(Blueprint->GetOutermost()->IsDirty());
    // A null Blueprint is accepted without effect.
    MarkPackageClean(nullptr);
}
