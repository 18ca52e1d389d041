// "@" mentions: the query under the caret, the catalogue order and matching, the menu's pages and
// keys, the accepted token and the context block a request gets.
#include "PanelTestFixture.h"

#include "Core/Misc/GlobalFlags.h"
#include "Core/Misc/Guid.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Engine/EditorStartup.h"
#include "Editor/World/Actor.h"
#include "Editor/World/World.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Panel/KIVMentionMatching.h"
#include "UI/Input/Events.h"
#include "UI/Input/Keys.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SMenuAnchor.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"

#include <algorithm>

namespace
{
    // Makes an asset target whose path is "/Game/Maps/Label.Label". The false last field keeps it
    // out of the "actor in the open level" wording that true-flagged targets get in the context
    // block.
    FKIVMentionTarget Asset(const FString& Label, const FString& ClassName = "World")
    {
        return {Label, "/Game/Maps/" + Label + "." + Label, ClassName, false};
    }

    TArray<FString> Labels(const TArray<FKIVMentionTarget>& Targets)
    {
        TArray<FString> Out;
        for (const FKIVMentionTarget& Target : Targets)
        {
            Out.push_back(Target.Label);
        }
        return Out;
    }

    bool Holds(const TArray<FString>& Texts, const FString& Text)
    {
        return std::find(Texts.begin(), Texts.end(), Text) != Texts.end();
    }

    // Makes a key-down event for Pressed. Shift is the only modifier a test can set.
    FKeyEvent Key(const FKey& Pressed, bool bShift = false)
    {
        FModifierKeysState Modifiers;
        Modifiers.bShift = bShift;
        return FKeyEvent(Pressed, Modifiers, 0, false, 0, 0);
    }
}

// Rules the rows pin: the query runs from an "@" at the line start, or after white space (a tab,
// U+2003), up to the caret. A caret past the end is clamped (99 becomes 6). White space between
// the "@" and the caret, or an "@" after another character, gives no query. Columns count
// characters, so in "café @Über" the "@" sits at 5. Text after the caret is ignored ("@abc" at
// column 2 gives "a").
TEST(KivMentionText, QueryIsTheAtWordBeforeTheCaret)
{
    struct FCase
    {
        const char* Line;
        int32 Column;
        bool bFound;
        int32 At;
        int32 Caret;
        const char* Query;
    };
    const FCase Cases[] = {
        {"Expand the @Lvl", 15, true, 11, 15, "Lvl"},
        {"@", 1, true, 0, 1, ""},
        {"@abc", 2, true, 0, 2, "a"},
        {"x @abc", 99, true, 2, 6, "abc"},  // the caret is limited to the line
        {"\t@x", 3, true, 1, 3, "x"},
        {"mail me at a@b.c", 16, false, 0, 0, ""},  // glued to a preceding character
        {"see @abc now", 12, false, 0, 0, ""},       // white space comes first
        {"@abc", 0, false, 0, 0, ""},                // nothing before the caret
        {"caf\u00e9 @\u00dcber", 10, true, 5, 10, "\u00dcber"},  // columns count characters
        {"a\u2003@x", 4, true, 2, 4, "x"},           // white space beyond ASCII
    };
    for (const FCase& Case : Cases)
    {
        FKIVMentionQuery Query;
        ASSERT_EQ(KIVEditor::FindMentionQuery(Case.Line, Case.Column, Query), Case.bFound) << Case.Line;
        if (Case.bFound)
        {
            EXPECT_EQ(Query.AtColumn, Case.At) << Case.Line;
            EXPECT_EQ(Query.CaretColumn, Case.Caret) << Case.Line;
            EXPECT_EQ(Query.Text, Case.Query) << Case.Line;
        }
    }
}

// Sorts shorter labels first. Labels of equal length sort alphabetically ignoring case, so
// "ABCDEA" comes before "abcdef" (a < f at the last letter).
TEST(KivMentionText, CatalogueSortsShortLabelsFirstThenAlphabetically)
{
    TArray<FKIVMentionTarget> Catalogue = {Asset("Zeta"), Asset("abcdef"), Asset("Door"), Asset("ABCDEA"), Asset("Lvl_Arena")};
    KIVEditor::SortMentionCatalogue(Catalogue);
    EXPECT_EQ(Labels(Catalogue), (TArray<FString>{"Door", "Zeta", "ABCDEA", "abcdef", "Lvl_Arena"}));
}

