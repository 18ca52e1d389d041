/*
 * Tests the search document cache, which stores word documents under asset keys and answers which
 * stored words match a query, how many documents hold a word, and where each word sits. DocumentOf
 * builds a document from field and word lists. Described turns a query's matches back into
 * "word=strength" text by following each matched word to its first place and reading that word out
 * of its document. The first test checks the cache's word lookup against TermMatchStrength applied
 * to every word one by one. The second follows counts and places through adds, erases, replacing
 * adds and Clear, with keys compared without regard to case.
 */
#include "Index/KIVSearchDocumentCache.h"
#include "Index/KIVSearchText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace KIVEditor;

namespace
{
    // Fields not listed stay empty. A field named twice keeps only the later word list.
    FKIVSearchDocument DocumentOf(std::initializer_list<std::pair<EKIVSearchField, TArray<FString>>> Fields)
    {
        FKIVSearchDocument Document;
        for (const auto& [Field, Words] : Fields)
        {
            // The field's enum value is the index into Words, so this test fills the same slots
            // that Document(...).Words[Place.Field] reads back.
            Document.Words[static_cast<size_t>(Field)] = Words;
        }
        return Document;
    }

    // The words a query matches, with their strengths, as "word=strength", sorted.
    TArray<FString> Described(const FKIVSearchDocumentCache& Cache, const FString& Query)
    {
        TArray<FString> Out;
        for (const FKIVWordMatch& Match : Cache.MatchingWords(Query))
        {
            // Only the first place is read, so a word's text is recovered from whichever document
            // holds it first.
            const FKIVWordPlace& Place = Cache.PlacesOf(Match.Word).front();
            // Both this side and the expected side format strengths with std::to_string, so equal
            // floats produce equal strings.
            Out.push_back(Cache.Document(Place.Slot).Words[Place.Field][Place.Position] + "=" + std::to_string(Match.Strength));
        }
        std::sort(Out.begin(), Out.end());
        return Out;
    }
}

// The lookup of matching words must find exactly the words the match strength accepts: every word
// compared one by one is the reference.
TEST(KivSearchDocumentCache, MatchingWordsAreTheWordsWithSomeStrength)
{
    // The list mixes exact words, prefixes, typos, swapped letters, digits, an Italian word and
    // accented spellings. All 24 words are distinct, so a word reported twice by the cache would
    // show up as an extra entry.
    const TArray<FString> Words = {"door",   "doorway", "dor",   "odor",    "indoor", "health", "helth", "healht",
                                   "heal",   "healthy", "gun",   "shotgun", "2",      "12",     "enemy", "enmy",
                                   "eneym",  "nemico",  "porta", "città",   "citta",  "cità",   "vault", "vaults"};
    FKIVSearchDocumentCache Cache;
    // The first 8 words go into Name and the other 16 into Members, so matches have to be found in
    // both fields.
    Cache.Add("/Game/A.A", DocumentOf({{EKIVSearchField::Name, {Words.begin(), Words.begin() + 8}},
                                       {EKIVSearchField::Members, {Words.begin() + 8, Words.end()}}}));
    // The queries cover exact hits, prefixes, short prefixes, typos, a swap, digits, accents, a
    // longer word and "z", which matches nothing.
    for (const char* Query : {"door", "doorway", "doo", "do", "helth", "healht", "health", "healthier", "gun", "shotgun",
                              "2", "1", "enemy", "emeny", "nemic", "portal", "città", "citta", "vaul", "z"})
    {
        TArray<FString> Expected;
        for (const FString& Word : Words)
        {
            const float Strength = TermMatchStrength(Query, Word);
            if (Strength > 0.0f)
            {
                Expected.push_back(Word + "=" + std::to_string(Strength));
            }
        }
        std::sort(Expected.begin(), Expected.end());
        EXPECT_EQ(Described(Cache, Query), Expected) << Query;
    }
}

TEST(KivSearchDocumentCache, WordCountsAndPlacesFollowAddsAndErases)
{
    FKIVSearchDocumentCache Cache;
    Cache.Add("/Game/A.A", DocumentOf({{EKIVSearchField::Name, {"door"}}, {EKIVSearchField::Members, {"key", "door"}}}));
    Cache.Add("/Game/B.B", DocumentOf({{EKIVSearchField::Path, {"door"}}}));
    // "door" appears in A twice (Name and Members) and in B once, which gives 2 documents, not 3
    // occurrences.
    EXPECT_EQ(Cache.DocumentsHolding("door"), 2) << "a document counts once however often it holds the word";
    // An upper-case word finds the same count, so word lookup ignores case.
    EXPECT_EQ(Cache.DocumentsHolding("DOOR"), 2);
    EXPECT_EQ(Cache.DocumentsHolding("key"), 1);
    EXPECT_EQ(Cache.DocumentsHolding("gate"), 0);

    // B's slot is read before A is erased, so the test can show that erasing A leaves B where it
    // was.
    const int32 SlotOfB = Cache.SlotOf("/game/b.b");
    Cache.Erase("/GAME/A.A");
    EXPECT_EQ(Cache.Find("/Game/A.A"), nullptr);
    EXPECT_EQ(Cache.Num(), 1);
    EXPECT_EQ(Cache.DocumentsHolding("door"), 1);
    EXPECT_EQ(Cache.DocumentsHolding("key"), 0);
    const TArray<FKIVWordMatch> Doors = Cache.MatchingWords("door");
    ASSERT_EQ(Doors.size(), 1u);
    ASSERT_EQ(Cache.PlacesOf(Doors[0].Word).size(), 1u);
    // The only place still holding "door" is in B's slot.
    EXPECT_EQ(Cache.PlacesOf(Doors[0].Word)[0].Slot, SlotOfB);

    // The freed slot is taken again; the word counts start from the new document.
    Cache.Add("/Game/C.C", DocumentOf({{EKIVSearchField::Graph, {"door", "key"}}}));
    EXPECT_NE(Cache.Find("/Game/C.C"), nullptr);
    // "door" is now in B and C, and "key" only in C, because A's count for "key" was dropped on
    // erase.
    EXPECT_EQ(Cache.DocumentsHolding("door"), 2);
    EXPECT_EQ(Cache.DocumentsHolding("key"), 1);
    // Adding a key again replaces its document.
    Cache.Add("/Game/C.C", DocumentOf({{EKIVSearchField::Graph, {"gate"}}}));
    // Replacing C's document removes its "door" and "key" from the counts before "gate" is
    // counted. Num stays 2.
    EXPECT_EQ(Cache.DocumentsHolding("door"), 1);
    EXPECT_EQ(Cache.DocumentsHolding("gate"), 1);
    EXPECT_EQ(Cache.Num(), 2);

    const uint64 Before = Cache.Revision();
    Cache.Clear();
    // Clear moves the revision on, so anything that compared revisions sees the cache as changed.
    EXPECT_NE(Cache.Revision(), Before);
    EXPECT_EQ(Cache.Num(), 0);
    EXPECT_EQ(Cache.DocumentsHolding("door"), 0);
    EXPECT_TRUE(Cache.MatchingWords("door").empty());
}
