// The header's project index control: what the state and progress of the index show (line, colour,
// bar), the summary, and the menu's pause, resume and rebuild.
#include "Index/KIVIndexPass.h"
#include "Panel/KIVWidgetBuilders.h"
#include "PanelTestFixture.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SComboButton.h"

namespace
{
    // Fills a status with a fixed record count of 1234, which the "ready" line and the summary
    // show as "1,234"; the semantic model counts as available unless a test clears it, and bGame
    // sets bPlayInEditor.
    FKIVAssetIndexStatus Status(const char* State, int32 Done, int32 Total, bool bGame = false)
    {
        FKIVAssetIndexStatus Made;
        Made.State = State;
        Made.Done = Done;
        Made.Total = Total;
        Made.Records = 1234;
        Made.bPlayInEditor = bGame;
        Made.bSemanticAvailable = true;
        return Made;
    }

    // Gathers the texts of a widget tree through KIVEditor::CollectTexts, in the order that
    // function visits them.
    TArray<FString> TextsOf(const TSharedRef<SWidget>& Widget)
    {
        TArray<FString> Texts;
        KIVEditor::CollectTexts(Widget, Texts);
        return Texts;
    }
}

// Worked cases: scanning 50 of 200 shows 25% and a bar of 0.25. The bar never drops below 0.02, so
// 1 of 1000 shows 0% and a Total of 0 both give 0.02. When Done is above Total the bar stops at 1
// but the line keeps "9 / 3". The state is matched ignoring case. When bPlayInEditor is set,
// scanning and paused both use the 9C9C9C colour and keep 10/20 = 0.5, while waiting keeps E8873A.
// An unrecognised state gets the ready line and colour.
TEST_F(FKIVPanelTest, TheIndexControlFollowsStateAndProgress)
{
    struct FCase
    {
        FKIVAssetIndexStatus Status;
        FString Line;
        FString ColorHex;
        float Progress;
    };
    const FCase Cases[] = {
        {Status("scanning", 50, 200), "Indexing assets 25% \u00b7 50 / 200", "E8873A", 0.25f},
        {Status("SCANNING", 1, 1000), "Indexing assets 0% \u00b7 1 / 1,000", "E8873A", 0.02f},
        {Status("meaning", 3, 3), "Indexing meaning 100% \u00b7 3 / 3", "E8873A", 1.f},
        {Status("meaning", 9, 3), "Indexing meaning 100% \u00b7 9 / 3", "E8873A", 1.f},
        {Status("scanning", 5, 0), "Indexing assets 0% \u00b7 5 / 0", "E8873A", 0.02f},
        {Status("scanning", 10, 20, true), "Indexing waits while the game runs", "9C9C9C", 0.5f},
        {Status("waiting", 0, 0, true), "Index: waiting for Unreal to list the assets", "E8873A", 0.02f},
        {Status("paused", 10, 20, true), "Index paused", "9C9C9C", 0.5f},
        {Status("ready", 20, 20), "Project indexed \u00b7 1,234 assets", "3DD68C", 1.f},
        {Status("rebuilt?", 0, 0), "Project indexed \u00b7 1,234 assets", "3DD68C", 0.02f},
    };
    for (const FCase& Case : Cases)
    {
        // The label goes into every failure message, so a failing row names its state and counts.
        const FString Label = Case.Status.State + " " + std::to_string(Case.Status.Done) + "/" + std::to_string(Case.Status.Total);
        EXPECT_EQ(SKIVPanel::IndexStatusLine(Case.Status), Case.Line) << Label;
        // Each expected colour gets "FF" appended before comparing, so every colour here must be
        // fully opaque.
        EXPECT_EQ(Hex(SKIVPanel::IndexStatusColor(Case.Status)), Case.ColorHex + "FF") << Label;
        EXPECT_FLOAT_EQ(SKIVPanel::IndexProgress(Case.Status), Case.Progress) << Label;
    }

    // After the override the line is in Italian, but the count still uses comma grouping
    // ("1,234").
    KIVEditor::SetUiLanguageOverride("it");
    EXPECT_EQ(SKIVPanel::IndexStatusLine(Status("scanning", 1, 4)), "Indicizzo gli asset 25% \u00b7 1 / 4");
    EXPECT_EQ(SKIVPanel::IndexStatusLine(Status("ready", 0, 0)), "Progetto indicizzato \u00b7 1,234 asset");
}