// Matching ignores case. Labels that start with the query come first, in catalogue order, then
// labels that contain it further in. An empty query keeps every entry. Of 600 entries, 300 start
// with "rock", so the cap of 200 is filled by Rock000 to Rock199 alone.
TEST(KivMentionText, PrefixMatchesComeBeforeInnerMatchesAndTheListStopsAt200)
{
    TArray<FKIVMentionTarget> Catalogue = {Asset("MyLight"), Asset("LightA"), Asset("Sun"), Asset("BigLight"), Asset("lightb")};
    KIVEditor::SortMentionCatalogue(Catalogue);
    TArray<FKIVMentionTarget> Matches;
    KIVEditor::MatchMentions(Catalogue, "LIGHT", Matches);
    EXPECT_EQ(Labels(Matches), (TArray<FString>{"LightA", "lightb", "MyLight", "BigLight"}));

    KIVEditor::MatchMentions(Catalogue, "", Matches);
    EXPECT_EQ(Matches.size(), Catalogue.size()) << "an empty query lists the catalogue";

    TArray<FKIVMentionTarget> Large;
    for (int32 Index = 0; Index < 300; ++Index)
    {
        Large.push_back(Asset(Str::Printf("Inner_Rock%03d", Index)));
        Large.push_back(Asset(Str::Printf("Rock%03d", Index)));
    }
    KIVEditor::SortMentionCatalogue(Large);
    KIVEditor::MatchMentions(Large, "rock", Matches);
    ASSERT_EQ(Matches.size(), 200u);
    EXPECT_EQ(Matches.front().Label, "Rock000");
    EXPECT_EQ(Matches.back().Label, "Rock199") << "prefix matches fill the cap before any inner match";
}

// Pages hold 8 rows and are counted from 0. A count of 8 or less gives no footer. The last row
// shown is clamped to the count (page 2 of 23 gives 17-23). A count of 200, the match cap, gets a
// "+" because more may exist.
TEST(KivMentionText, FooterNamesTheShownRowsAndMarksAFullList)
{
    const std::tuple<int32, int32, const char*> Cases[] = {
        {0, 8, ""}, {0, 9, "1-8 / 9"}, {1, 9, "9-9 / 9"}, {1, 23, "9-16 / 23"}, {2, 23, "17-23 / 23"}, {0, 200, "1-8 / 200+"},
    };
    for (const auto& [Page, Count, Footer] : Cases)
    {
        EXPECT_EQ(KIVEditor::MentionPageFooter(Page, Count), Footer) << Page << " " << Count;
    }
}

TEST(KivMentionText, ContextBlockResolvesEachWordOnceWithoutTrailingPunctuation)
{
    const FKIVMentionTarget Light{"PointLight_Lobby", "/Game/Maps/Lvl_ArenaShooter.Lvl_ArenaShooter:PersistentLevel.PointLight_3",
                                  "PointLight", true};
    const auto Resolve = [&](const FString& Word, FKIVMentionTarget& Out) {
        if (Str::EqualsIgnoreCase(Word, "Lvl_ArenaShooter"))
        {
            Out = Asset("Lvl_ArenaShooter");
            return true;
        }
        if (Str::EqualsIgnoreCase(Word, "PointLight_Lobby"))
        {
            Out = Light;
            return true;
        }
        return false;
    };
    EXPECT_EQ(KIVEditor::MentionContextBlock(
                  "Expand the @Lvl_ArenaShooter so it's twice as big, and brighten @PointLight_Lobby. Also (@lvl_arenashooter).", Resolve),
              "\n\nContext (@ mentions in this request):\n"
              "- @Lvl_ArenaShooter = /Game/Maps/Lvl_ArenaShooter.Lvl_ArenaShooter (World)\n"
              "- @PointLight_Lobby = actor in the open level, /Game/Maps/Lvl_ArenaShooter.Lvl_ArenaShooter:PersistentLevel.PointLight_3 (PointLight)");
    EXPECT_EQ(KIVEditor::MentionContextBlock("mail me at a@b.c or @Unknown, @ @.", Resolve), "");
    // Words are kept with the first spelling seen, and case-only duplicates are dropped: "@a, @A
    // @b):" gives a and b.
    EXPECT_EQ(KIVEditor::MentionWords("@a, @A @b):"), (TArray<FString>{"a", "b"}));
}

