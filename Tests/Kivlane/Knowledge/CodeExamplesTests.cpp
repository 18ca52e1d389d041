/*
 * Tests the kiv_code_examples tool through the tool dispatcher: finding calls of a symbol in
 * project and engine sources, paging with a cursor, class-qualified symbols, path filters, keyword
 * search and its refusals, plus the FindWholeWord and IsDeclarationLine helpers. The fixture
 * writes the self-test fixture tree, adds two engine files in folders a scan must skip, and sets
 * the tool's project and engine roots. TearDown clears those roots. Raw returns the tool result as
 * it is. Call reads the JSON answer from the first content entry and expects no error. Results
 * lists the answer's "results" array.
 */
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVToolDispatcher.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Index/KIVBlock6Tests.h"
#include "Knowledge/KIVCodeExampleFiles.h"
#include "Knowledge/KIVCodeExamples.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace KIVEditor;

namespace
{
    void Write(const FString& Path, const FString& Text)
    {
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
        std::ofstream(Path, std::ios::binary) << Text;
    }
}

// The fixture tree of the code-examples self-test, plus folders a scan must never enter.
class FKivCodeExamples : public testing::Test
{
protected:
    void SetUp() override
    {
        FString Template = (std::filesystem::temp_directory_path() / "kiv-code-XXXXXX").string();
        ASSERT_NE(::mkdtemp(Template.data()), nullptr);
        Root = Template;
        KIVBlock6Tests::WriteCodeExampleFixtures(Root);
        // Both skipped files contain a real SpawnThing call, so entering either folder would add
        // results and raise filesTotal.
        Write(Root + "/Engine/Source/Runtime/Fake/Intermediate/Skipped.cpp", "void X() { SpawnThing(9); }\n");
        Write(Root + "/Engine/Source/Runtime/Fake/.hidden/Skipped.cpp", "void X() { SpawnThing(9); }\n");
        SetCodeExampleRootsForTest({{"Project", Root + "/Project"}, {"Engine", Root + "/Engine"}});
    }

    void TearDown() override
    {
        SetCodeExampleRootsForTest({});
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }

    static FKIVToolResult Raw(const FString& Arguments)
    {
        return DispatchTool("kiv_code_examples", ParseJsonObject(Arguments));
    }

    static FString Text(const FKIVToolResult& Result)
    {
        // The tool's answer is JSON text in the first content entry.
        return Result->GetArrayField("content")[0]->AsObject()->GetStringField("text");
    }

    static TSharedPtr<FJsonObject> Call(const FString& Arguments)
    {
        const FKIVToolResult Result = Raw(Arguments);
        EXPECT_FALSE(Result->GetBoolField("isError")) << Text(Result);
        const TSharedPtr<FJsonObject> Answer = ParseJsonObject(Text(Result));
        // When the text is not a JSON object, an empty object is returned so the field lookups
        // that follow still have an object.
        return Answer ? Answer : MakeShared<FJsonObject>();
    }

    static TArray<TSharedPtr<FJsonObject>> Results(const TSharedPtr<FJsonObject>& Answer)
    {
        TArray<TSharedPtr<FJsonObject>> Out;
        const FJsonArray* Items = nullptr;
        // An answer with no "results" field gives an empty list.
        if (Answer->TryGetArrayField("results", Items))
        {
            for (const TSharedPtr<FJsonValue>& Item : *Items)
            {
                Out.push_back(Item->AsObject());
            }
        }
        return Out;
    }

    FString Root;
};

