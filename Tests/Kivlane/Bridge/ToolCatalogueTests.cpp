#include "BridgeTestFixture.h"

#include "Bridge/KIVScrambledText.h"
#include "Bridge/KIVToolCatalogue.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/Str.h"

#include <cstdlib>
#include <map>
#include <regex>
#include <sys/wait.h>

using FKivlaneBridgeToolCatalogue = FBridgeTest;

TEST(KivlaneBridgeScrambledText, RoundTripAndKeystream)
{
    // The keystream is part of the stored format: xorshift32 (13, 17, 5), high half of each state.
    EXPECT_EQ(KIVScrambledText::Scramble("A", 1), TArray<uint16>{0x0045});

    const FString Text = "Inspect a Blueprint \u2014 caf\u00e9 \U0001F600 {\"type\":\"object\"}";
    const uint32 Seed = KIVScrambledText::SeedFor("core/kiv_x/description");
    const TArray<uint16> Words = KIVScrambledText::Scramble(Text, Seed);
    EXPECT_EQ(KIVScrambledText::Unscramble(Words, Seed), Text);
    EXPECT_NE(KIVScrambledText::Unscramble(Words, Seed + 1), Text);
    EXPECT_NE(Words, KIVScrambledText::Scramble(Text, Seed + 1));
    // A zero seed would leave the text readable; it is never derived and still scrambles.
    EXPECT_NE(KIVScrambledText::Scramble("plain", 0), KIVScrambledText::Scramble("plain", 0x7fffffff));
    EXPECT_EQ(KIVScrambledText::Unscramble(KIVScrambledText::Scramble("plain", 0), 0), "plain");
    EXPECT_NE(KIVScrambledText::SeedFor("a"), KIVScrambledText::SeedFor("b"));
}

namespace
{
    struct FGenerated
    {
        int ExitCode = -1;
        FString Source;
        FString Errors;
    };

    FString GeneratorPath()
    {
        const FString BinDir = FPlatformMisc::GetEnvironmentVariable("KIV_BIN_DIR");
        return (BinDir.empty() ? FPlatformMisc::ExecutableDir() : BinDir + "/") + "KivToolTextGen";
    }

    // The words of one generated array's body ("0x1234, 0xabcd, ...").
    TArray<uint16> ParseWords(const std::string& Body)
    {
        TArray<uint16> Words;
        const std::regex WordPattern("0x([0-9a-f]{4})");
        for (std::sregex_iterator W(Body.begin(), Body.end(), WordPattern), End; W != End; ++W)
        {
            Words.push_back(static_cast<uint16>(std::stoul((*W)[1], nullptr, 16)));
        }
        return Words;
    }

    // The texts the generated table holds, by tool name, unscrambled with the table's own seeds.
    std::map<FString, std::pair<FString, FString>> DecodeTable(const FString& Source)
    {
        std::map<FString, TArray<uint16>> Arrays;
        const std::regex ArrayPattern(R"(const uint16 (W\d+)\[\] = \{([^}]*)\};)");
        for (std::sregex_iterator It(Source.begin(), Source.end(), ArrayPattern), End; It != End; ++It)
        {
            Arrays[(*It)[1]] = ParseWords((*It)[2]);
        }
        auto Decode = [&Arrays](const std::string& Seed, const std::string& Array) {
            return KIVScrambledText::Unscramble(Arrays[Array], static_cast<uint32>(std::stoul(Seed, nullptr, 16)));
        };
        std::map<FString, std::pair<FString, FString>> Texts;
        const std::regex RowPattern(
            R"re(\{"([^"]+)", "([^"]+)", \{0x([0-9a-f]{8})u, (W\d+), \d+\}, \{0x([0-9a-f]{8})u, (W\d+), \d+\}\})re");
        for (std::sregex_iterator It(Source.begin(), Source.end(), RowPattern), End; It != End; ++It)
        {
            Texts[(*It)[2]] = {Decode((*It)[3], (*It)[4]), Decode((*It)[5], (*It)[6])};
        }
        return Texts;
    }
}

class FKivlaneBridgeToolTextGen : public FBridgeTest
{
protected:
    FGenerated Run(const TArray<FString>& DataFiles)
    {
        const FString Output = Root + "/table.cpp";
        const FString ErrorFile = Root + "/errors.txt";
        std::filesystem::remove(Output);
        FString Command = "'" + GeneratorPath() + "' '" + Output + "'";
        for (const FString& File : DataFiles)
        {
            Command += " '" + Root + "/" + File + "'";
        }
        const int Status = std::system((Command + " 2> '" + ErrorFile + "'").c_str());
        FGenerated Result;
        Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
        Result.Source = Exists(Output) ? ReadFile(Output) : FString();
        Result.Errors = ReadFile(ErrorFile);
        return Result;
    }
};

