/*
 * Exercises the kiv_index_search tool through the tool dispatcher against five saved assets. It
 * covers ranked keyword search with plurals, synonyms and typos; the plain "contains" filter and
 * its paging; semantic and hybrid modes with and without a model; refusals that must leave the
 * index unchanged; and the refresh each search runs from asset events. Search parses the JSON
 * answer that the tool returns as text, and Names and First read that answer's "results" array.
 * The first search in a test indexes all five assets, so it reports five changes.
 */
#include "IndexTestFixture.h"

#include "Bridge/KIVToolDispatcher.h"
#include "Core/Files/FileManager.h"
#include "Index/KIVIndexSearch.h"
#include "Objects/AssetRegistry/AssetRegistry.h"

#include <algorithm>
#include <cmath>

using namespace KIVEditor;

class FKivIndexSearch : public FIndexTest
{
protected:
    void SetUp() override
    {
        FIndexTest::SetUp();
        SaveBlueprint("Enemies", "BP_Enemy", "Walks toward the player");
        SaveBlueprint("Props", "BP_Door");
        SaveBlueprint("Props", "BP_DoorKey");
        SaveBlueprint("Props", "BP_Chest");
        // Keys sort as /Game/Data, /Game/Enemies, then /Game/Props with BP_Chest, BP_Door and
        // BP_DoorKey. The paging cases rely on that order.
        SaveCurve("Data", "C_DoorSpeed");
    }

    // The answer object; fails the test on a refusal.
    TSharedPtr<FJsonObject> Search(const FString& Arguments)
    {
        const FKIVToolResult Result = DispatchTool("kiv_index_search", ParseJsonObject(Arguments));
        // The tool returns its answer as JSON text in the "text" field of the first content item.
        const FString Text = Result->GetArrayField("content")[0]->AsObject()->GetStringField("text");
        EXPECT_FALSE(Result->GetBoolField("isError")) << Text;
        const TSharedPtr<FJsonObject> Answer = ParseJsonObject(Text);
        // Returns an empty object when the text does not parse, so callers always receive an
        // object to read from.
        return Answer ? Answer : MakeShared<FJsonObject>();
    }

    static TArray<FString> Names(const TSharedPtr<FJsonObject>& Answer)
    {
        TArray<FString> Out;
        for (const TSharedPtr<FJsonValue>& Item : Answer->GetArrayField("results"))
        {
            Out.push_back(Item->AsObject()->GetStringField("name"));
        }
        return Out;
    }

    static TSharedPtr<FJsonObject> First(const TSharedPtr<FJsonObject>& Answer)
    {
        const FJsonArray& Results = Answer->GetArrayField("results");
        // Returns an empty object when nothing matched, so callers always get an object to read.
        return Results.empty() ? MakeShared<FJsonObject>() : Results.front()->AsObject();
    }
};

TEST_F(FKivIndexSearch, PluralsSynonymsAndTyposFindTheAsset)
{
    const TSharedPtr<FJsonObject> Plural = Search(R"({"query": "enemies"})");
    EXPECT_EQ(Plural->GetStringField("mode"), "ranked");
    // The first search of a test indexes all five assets.
    EXPECT_EQ(Plural->GetNumberField("changed"), 5);
    ASSERT_EQ(Names(Plural).front(), "BP_Enemy");
    // The plural "enemies" matched as "enemy" in the name field. Labels read as field:term.
    EXPECT_EQ(First(Plural)->GetArrayField("matched")[0]->AsString(), "name:enemy");
    EXPECT_EQ(First(Plural)->GetStringField("path"), "/Game/Enemies/BP_Enemy.BP_Enemy");

    const TSharedPtr<FJsonObject> Italian = Search(R"({"query": "nemico"})");
    ASSERT_EQ(Names(Italian), (TArray<FString>{"BP_Enemy"}));
    // No asset event has arrived since the previous search, so the refresh changes no record.
    EXPECT_EQ(Italian->GetNumberField("changed"), 0);
    // A synonym counts 0.8: name weight 5 x 0.8 x the weight of a term no document holds, ln(5 / 1 + 1).
    EXPECT_EQ(First(Italian)->GetArrayField("matched")[0]->AsString(), "name:enemy");
    // Worked example: 5 x 0.8 = 4, and ln 6 is about 1.792, so the score is about 7.167.
    EXPECT_NEAR(First(Italian)->GetNumberField("score"), 5 * 0.8 * std::log(6.0), 0.001);

    // "chset" differs from "chest" by one swap of adjacent letters.
    EXPECT_EQ(Names(Search(R"({"query": "chset"})")).front(), "BP_Chest") << "a swap of neighbours";
}