TEST_F(FKivCodeExamples, ProjectCallsComeFirstWithoutDeclarationsOrComments)
{
    const TSharedPtr<FJsonObject> Answer = Call(R"({"symbol": "SpawnThing", "limit": 10, "maxPerFile": 5})");
    const auto Found = Results(Answer);
    ASSERT_GE(Found.size(), 2u);
    EXPECT_EQ(Found[0]->GetStringField("file"), "Project/Source/Game/Spawner.cpp");
    EXPECT_EQ(Found[0]->GetStringField("origin"), "Project");
    EXPECT_EQ(Found[0]->GetStringField("path"), Root + "/Project/Source/Game/Spawner.cpp");
    EXPECT_EQ(Found[0]->GetNumberField("line"), 4);
    EXPECT_EQ(Found[0]->GetStringField("kind"), "call");
    EXPECT_EQ(Found[1]->GetNumberField("line"), 6);
    EXPECT_EQ(Found[0]->GetStringField("snippet"),
              "  2: void AGameSpawner::SpawnThing(int32 Count)\n  3: {\n> 4:   Helper->SpawnThing(3);\n  5: }\n"
              "  6: void Use() { UThingLibrary::SpawnThing(1); }");
    for (const auto& Result : Found)
    {
        EXPECT_FALSE(Str::EndsWith(Result->GetStringField("file"), ".h")) << "the header declaration is skipped";
    }
    EXPECT_TRUE(Answer->HasField("nextCursor"));
    EXPECT_EQ(Answer->GetStringField("next"), "More results: call again with cursor=nextCursor.");
    EXPECT_FALSE(Answer->GetBoolField("timedOut"));
    // 34 files are counted, without the two skipped-folder files.
    EXPECT_EQ(Answer->GetNumberField("filesTotal"), 34) << "skipped folders are never entered";
}

TEST_F(FKivCodeExamples, PagesFollowTheCursorWithoutRepeats)
{
    std::set<FString> Seen;
    int32 Pages = 0;
    int32 Results33 = 0;
    // At most 19 pages are read, so a cursor that never ends cannot hang the test.
    FString Cursor = "0";
    for (; Pages < 19; ++Pages)
    {
        const TSharedPtr<FJsonObject> Answer =
            Call(R"({"symbol": "SpawnThing", "limit": 10, "maxPerFile": 5, "cursor": )" + Cursor + "}");
        for (const auto& Result : Results(Answer))
        {
            // Keying on file and line makes any result repeated across pages collapse in the set.
            Seen.insert(Result->GetStringField("file") + ":" + std::to_string(int32(Result->GetNumberField("line"))));
            ++Results33;
        }
        if (!Answer->HasField("nextCursor"))
        {
            EXPECT_EQ(Answer->GetStringField("next"), "Every file of this scope was searched.");
            // The break skips the loop's ++Pages, so the final page is counted here.
            ++Pages;
            break;
        }
        Cursor = std::to_string(int32(Answer->GetNumberField("nextCursor")));
    }
    EXPECT_EQ(Seen.size(), 33u);
    EXPECT_EQ(Results33, 33);
    // With at most 10 results per page, 33 results need at least four pages, and here they take
    // exactly four.
    EXPECT_EQ(Pages, 4);
}

TEST_F(FKivCodeExamples, ClassPartPathDeclarationsAndKeywords)
{
    // A class-qualified symbol written with "()" is accepted, and Other.cpp gives no result for
    // it.
    for (const auto& Result : Results(Call(R"json({"symbol": "UThingLibrary::SpawnThing()", "limit": 30, "maxPerFile": 5})json")))
    {
        EXPECT_FALSE(Str::EndsWith(Result->GetStringField("file"), "Other.cpp"));
    }
    // Declarations are reported only when asked for. The header path narrows the search to one
    // declaration.
    const auto Declarations = Results(Call(R"({"symbol": "SpawnThing", "path": "Spawner.h", "includeDeclarations": true})"));
    ASSERT_EQ(Declarations.size(), 1u);
    EXPECT_EQ(Declarations[0]->GetStringField("kind"), "declaration");

    const auto Together = Results(Call(R"({"keywords": ["TimerManager", "SetTimer"]})"));
    ASSERT_EQ(Together.size(), 1u);
    EXPECT_TRUE(Str::EndsWith(Together[0]->GetStringField("file"), "Timer.cpp"));
    EXPECT_EQ(Together[0]->GetStringField("kind"), "keywords");
    EXPECT_TRUE(Results(Call(R"({"keywords": "SetTimer Helper", "window": 0})")).empty());
    // Keywords come back lower-cased, with the one-letter words dropped.
    EXPECT_EQ(Call(R"({"keywords": "a SetTimer x Helper"})")->GetStringField("keywords"), "settimer helper");

    // The second spelling is "Runtime\\Fake" in JSON, which parses to a single backslash. Both
    // forms keep the results to the engine.
    for (const char* Path : {"Runtime/Fake", "Runtime\\\\Fake"})
    {
        const auto Engine = Results(Call(FString(R"({"symbol": "SpawnThing", "limit": 30, "path": ")") + Path + "\"}"));
        EXPECT_FALSE(Engine.empty()) << Path;
        for (const auto& Result : Engine)
        {
            EXPECT_NE(Result->GetStringField("origin"), "Project") << Path;
        }
    }
    EXPECT_EQ(Call(R"({"symbol": "SpawnThings"})")->GetStringField("next"),
              "No use found in this scope: check the spelling (case-sensitive), try keywords, or widen scope/path.");
}