TEST_F(FKivlaneBridgeToolTextGen, TableHoldsTheTextsScrambled)
{
    WriteFile(Root + "/core.tools.json", R"({"tools": [
        {"name": "kiv_project_info", "description": "Facts about the open project \u2014 caf\u00e9.",
         "inputSchema": {"type": "object", "properties": {"detail": {"type": "boolean"}}}},
        {"name": "kiv_console", "description": "Runs one console command.",
         "inputSchema": {"type": "object", "required": ["command"]}}]})");
    WriteFile(Root + "/pie.tools.json", R"({"tools": [
        {"name": "kiv_pie_status", "description": "Whether Play In Editor runs.", "inputSchema": {"type": "object"}}]})");

    const FGenerated Generated = Run({"core.tools.json", "pie.tools.json"});
    ASSERT_EQ(Generated.ExitCode, 0) << Generated.Errors;
    EXPECT_EQ(Generated.Source.find("Runs one console command"), FString::npos);

    const auto Texts = DecodeTable(Generated.Source);
    ASSERT_EQ(Texts.size(), 3u) << Generated.Source;
    EXPECT_EQ(Texts.at("kiv_project_info").first, "Facts about the open project \u2014 caf\u00e9.");
    EXPECT_EQ(Texts.at("kiv_project_info").second,
              R"({"type":"object","properties":{"detail":{"type":"boolean"}}})");
    EXPECT_EQ(Texts.at("kiv_console").second, R"({"type":"object","required":["command"]})");
    EXPECT_EQ(Texts.at("kiv_pie_status").first, "Whether Play In Editor runs.");
    EXPECT_NE(Generated.Source.find("{\"pie\", \"kiv_pie_status\""), FString::npos);
}

TEST_F(FKivlaneBridgeToolTextGen, DocumentsAreScrambledUnderTheirName)
{
    WriteFile(Root + "/catalog.data.json", R"({"types": [{"id": "Readable-Marker"}]})");
    const FGenerated Generated = Run({"catalog.data.json"});
    ASSERT_EQ(Generated.ExitCode, 0) << Generated.Errors;
    EXPECT_EQ(Generated.Source.find("Readable-Marker"), FString::npos);
    const std::regex RowPattern(R"re(\{"catalog", \{0x([0-9a-f]{8})u, (W\d+), \d+\}\})re");
    std::smatch Row;
    ASSERT_TRUE(std::regex_search(Generated.Source, Row, RowPattern)) << Generated.Source;
    const std::regex ArrayPattern("const uint16 " + Row[2].str() + R"(\[\] = \{([^}]*)\};)");
    std::smatch Array;
    ASSERT_TRUE(std::regex_search(Generated.Source, Array, ArrayPattern));
    EXPECT_EQ(KIVScrambledText::Unscramble(ParseWords(Array[1]), static_cast<uint32>(std::stoul(Row[1], nullptr, 16))),
              R"({"types":[{"id":"Readable-Marker"}]})");
}

TEST_F(FKivlaneBridgeToolTextGen, BadEntriesFailTheBuild)
{
    struct FCase
    {
        const char* Name;
        const char* File;
        const char* Content;
        const char* Expected;
    };
    const FCase Cases[] = {
        {"schema type", "a.tools.json",
         R"({"tools": [{"name": "kiv_a", "description": "d", "inputSchema": {"type": "string"}}]})",
         "kiv_a: \"inputSchema\" must be an object"},
        {"schema missing", "a.tools.json", R"({"tools": [{"name": "kiv_a", "description": "d"}]})",
         "kiv_a: \"inputSchema\" must be an object"},
        {"description", "a.tools.json", R"({"tools": [{"name": "kiv_a", "inputSchema": {"type": "object"}}]})",
         "kiv_a: \"description\" is missing or empty"},
        {"name", "a.tools.json",
         R"({"tools": [{"name": "kiv\"a", "description": "d", "inputSchema": {"type": "object"}}]})",
         "a tool needs a \"name\""},
        {"duplicate", "a.tools.json",
         R"({"tools": [{"name": "kiv_a", "description": "d", "inputSchema": {"type": "object"}},
                       {"name": "KIV_A", "description": "d", "inputSchema": {"type": "object"}}]})",
         "KIV_A: the name is used twice"},
        {"not a catalogue", "a.tools.json", "[]", "expected an object with a \"tools\" array"},
        {"file name", "a.json", R"({"tools": []})", "expected a file named <family>.tools.json"},
        {"document", "a.data.json", "[1]", "expected a JSON object"},
    };
    for (const FCase& Case : Cases)
    {
        WriteFile(Root + "/" + Case.File, Case.Content);
        const FGenerated Generated = Run({Case.File});
        EXPECT_EQ(Generated.ExitCode, 1) << Case.Name;
        EXPECT_NE(Generated.Errors.find(Case.Expected), FString::npos) << Case.Name << ": " << Generated.Errors;
        EXPECT_NE(Generated.Errors.find(Case.File), FString::npos) << Case.Name << ": " << Generated.Errors;
        EXPECT_EQ(Generated.Source, "") << Case.Name;
    }
}

// The module's own table: every entry decodes to a usable tools/list entry.
TEST(KivlaneBridgeToolCatalogue, ModuleTableBuildsObjectSchemas)
{
    for (const FKIVToolText& Entry : KIVToolCatalogue::All())
    {
        FJsonArray Tools;
        ASSERT_GE(KIVToolCatalogue::AppendFamily(Tools, Entry.Family), 1) << Entry.Name;
        EXPECT_EQ(KIVToolCatalogue::Find(Str::ToUpper(Entry.Name)), &Entry);
        EXPECT_FALSE(Entry.Description.Unscramble().empty()) << Entry.Name;
        const TSharedPtr<FJsonObject> Schema = Json::ParseObject(Entry.InputSchema.Unscramble());
        ASSERT_TRUE(Schema) << Entry.Name;
        EXPECT_EQ(Schema->GetStringField("type"), "object") << Entry.Name;
    }
    EXPECT_EQ(KIVToolCatalogue::Find("kiv_no_such_tool"), nullptr);
}
