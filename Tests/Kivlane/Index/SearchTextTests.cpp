/*
 * Tests the text helpers behind the search index: splitting names into lower-case words, stemming
 * English plurals, grading how strongly a query matches a word, one-edit and adjacent-swap checks,
 * synonym groups, asset prefix and type-name tables, and building a field-by-field search document
 * from a JSON asset record. Most tests run a table of cases and stream the failing input into the
 * assertion.
 */
#include "Index/KIVSearchDocument.h"
#include "Index/KIVSearchText.h"

#include "Core/Json/JsonObject.h"
#include "Bridge/KIVPaths.h"

#include <gtest/gtest.h>

using namespace KIVEditor;

TEST(KivSearchText, SplitsNamesIntoLowerCaseWords)
{
    // Words break at underscores, spaces and punctuation, at lower-to-upper and acronym-to-word
    // case changes, and at digits. Accented letters are kept as they are. "a" stays in "a door"
    // but is dropped from "open a door".
    const struct
    {
        const char* Text;
        TArray<FString> Words;
    } Cases[] = {
        {"BP_PlayerCharacter", {"bp", "player", "character"}},
        {"HUDWidget", {"hud", "widget"}},
        {"HTMLParser2D", {"html", "parser", "2"}},
        {"Door2Open", {"door", "2", "open"}},
        {"a door", {"a", "door"}},
        {"open a door", {"open", "door"}},
        {"--__  ", {}},
        {"Città_Vecchia", {"città", "vecchia"}},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(SplitSearchWords(Case.Text), Case.Words) << Case.Text;
    }
}

TEST(KivSearchText, StemsEnglishPlurals)
{
    // "ies" becomes "y" in enemies and series but only loses "s" in pies and ties. Words ending in
    // "us", "is" or "ss" stay unchanged, and the original case is kept ("Doors" becomes "Door").
    const std::pair<const char*, const char*> Cases[] = {
        {"enemies", "enemy"}, {"boxes", "box"},   {"classes", "class"}, {"guns", "gun"},   {"status", "status"},
        {"axis", "axis"},     {"glass", "glass"}, {"pies", "pie"},      {"series", "sery"}, {"bus", "bus"},
        {"ties", "tie"},      {"matches", "match"}, {"Doors", "Door"},
    };
    for (const auto& [Word, Stem] : Cases)
    {
        EXPECT_EQ(StemWord(Word), Stem) << Word;
    }
}

TEST(KivSearchText, MatchStrengthFollowsTheFirstRuleThatApplies)
{
    const struct
    {
        const char* Query;
        const char* Word;
        float Strength;
    } Cases[] = {
        {"door", "door", 1.0f},      {"DOOR", "door", 1.0f},     {"door", "doorway", 0.7f},
        {"doorway", "door", 0.5f},   {"gun", "shotgun", 0.0f},   {"helth", "health", 0.5f},
        {"helht", "health", 0.0f},   {"healht", "health", 0.5f}, {"wayd", "doorwayde", 0.4f},
        {"do", "door", 0.0f},        {"chets", "chest", 0.5f},   {"abcd", "xyz", 0.0f},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_FLOAT_EQ(TermMatchStrength(Case.Query, Case.Word), Case.Strength) << Case.Query << " / " << Case.Word;
    }
}

TEST(KivSearchText, OneEditAndSwapAreExact)
{
    // Equal words count as one edit apart, and so does one added or changed letter. Two edits, or
    // two removed letters ("heal"), do not.
    EXPECT_TRUE(IsOneEditApart("health", "health"));
    EXPECT_TRUE(IsOneEditApart("health", "healths"));
    EXPECT_TRUE(IsOneEditApart("health", "heulth"));
    EXPECT_FALSE(IsOneEditApart("health", "heulthy"));
    EXPECT_FALSE(IsOneEditApart("health", "heal"));
    EXPECT_TRUE(IsAdjacentSwap("healht", "health"));
    EXPECT_FALSE(IsAdjacentSwap("health", "health")) << "equal words are no swap";
    EXPECT_FALSE(IsAdjacentSwap("haelht", "health")) << "two swaps";
}