TEST_F(FKivIndexSearch, MatchAllAndTiesInKeyOrder)
{
    // matchAll keeps only assets that hold every query word. Without it, BP_Door still ranks,
    // below BP_DoorKey.
    EXPECT_EQ(Names(Search(R"({"query": "door key", "matchAll": true})")), (TArray<FString>{"BP_DoorKey"}));
    const TArray<FString> Doors = Names(Search(R"({"query": "door key"})"));
    EXPECT_EQ(Doors.front(), "BP_DoorKey");
    EXPECT_NE(std::find(Doors.begin(), Doors.end(), "BP_Door"), Doors.end());
    // kind narrows the results to curves, which leaves only C_DoorSpeed.
    EXPECT_EQ(Names(Search(R"({"query": "door", "kind": "curve"})")), (TArray<FString>{"C_DoorSpeed"}));
}

TEST_F(FKivIndexSearch, PlainFilterPagesInKeyOrder)
{
    const TSharedPtr<FJsonObject> All = Search(R"({"limit": 2, "offset": 1})");
    EXPECT_EQ(All->GetStringField("mode"), "contains");
    EXPECT_EQ(All->GetNumberField("total"), 5);
    // Offset 1 skips C_DoorSpeed, and limit 2 takes the next two keys. nextOffset is 1 + 2 = 3.
    EXPECT_EQ(Names(All), (TArray<FString>{"BP_Enemy", "BP_Chest"}));
    EXPECT_EQ(All->GetNumberField("nextOffset"), 3);
    EXPECT_EQ(All->GetStringField("indexPath"), ProjectDir + "/.kivlane/index/assets.json");

    // Each case gives the arguments, the number of results and the nextOffset. A limit of 500
    // returns all 5, and nextOffset stops at 5. A limit of 0 still returns one result. Offset 99
    // returns nothing and echoes 99. A negative offset with a non-number limit starts at 0 and
    // returns all five. Ranked results page too: "door" at offset 1 with limit 1 gives nextOffset
    // 2.
    const struct
    {
        const char* Arguments;
        size_t Items;
        int32 NextOffset;
    } Pages[] = {
        {R"({"limit": 500})", 5, 5},
        {R"({"limit": 0})", 1, 1},
        {R"({"offset": 99})", 0, 99},
        {R"({"offset": -4, "limit": "x"})", 5, 5},
        {R"({"query": "door", "limit": 1, "offset": 1})", 1, 2},
    };
    for (const auto& Page : Pages)
    {
        const TSharedPtr<FJsonObject> Answer = Search(Page.Arguments);
        EXPECT_EQ(Answer->GetArrayField("results").size(), Page.Items) << Page.Arguments;
        EXPECT_EQ(Answer->GetNumberField("nextOffset"), Page.NextOffset) << Page.Arguments;
    }
}

TEST_F(FKivIndexSearch, PlainFilterMatchesValuesNotMemberNames)
{
    // The filter compares record values. "modified" matches none of the five, so the names of a
    // record's members are not searched.
    EXPECT_EQ(Search(R"({"query": "modified", "mode": "contains"})")->GetNumberField("total"), 0);
    // The mode is read regardless of case.
    EXPECT_EQ(Search(R"({"query": "toward the", "mode": "CONTAINS"})")->GetNumberField("total"), 1)
        << "the description's text still matches";
    // A query of only spaces counts as blank.
    EXPECT_EQ(Search(R"({"query": "   "})")->GetStringField("mode"), "contains") << "blank queries filter";
}

TEST_F(FKivIndexSearch, MeaningWithoutTheModelFallsBackToKeywords)
{
    // The fixture's model folder is empty, so the requested hybrid mode falls back to keyword
    // ranking.
    const TSharedPtr<FJsonObject> Answer = Search(R"({"query": "enemy", "mode": "Hybrid"})");
    EXPECT_EQ(Answer->GetStringField("mode"), "ranked");
    const TSharedPtr<FJsonObject> Semantic = Answer->GetObjectField("semantic");
    EXPECT_FALSE(Semantic->GetBoolField("available"));
    // The requested mode is echoed back with its original case.
    EXPECT_EQ(Semantic->GetStringField("requestedMode"), "Hybrid");
    // Without a model, no embedding count is reported.
    EXPECT_FALSE(Semantic->HasField("embedded"));
    EXPECT_EQ(Semantic->GetStringField("note"),
              "The semantic model is not available (model files not found in " + ModelDir() +
                  "): results use the keyword ranking. Reinstall Kivlane to restore Content/Semantic.");
    EXPECT_EQ(Names(Answer), (TArray<FString>{"BP_Enemy"}));
}