// A panel with the composer's text box, the menu anchor and its list, and a catalogue built just now.
class FKIVMentionPanelTest : public FKIVPanelTest
{
public:
    // The anchor gets MentionList as its menu content and is painted in a window before any test
    // opens it. The catalogue holds three assets and one actor target.
    void SetUp() override
    {
        FKIVPanelTest::SetUp();
        Panel = MakePanel();
        Panel->ComposerBox = SNew(SMultiLineEditableTextBox);
        Panel->MentionList = SNew(SVerticalBox);
        Panel->MentionAnchor = SNew(SMenuAnchor).MenuContent(Panel->MentionList)[SNew(SVerticalBox)];
        ShowAndPaint(SNew(SVerticalBox) + SVerticalBox::Slot()[Panel->MentionAnchor]);
        UseCatalogue({Asset("Lvl_ArenaShooter"), Asset("Lvl_ArenaShooter_Lighting"), Asset("My Level"),
                      {"PointLight_Lobby", "/Game/Maps/Lvl.Lvl:PersistentLevel.PointLight_3", "PointLight", true}});
    }

    // The catalogue is sorted as the panel's own would be, then stamped with the current time.
    // This makes the panel treat it as fresh and not rebuild it from the registry and the editor
    // world.
    void UseCatalogue(TArray<FKIVMentionTarget> Catalogue)
    {
        KIVEditor::SortMentionCatalogue(Catalogue);
        Panel->MentionCatalogue = Catalogue;
        Panel->MentionCatalogueTime = FPlatformTime::Seconds();
    }

    // Types Text as a whole and puts the caret at (Line, Column), as the text-changed event then sees it.
    void Type(const FString& Text, int32 Line, int32 Column)
    {
        Panel->ComposerBox->SetText(FText::FromString(Text));
        Panel->ComposerBox->GoTo(FTextLocation(Line, Column));
        Panel->UpdateMentionQuery();
    }

    FString ComposerText() const { return Panel->ComposerBox->GetText().ToString(); }

    TSharedPtr<SKIVPanel> Panel;
};

TEST_F(FKIVMentionPanelTest, AcceptingReplacesTheTypedWordAndPutsTheCaretBehindTheSpace)
{
    // Caret 15 is just past "@Lvl". Only the two labels starting with "Lvl" match.
    Type("Expand the @Lvl", 0, 15);
    ASSERT_TRUE(Panel->MentionAnchor->IsOpen());
    EXPECT_EQ(Labels(Panel->MentionMatches), (TArray<FString>{"Lvl_ArenaShooter", "Lvl_ArenaShooter_Lighting"}));

    Panel->AcceptMention(0);
    // The token replaces "@Lvl" and is followed by one space. The caret lands at 11 + 1 + 16 + 1 =
    // 29, behind that space.
    EXPECT_EQ(ComposerText(), "Expand the @Lvl_ArenaShooter ");
    EXPECT_EQ(Panel->ComposerBox->GetCursorLocation(), FTextLocation(0, 29));
    EXPECT_FALSE(Panel->MentionAnchor->IsOpen());
    // The chosen target is recorded in MentionTargets, whose lookup ignores case.
    ASSERT_EQ(Panel->MentionTargets.count("lvl_arenashooter"), 1u) << "targets are found ignoring case";

    // In the middle of a second line the rest of the line stays behind the token.
    Type("first\nlight @My now", 1, 9);
    // A label with a space becomes a token with an underscore ("My_Level"). The added space plus
    // the kept " now" give two spaces, and the caret lands at 6 + 1 + 8 + 1 = 16.
    Panel->AcceptMention(0);
    EXPECT_EQ(ComposerText(), "first\nlight @My_Level  now");
    EXPECT_EQ(Panel->ComposerBox->GetCursorLocation(), FTextLocation(1, 16));
}