TEST(KivSearchText, SynonymsJoinEveryGroupOfAWord)
{
    const auto& Synonyms = SearchSynonyms();
    // "proiettile" belongs to two groups, so its list joins both groups in order and leaves out
    // the word itself.
    const TArray<FString>& Bullet = Synonyms.at("proiettile");
    // Group 7 first, then group 18.
    const TArray<FString> Expected = {"ammo", "ammunition", "bullet", "munizione", "munizioni", "projectile", "missile"};
    EXPECT_EQ(Bullet, Expected);
    EXPECT_EQ(Synonyms.at("nemico").front(), "enemy");
    // The map has 6 entries for "ENEMY" even though the key is upper case, so lookup folds case.
    EXPECT_EQ(Synonyms.at("ENEMY").size(), 6u) << "keys ignore case";
    EXPECT_FALSE(Synonyms.contains("checkpoint")) << "a group of one word gives nothing";
}

TEST(KivSearchText, PrefixesReadAsTypeWords)
{
    EXPECT_EQ(AssetPrefixTypeWords().at("wbp"), "widget ui");
    EXPECT_EQ(AssetPrefixTypeWords().at("BT"), "behavior tree ai");
    // Prefix lookup ignores case ("BT" and "wbp"), and the table has exactly 41 prefixes.
    EXPECT_EQ(AssetPrefixTypeWords().size(), 41u);
    EXPECT_EQ(ShortTypeName("/Script/UMGEditor.WidgetBlueprint"), "WidgetBlueprint");
    // Text after the dot is the short type name. A name with no dot comes back whole.
    EXPECT_EQ(ShortTypeName("NoDot"), "NoDot");
}

TEST(KivSearchText, DocumentSortsWordsIntoFields)
{
    const TSharedPtr<FJsonObject> Record = ParseJsonObject(R"({
        "name": "WBP_MainMenus", "class": "/Script/UMGEditor.WidgetBlueprint", "parent": "/Script/UMG.UserWidget",
        "description": "Opens the options", "tags": {"BlueprintCategory": "Menus and Screens"},
        "functions": ["OnStartClicked"], "variables": ["Buttons"], "nodes": ["Play Sound 2D"], "comments": ["Boxes here"]})");
    const FKIVSearchDocument Document = BuildSearchDocument("/Game/UI/Front/WBP_MainMenus.WBP_MainMenus", Record);
    auto Field = [&Document](EKIVSearchField Which) { return Document.Words[size_t(Which)]; };
    // The compact name is the lower-cased asset name with its underscore removed.
    EXPECT_EQ(Document.CompactName, "wbpmainmenus");
    // "menus" ends in "us" and stays as it is.
    EXPECT_EQ(Field(EKIVSearchField::Name), (TArray<FString>{"wbp", "main", "menus"}));
    // Only the folders between the /Game root and the asset are path words.
    EXPECT_EQ(Field(EKIVSearchField::Path), (TArray<FString>{"ui", "front"}));
    // Class, parent, then the words the prefix WBP stands for.
    EXPECT_EQ(Field(EKIVSearchField::Type), (TArray<FString>{"widget", "blueprint", "user", "ui"}));
    // The description's words come first, then the tag values, all stemmed ("opens" becomes
    // "open", "screens" becomes "screen").
    EXPECT_EQ(Field(EKIVSearchField::Description), (TArray<FString>{"open", "the", "option", "menus", "and", "screen"}));
    EXPECT_EQ(Field(EKIVSearchField::Members), (TArray<FString>{"on", "start", "clicked", "button"}));
    // Node names come before comments. "Play Sound 2D" gives "2" and no "d", as "HTMLParser2D"
    // does above.
    EXPECT_EQ(Field(EKIVSearchField::Graph), (TArray<FString>{"play", "sound", "2", "box", "here"}));
}