TEST_F(FKivIndexSearch, MeaningBlendsSimilarityWithKeywords)
{
    // An eight-token one-hot model lets every asset get a vector.
    UseModel(FTinyModel::OneHot({"[UNK]", "enemy", "door", "chest", "key", "toward", "speed", "blueprint"}, 8));
    const TSharedPtr<FJsonObject> Hybrid = Search(R"({"query": "toward", "mode": "hybrid"})");
    EXPECT_EQ(Hybrid->GetStringField("mode"), "hybrid");
    const TSharedPtr<FJsonObject> Semantic = Hybrid->GetObjectField("semantic");
    // The first semantic search embeds all five records, and none come from the cache.
    EXPECT_EQ(Semantic->GetNumberField("embedded"), 5);
    EXPECT_EQ(Semantic->GetNumberField("cached"), 0);
    EXPECT_EQ(Names(Hybrid).front(), "BP_Enemy") << "its description holds the word";
    EXPECT_TRUE(First(Hybrid)->HasField("similarity"));
    // The vectors are stored in semantic.bin.
    EXPECT_TRUE(IFileManager::Get().FileExists(ProjectDir + "/.kivlane/index/semantic.bin"));

    const TSharedPtr<FJsonObject> Again = Search(R"({"query": "toward", "mode": "semantic"})");
    // The second search reuses all five stored vectors instead of embedding them again.
    EXPECT_EQ(Again->GetObjectField("semantic")->GetNumberField("cached"), 5);

    const TSharedPtr<FJsonObject> Unknown = Search(R"({"query": "zzzz", "mode": "semantic"})");
    EXPECT_EQ(Unknown->GetObjectField("semantic")->GetStringField("note"),
              "No word of the query is in the model's vocabulary: keyword ranking only.");
    // "zzzz" matches no keyword either, so the total is 0.
    EXPECT_EQ(Unknown->GetNumberField("total"), 0);
}

TEST_F(FKivIndexSearch, RefusalsChangeNothing)
{
    // A graph folder outside /Game is refused before any indexing, so no index file appears.
    const FKIVToolResult Engine = DispatchTool("kiv_index_search", ParseJsonObject(R"({"indexGraphs": "/Engine"})"));
    EXPECT_TRUE(Engine->GetBoolField("isError"));
    EXPECT_EQ(Engine->GetArrayField("content")[0]->AsObject()->GetStringField("text"), "indexGraphs must be a folder under /Game");
    EXPECT_FALSE(IFileManager::Get().FileExists(AssetIndexPath()));

    const TSharedPtr<FJsonObject> Graphs = Search(R"({"indexGraphs": "/Game/Props", "query": "door"})");
    // Graphs are indexed for the three Blueprints under /Game/Props, and none are left pending.
    EXPECT_EQ(Graphs->GetNumberField("graphsIndexed"), 3);
    EXPECT_EQ(Graphs->GetNumberField("graphsPending"), 0);

    // The index file cannot be replaced (a folder took its name): the refresh's changes stay in memory
    // and the search refuses.
    SaveBlueprint("Props", "BP_Late");
    // Replacing the index file with a folder makes the next write of the index fail.
    std::filesystem::remove(AssetIndexPath());
    std::filesystem::create_directories(AssetIndexPath() + "/blocked");
    const FKIVToolResult Failed = DispatchTool("kiv_index_search", ParseJsonObject(R"({"query": "late"})"));
    EXPECT_TRUE(Failed->GetBoolField("isError"));
    EXPECT_EQ(Failed->GetArrayField("content")[0]->AsObject()->GetStringField("text"), "Could not persist local asset index");
    // Even though the write failed, the in-memory index that Record reads still holds BP_Late.
    EXPECT_NE(Record("/Game/Props/BP_Late.BP_Late"), nullptr);
}

TEST(KivIndexSearchQuery, EmbeddingTextAddsTwoSynonymsPerWord)
{
    // Worked example: "enemies" adds "npc foe", "near" adds nothing, and "doors" adds "gate
    // porta".
    EXPECT_EQ(ExpandQueryForEmbedding("enemies near doors"), "enemies near doors npc foe gate porta");
    // A word without synonyms comes back unchanged.
    EXPECT_EQ(ExpandQueryForEmbedding("xyz"), "xyz");
}