TEST_F(FKIVMentionPanelTest, AcceptingOnALineThatGotShorterOnlyRecordsTheTarget)
{
    // "Po" matches only PointLight_Lobby, and replacing the text afterwards leaves the stored
    // query pointing past the end of "short".
    Type("some words @Po", 0, 14);
    Panel->ComposerBox->SetText(FText::FromString("short"));
    Panel->AcceptMention(0);
    EXPECT_EQ(ComposerText(), "short");
    EXPECT_EQ(Panel->MentionTargets.count("PointLight_Lobby"), 1u);
    Panel->AcceptMention(7);
    Panel->AcceptMention(-1);
    EXPECT_EQ(Panel->MentionTargets.size(), 1u) << "an index outside the matches is ignored";
}

// With three matches, Up from row 0 wraps to 2 and Down from 2 wraps to 0. A further Down selects
// RockB, which Shift+Enter then accepts. After Escape the menu is closed, so Shift+Enter and Down
// go unhandled and reach the text box.
TEST_F(FKIVMentionPanelTest, KeysWrapWithinThePageAcceptAndClose)
{
    UseCatalogue({Asset("RockA"), Asset("RockB"), Asset("RockC")});
    Type("@Rock", 0, 5);
    const FGeometry Geometry;
    EXPECT_TRUE(Panel->OnComposerKeyDown(Geometry, Key(EKeys::Up)).IsEventHandled());
    EXPECT_EQ(Panel->MentionSelection, 2) << "Up from the first row selects the last";
    Panel->OnComposerKeyDown(Geometry, Key(EKeys::Down));
    EXPECT_EQ(Panel->MentionSelection, 0) << "Down from the last row selects the first";
    Panel->OnComposerKeyDown(Geometry, Key(EKeys::Down));

    EXPECT_TRUE(Panel->OnComposerKeyDown(Geometry, Key(EKeys::Enter, true)).IsEventHandled());
    EXPECT_EQ(ComposerText(), "@RockB ") << "Shift+Enter accepts while the menu is open";

    Type("@Rock", 0, 5);
    EXPECT_TRUE(Panel->OnComposerKeyDown(Geometry, Key(EKeys::Escape)).IsEventHandled());
    EXPECT_FALSE(Panel->MentionAnchor->IsOpen());
    EXPECT_FALSE(Panel->OnComposerKeyDown(Geometry, Key(EKeys::Enter, true)).IsEventHandled())
        << "with the menu closed Shift+Enter is typed as a new line";
    EXPECT_FALSE(Panel->OnComposerKeyDown(Geometry, Key(EKeys::Down)).IsEventHandled());
}

TEST_F(FKIVMentionPanelTest, MenuShowsEightRowsAPageAndPagesThroughTheMatches)
{
    TArray<FKIVMentionTarget> Catalogue;
    for (int32 Index = 0; Index < 23; ++Index)
    {
        Catalogue.push_back(Asset(Str::Printf("Crate%02d", Index), "StaticMesh"));
    }
    UseCatalogue(Catalogue);
    Type("@Crate", 0, 6);
    // Two of the buttons in the list belong to the footer, which a single page does not show, so
    // they are taken off the row count.
    const auto Rows = [&] { return FindWidgets(Panel->MentionList, "SButton").size() - 2; };
    EXPECT_EQ(Rows(), 8u);
    EXPECT_TRUE(Holds(ShownTexts(Panel->MentionList), FString("1-8 / 23")));

    // Pages count from 0, so page 2 holds matches 16 to 22, seven rows. Selection 0 there is match
    // 16, which is why Tab inserts Crate16.
    Panel->MentionPage = 2;
    Panel->RefreshMentionMenu();
    EXPECT_EQ(Rows(), 7u);
    EXPECT_TRUE(Holds(ShownTexts(Panel->MentionList), FString("17-23 / 23")));
    Panel->MentionSelection = 0;
    Panel->OnComposerKeyDown(FGeometry(), Key(EKeys::Tab));
    EXPECT_EQ(ComposerText(), "@Crate16 ") << "Tab accepts the highlighted row of the shown page";

    UseCatalogue({Asset("Crate")});
    Type("@Crate", 0, 6);
    EXPECT_TRUE(FindWidgets(Panel->MentionList, "SButton").size() == 1u) << "one page has no footer";
    Type("@Nothing", 0, 8);
    EXPECT_FALSE(Panel->MentionAnchor->IsOpen()) << "no match closes the menu";
}