TEST_F(FKIVPanelTest, TheIndexSummaryNamesCountsTimeAndTheMissingModel)
{
    // Graphs read shows as GraphsIndexed "of" Blueprints (3 of 12), and Vectors shows as the
    // meaning entries; the Tail sentence ends every summary.
    FKIVAssetIndexStatus Ready = Status("ready", 0, 0);
    Ready.Blueprints = 12;
    Ready.GraphsIndexed = 3;
    Ready.Vectors = 2500;
    const FString Tail = " Search works during indexing too; Blueprint graphs are read when the AI needs them.";
    EXPECT_EQ(SKIVPanel::IndexSummaryText(Ready),
              "Project index: 1,234 assets, 12 Blueprints (graphs read: 3 of 12), meaning: 2,500 entries." + Tail);

    // A set LastReady adds "Updated at" with a two-digit hour and minute. With the model missing,
    // a further sentence goes between that time and the Tail.
    Ready.LastReady = FDateTime(2026, 12, 17, 7, 5, 0);
    Ready.bSemanticAvailable = false;
    EXPECT_EQ(SKIVPanel::IndexSummaryText(Ready),
              "Project index: 1,234 assets, 12 Blueprints (graphs read: 3 of 12), meaning: 2,500 entries. Updated at 07:05."
              " Meaning search is off: the semantic model is missing." + Tail);

    // While the state is "waiting", the missing-model sentence is left out even though the model
    // is absent.
    FKIVAssetIndexStatus Waiting = Status("waiting", 0, 0);
    Waiting.bSemanticAvailable = false;
    EXPECT_EQ(SKIVPanel::IndexSummaryText(Waiting).find("Meaning search is off"), FString::npos);
}

TEST_F(FKIVPanelTest, TheIndexMenuPausesResumesAndRebuilds)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    ASSERT_TRUE(Panel->IndexStatusCombo) << "the header holds the control";
    // The paused flag is global, so it is cleared here so that the menu offers Pause and not
    // Resume.
    KIVEditor::SetAssetIndexPaused(false);

    // Each call builds the menu again and returns the first button whose texts include Title, or a
    // null pointer. Rebuilding is what lets a later call see Pause and Resume swap after a click.
    const auto Option = [&Panel](const FString& Title) {
        for (const TSharedRef<SWidget>& Widget : FindWidgets(Panel->BuildIndexMenu(), "SButton"))
        {
            const TArray<FString> Texts = TextsOf(Widget);
            if (std::find(Texts.begin(), Texts.end(), Title) != Texts.end())
            {
                return TSharedPtr<SButton>(StaticCastSharedRef<SButton>(Widget));
            }
        }
        return TSharedPtr<SButton>();
    };
    const TArray<FString> Menu = TextsOf(Panel->BuildIndexMenu());
    ASSERT_FALSE(Menu.empty());
    // The heading comes first among the menu's texts.
    EXPECT_EQ(Menu[0], "PROJECT INDEX");
    ASSERT_TRUE(Option("Pause indexing"));
    // Only one of Pause and Resume is offered at a time, and the index state decides which one.
    EXPECT_FALSE(Option("Resume indexing"));

    Option("Pause indexing")->SimulateClick();
    EXPECT_TRUE(KIVEditor::IsAssetIndexPaused());
    ASSERT_TRUE(Option("Resume indexing")) << "the menu is built at each opening";
    Option("Resume indexing")->SimulateClick();
    EXPECT_FALSE(KIVEditor::IsAssetIndexPaused());

    // The rebuild starts from a paused index, so the next check shows that the rebuild clears the
    // pause.
    KIVEditor::SetAssetIndexPaused(true);
    Option("Rebuild the index")->SimulateClick();
    EXPECT_FALSE(KIVEditor::IsAssetIndexPaused()) << "a rebuild un-pauses";
    // A rebuild also removes the assets.json file under the project's .kivlane/index folder.
    EXPECT_FALSE(std::filesystem::exists(ProjectDir + "/.kivlane/index/assets.json"));
}