// After the first search, a search revisits only the packages that asset events named since: assets
// saved, added in memory or deleted after the index was built are seen by the next search, and a full
// walk afterwards finds nothing left to change.
TEST_F(FKivIndexSearch, ChangesAfterTheIndexWasBuiltAreSeenByTheNextSearch)
{
    EXPECT_EQ(Search(R"({"query": "door"})")->GetNumberField("changed"), 5);
    // With no asset events since the first search, the second one changes nothing.
    EXPECT_EQ(Search(R"({"query": "door"})")->GetNumberField("changed"), 0);

    UBlueprint* Vault = SaveBlueprint("Props", "BP_Vault");
    const TSharedPtr<FJsonObject> Added = Search(R"({"query": "vault"})");
    // Only the new package is revisited.
    EXPECT_EQ(Added->GetNumberField("changed"), 1);
    EXPECT_EQ(Names(Added), (TArray<FString>{"BP_Vault"}));

    Vault->BlueprintDescription = "Holds the treasure";
    FSavePackageArgs Args;
    ASSERT_TRUE(UPackage::SavePackage(Vault->GetOutermost(), Vault, nullptr, Args));
    // The same millisecond as the first save would leave the record as it was.
    IFileManager::Get().SetTimeStamp(ProjectDir + "/Content/Props/BP_Vault.uasset", FDateTime(2030, 1, 1));
    const TSharedPtr<FJsonObject> Saved = Search(R"({"query": "treasure"})");
    EXPECT_EQ(Saved->GetNumberField("changed"), 1);
    EXPECT_EQ(Names(Saved), (TArray<FString>{"BP_Vault"}));

    auto* Unsaved = NewObject<UCurveFloat>(CreatePackage("/Game/Data/C_Unsaved"), UCurveFloat::StaticClass(),
                                           FName("C_Unsaved"), RF_Public | RF_Standalone);
    Packages.push_back(Unsaved->GetOutermost());
    // Announcing the unsaved asset to the registry is the event that makes the next search index
    // it.
    IAssetRegistry::Get().AssetCreated(Unsaved);
    const TSharedPtr<FJsonObject> InMemory = Search(R"({"query": "unsaved"})");
    EXPECT_EQ(InMemory->GetNumberField("changed"), 1);
    EXPECT_EQ(Names(InMemory), (TArray<FString>{"C_Unsaved"}));

    IFileManager::Get().Delete(ProjectDir + "/Content/Props/BP_Chest.uasset");
    // The synchronous rescan lets the registry drop the deleted file. The following search then
    // removes its record.
    IAssetRegistry::Get().ScanPathsSynchronous({"/Game/Props"}, true);
    const TSharedPtr<FJsonObject> Deleted = Search(R"({"query": "chest"})");
    EXPECT_EQ(Deleted->GetNumberField("changed"), 1);
    EXPECT_EQ(Deleted->GetNumberField("total"), 0);
    EXPECT_EQ(Record("/Game/Props/BP_Chest.BP_Chest"), nullptr);

    // Stopping the index forgets the events: the next search walks every asset and finds it all current.
    StopAssetIndex();
    EXPECT_EQ(Search(R"({"query": "door"})")->GetNumberField("changed"), 0);
    // Six assets remain: the five from SetUp, minus BP_Chest, plus BP_Vault and C_Unsaved.
    EXPECT_EQ(Search(R"({"limit": 100})")->GetNumberField("total"), 6);
}

// Equal strengths keep the first place met: the earlier field, then the earlier word of the field.
TEST_F(FKivIndexSearch, EqualMatchesInADocumentKeepTheFirstPlace)
{
    // The single word in BP_Blueprnt's name is one edit away from "blueprint".
    SaveBlueprint("Odd", "BP_Blueprnt");
    SaveBlueprint("Odd", "BP_Doorway_Door");
    const struct
    {
        const char* Query;
        const char* Name;
        const char* Label;
    } Cases[] = {
        // One edit in the name (0.5 x 5) against the exact type word (1 x 2.5).
        {R"({"query": "blueprint", "limit": 100})", "BP_Blueprnt", "name:blueprnt"},
        {R"({"query": "blueprint", "limit": 100})", "BP_Door", "type:blueprint"},
        // Both name words start with the query.
        {R"({"query": "doo", "limit": 100})", "BP_Doorway_Door", "name:doorway"},
    };
    for (const auto& Case : Cases)
    {
        // Limit 100 returns every match, so the wanted asset is present whatever its rank.
        const TSharedPtr<FJsonObject> Answer = Search(Case.Query);
        const FJsonArray& Results = Answer->GetArrayField("results");
        const auto Item = std::find_if(Results.begin(), Results.end(), [&Case](const TSharedPtr<FJsonValue>& Value)
        {
            return Value->AsObject()->GetStringField("name") == Case.Name;
        });
        ASSERT_NE(Item, Results.end()) << Case.Name;
        // The first label in "matched" shows which of the tied places was kept.
        EXPECT_EQ((*Item)->AsObject()->GetArrayField("matched")[0]->AsString(), Case.Label) << Case.Name;
    }
}