TEST_F(FKIVMentionPanelTest, StartMentionOpensTheWholeCatalogueAfterASpace)
{
    // "Look at" does not end in a space, so StartMention adds " @" and opens with an empty query.
    // The empty query lists all four entries, shortest label first.
    Panel->ComposerBox->SetText(FText::FromString("Look at"));
    Panel->StartMention();
    EXPECT_EQ(ComposerText(), "Look at @");
    EXPECT_TRUE(Panel->MentionAnchor->IsOpen());
    EXPECT_EQ(Panel->MentionMatches.size(), 4u);
    EXPECT_EQ(Panel->MentionMatches.front().Label, "My Level") << "shortest label first";
}

TEST_F(FKIVMentionPanelTest, ContextResolvesTypedWordsThroughTheCatalogueAndChosenOnesThroughTheirTargets)
{
    // A chosen target wins over the catalogue for its word, so PointLight_Lobby resolves to the
    // Other map path. "@my_level" is not in MentionTargets and is matched in the catalogue to "My
    // Level", with the underscore standing for the space and case ignored. The word keeps its
    // typed spelling.
    Panel->MentionTargets["PointLight_Lobby"] = {"PointLight Lobby", "/Game/Maps/Other.Other:PersistentLevel.Light_9", "PointLight", true};
    EXPECT_EQ(Panel->BuildMentionContext("brighten @PointLight_Lobby and grow @my_level."),
              "\n\nContext (@ mentions in this request):\n"
              "- @PointLight_Lobby = actor in the open level, /Game/Maps/Other.Other:PersistentLevel.Light_9 (PointLight)\n"
              "- @my_level = /Game/Maps/My Level.My Level (World)");
}

TEST_F(FKIVMentionPanelTest, CatalogueHoldsProjectAssetsAndEditorActorsAndIsKeptForThirtySeconds)
{
    // GIsEditor is global, so its earlier value is saved and restored at the end.
    const bool bWasEditor = GIsEditor;
    GIsEditor = true;
    UEditorEngine* Editor = StandIn::Editor::StartEditor();
    ASSERT_NE(Editor, nullptr);
    // The random suffix keeps these names apart from objects that other tests may have created.
    const FString Id = FGuid::NewGuid().ToString().substr(0, 8);
    UObject* Crate = NewObject<UObject>(CreatePackage("/Game/Mentions/Crate" + Id), FName("Crate" + Id), RF_Public);
    UObject* Cube = NewObject<UObject>(CreatePackage("/Engine/Mentions/Cube" + Id), FName("Cube" + Id), RF_Public);
    IAssetRegistry::Get().AssetCreated(Crate);
    IAssetRegistry::Get().AssetCreated(Cube);
    AActor* Lamp = Editor->GetEditorWorldContext().World()->SpawnActor<AActor>();
    Lamp->SetActorLabel("Lamp " + Id, false);

    // Clearing the catalogue makes FilterMentions build it anew from the asset registry and the
    // editor world.
    Panel->MentionCatalogue.clear();
    Panel->FilterMentions("");
    const TArray<FString> Found = Labels(Panel->MentionCatalogue);
    EXPECT_TRUE(Holds(Found, "Crate" + Id));
    EXPECT_FALSE(Holds(Found, "Cube" + Id)) << "only /Game content is mentioned";
    EXPECT_TRUE(Holds(Found, "Lamp " + Id));

    Lamp->SetActorLabel("Renamed " + Id, false);
    // At 29 seconds the old label is still listed. At 30 seconds the catalogue is rebuilt and
    // shows the rename.
    FClock::Get().Advance(29.0);
    Panel->FilterMentions("");
    EXPECT_TRUE(Holds(Labels(Panel->MentionCatalogue), "Lamp " + Id)) << "kept for 30 seconds";
    FClock::Get().Advance(1.0);
    Panel->FilterMentions("");
    EXPECT_TRUE(Holds(Labels(Panel->MentionCatalogue), "Renamed " + Id));
    // The registry entries and the editor are removed again, so later tests do not see them.
    IAssetRegistry::Get().AssetDeleted(Crate);
    IAssetRegistry::Get().AssetDeleted(Cube);
    StandIn::Editor::StopEditor();
    GIsEditor = bWasEditor;
}