TEST_F(FKivCodeExamples, RefusalsSearchNothing)
{
    // Keywords made only of one-letter words count as none. A space in the symbol, an empty member
    // after "::" and an unknown scope are each refused.
    const std::pair<const char*, const char*> Cases[] = {
        {"{}", "Pass symbol (an identifier such as SetTimer or UGameplayStatics::SpawnSoundAtLocation) or keywords (words to find together)"},
        {R"({"keywords": ["a", "b"]})", "Pass symbol (an identifier such as SetTimer or UGameplayStatics::SpawnSoundAtLocation) or keywords (words to find together)"},
        {R"({"symbol": "Spawn Thing"})", "symbol must be an identifier (letters, digits, _), optionally Class::Member"},
        {R"({"symbol": "UThingLibrary::"})", "symbol must be an identifier (letters, digits, _), optionally Class::Member"},
        {R"({"symbol": "SpawnThing", "scope": "cloud"})", "scope must be all, project, engine or plugins"},
    };
    for (const auto& [Arguments, Refusal] : Cases)
    {
        const FKIVToolResult Result = Raw(Arguments);
        EXPECT_TRUE(Result->GetBoolField("isError")) << Arguments;
        EXPECT_EQ(Text(Result), Refusal) << Arguments;
    }
    // Any other tool name sent to the code tool gets a fixed refusal.
    EXPECT_EQ(Text(ExecuteCodeExamplesTool("kiv_other", ParseJsonObject("{}"))), "Unknown code tool");
}

TEST(KivCodeExampleWords, WholeWordsAndDeclarations)
{
    // MySpawnThing and SpawnThings are not whole words. The real hit begins at index 31 (15 + 1 +
    // 14 + 1).
    EXPECT_EQ(FindWholeWord("MySpawnThing(); SpawnThings(); SpawnThing();", "SpawnThing", 0), 31);
    // Matching is case-sensitive, and no match gives -1.
    EXPECT_EQ(FindWholeWord("spawnthing()", "SpawnThing", 0), -1);
    const struct
    {
        const char* Line;
        bool bHeader;
        bool bDeclaration;
    } Cases[] = {
        {"void AGameSpawner::SpawnThing(int32 Count)", false, true},
        {"UThingLibrary::SpawnThing(1);", false, false},
        {"SpawnThing(3);", false, false},
        {"SpawnThing(3);", true, true},
        {"void SpawnThing(int32 Count);", true, true},
        {"return SpawnThing(2);", false, false},
        {"x = SpawnThing(2);", false, false},
        {"class FSpawnThing SpawnThing(", false, true},
        {"auto* P = Helper->SpawnThing", false, false},
        {"static void SpawnThing", true, false},
    };
    for (const auto& Case : Cases)
    {
        const FString Line = Case.Line;
        EXPECT_EQ(IsDeclarationLine(Line, FindWholeWord(Line, "SpawnThing", 0), "SpawnThing", Case.bHeader), Case.bDeclaration)
            << Case.Line;
    }
}
