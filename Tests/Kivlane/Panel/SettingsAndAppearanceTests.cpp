// Settings rows, the appearance switches and the agents menu.
#include "PanelTestFixture.h"

#include "Panel/KIVWidgetBuilders.h"
#include "UI/Input/Events.h"
#include "UI/Input/Keys.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SCheckBox.h"
#include "UI/Widgets/SEditableTextBox.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Gathers every string CollectTexts finds under Widget into a new array, in the order
    // CollectTexts appends them. Tests compare whole arrays, so that order matters.
    TArray<FString> TextsOf(const TSharedRef<SWidget>& Widget)
    {
        TArray<FString> Texts;
        KIVEditor::CollectTexts(Widget, Texts);
        return Texts;
    }

    // Checks only that an exact match is present, not where it is. Use it when other rows or notes
    // may sit around the text.
    bool Contains(const TArray<FString>& Texts, const FString& Text)
    {
        return std::find(Texts.begin(), Texts.end(), Text) != Texts.end();
    }
}

// A card with one row holds three STextBlocks: the heading, the row's label and the row's value.
// The test checks the heading colour and the 130-wide label box. The value must fit in 320 - 28 -
// 140 = 152 units, so the long value wraps and grows taller than one 20-unit line.
TEST_F(FKIVPanelTest, SettingsRowsKeepTheirLabelColumn)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    const FString Long = "a value long enough to wrap across several lines inside the value column of the row";
    TSharedRef<SWidget> Card = Panel->MakeSettingsCard("BLENDER", Panel->MakeSettingsRow("Path", Long));
    // Cached geometry is only filled in after this layout and paint pass at 320 by 400. Every size
    // read below depends on it.
    ShowAndPaint(Card, FVector2D(320.0, 400.0));
    const TArray<TSharedRef<SWidget>> Texts = FindWidgets(Card, "STextBlock");
    ASSERT_EQ(Texts.size(), 3u);
    EXPECT_EQ(Hex(StaticCastSharedRef<STextBlock>(Texts[0])->GetColorAndOpacity()), "E8873AFF");
    EXPECT_EQ(FindWidgets(Card, "SBox")[0]->GetCachedGeometry().GetLocalSize().X, 130.0);
    const FVector2D Value = Texts[2]->GetCachedGeometry().GetLocalSize();
    EXPECT_LE(Value.X, 320.0 - 28.0 - 140.0);
    EXPECT_GT(Value.Y, 20.0) << "the value wraps";

    // Even with an empty body, the card shows its heading and nothing else. The static cast relies
    // on the card's outermost widget being an SBorder that draws the "Card" brush.
    TSharedRef<SWidget> Empty = Panel->MakeSettingsCard("EMPTY", SNew(SVerticalBox));
    EXPECT_EQ(TextsOf(Empty), (TArray<FString>{"EMPTY"}));
    EXPECT_EQ(StaticCastSharedRef<SBorder>(Empty)->GetBorderImage(), Style().GetBrush("Card"));
}

// The field starts with its current value and its hint. An Enter key commit must reach the
// callback exactly once, with the surrounding spaces removed and the kind OnEnter.
TEST_F(FKIVPanelTest, ATextFieldHandsOverItsTrimmedText)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    TSharedRef<SVerticalBox> Page = SNew(SVerticalBox);
    // Each callback call is recorded, so both the number of commits and their kinds can be
    // checked.
    TArray<std::pair<FString, ETextCommit::Type>> Commits;
    Panel->AddSettingsTextField(Page, "Model", "gpt-6-astra", "default",
                                [&Commits](const FString& Text, ETextCommit::Type Kind) { Commits.emplace_back(Text, Kind); }, 6.f);
    ShowAndPaint(Page);
    const TSharedRef<SEditableTextBox> Field = StaticCastSharedRef<SEditableTextBox>(FindWidgets(Page, "SEditableTextBox")[0]);
    EXPECT_EQ(Field->GetText().ToString(), "gpt-6-astra");
    EXPECT_EQ(Field->GetHintText().ToString(), "default");
    Field->SetText(FText::FromString("  my model  "));
    // The key event is routed to the focused widget, so the field must hold keyboard focus before
    // Enter is sent.
    FSlateApplication::Get().SetKeyboardFocus(Field);
    FSlateApplication::Get().ProcessKeyDownEvent(FKeyEvent(EKeys::Enter, FModifierKeysState()));
    ASSERT_EQ(Commits.size(), 1u);
    EXPECT_EQ(Commits[0].first, "my model");
    EXPECT_EQ(Commits[0].second, ETextCommit::OnEnter);
}

// The row holds four buttons in a fixed order. A chosen button's face uses the "Tab" brush and an
// unchosen one uses "Background". The panel starts in English with the dark theme, so buttons 0
// and 3 are chosen.
TEST_F(FKIVPanelTest, AppearanceButtonsShowTheCurrentChoiceAndSwitchLanguage)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    TSharedRef<SWidget> Row = Panel->BuildAppearanceRow();
    const TArray<TSharedRef<SWidget>> Buttons = FindWidgets(Row, "SButton");
    ASSERT_EQ(Buttons.size(), 4u);
    // This assumes every button's first child is an SBorder whose brush marks the choice.
    const auto Face = [](const TSharedRef<SWidget>& Button) {
        return StaticCastSharedRef<SBorder>(Button->GetChildren()->GetChildAt(0))->GetBorderImage();
    };
    const FSlateBrush* Tab = Style().GetBrush("Tab");
    const FSlateBrush* Background = Style().GetBrush("Background");
    // en, it, light, dark
    EXPECT_EQ(Face(Buttons[0]), Tab);
    EXPECT_EQ(Face(Buttons[1]), Background);
    EXPECT_EQ(Face(Buttons[2]), Background);
    EXPECT_EQ(Face(Buttons[3]), Tab);
    EXPECT_EQ(FindWidgets(Buttons[0], "SImage")[0]->GetVisibility(), EVisibility::Collapsed) << "no icon on language buttons";
    EXPECT_EQ(FindWidgets(Buttons[2], "SImage")[0]->GetVisibility(), EVisibility::Visible);
    EXPECT_EQ(TextsOf(Row), (TArray<FString>{"Language", "ENG", "IT", "Theme", "Light", "Dark"}));

    // Opening the settings page means the rebuilt body contains the Italian heading that the last
    // check looks for.
    Panel->ToggleSettings();
    Panel->OnAppearanceClicked("it", false);
    EXPECT_TRUE(KIVEditor::IsItalianUi());
    EXPECT_EQ(Panel->Settings.Language, "it");
    // The same Row widgets relabel in place: the headings and theme names turn Italian, while the
    // "ENG" and "IT" codes stay the same. The Buttons captured earlier still show the new choice,
    // so the row is updated rather than replaced.
    EXPECT_EQ(TextsOf(Row), (TArray<FString>{"Lingua", "ENG", "IT", "Tema", "Chiaro", "Scuro"}));
    EXPECT_EQ(Face(Buttons[1]), Tab);
    EXPECT_FALSE(KIVEditor::bLightPalette) << "a language switch keeps the theme";
    EXPECT_TRUE(Contains(TextsOf(Panel), "Lingua")) << "the body was rebuilt in Italian";
}

// MakePanel here gives a headless panel. The theme switch changes the global palette flag, the
// panel's settings and the live "Background" tint, but the stored settings still read "dark".
TEST_F(FKIVPanelTest, AHeadlessPanelSwitchesThemeInMemoryOnly)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->OnAppearanceClicked("light", true);
    EXPECT_TRUE(KIVEditor::bLightPalette);
    EXPECT_EQ(Panel->Settings.Theme, "light");
    EXPECT_EQ(KIVEditor::LoadUserSettings().Theme, "dark") << "a headless panel never writes settings.json";
    EXPECT_EQ(Hex(Style().GetBrush("Background")->TintColor), "F7F7F5FF");
}

// Turning test mode off before MakePanel gives a panel with bHeadless false. Only such a panel
// saves its checkbox edits to disk.
TEST_F(FKIVPanelTest, AgentOptionsAreSavedWhenTicked)
{
    KIVEditor::SetPanelTestMode(false);
    TSharedRef<SKIVPanel> Panel = MakePanel();
    ASSERT_FALSE(Panel->bHeadless);
    TSharedRef<SWidget> Menu = Panel->BuildAgentsMenu();
    const TArray<FString> Texts = TextsOf(Menu);
    ASSERT_GE(Texts.size(), 3u);
    EXPECT_EQ(Texts[0], "AGENTS");
    EXPECT_EQ(Texts[1], "Ask and Plan always use one read-only agent") << "no sub-agents: the note follows the heading";
    EXPECT_TRUE(Contains(Texts, "OPTIONS"));
    const TArray<TSharedRef<SWidget>> Boxes = FindWidgets(Menu, "SCheckBox");
    ASSERT_EQ(Boxes.size(), 4u);
    const FKIVSettings Defaults;
    // The toggle below must leave bCheckpoints false both on disk and in the panel, so box 1's
    // default state is checked.
    EXPECT_EQ(StaticCastSharedRef<SCheckBox>(Boxes[1])->IsChecked(), Defaults.bCheckpoints);

    StaticCastSharedRef<SCheckBox>(Boxes[1])->ToggleCheckedState();
    EXPECT_FALSE(KIVEditor::LoadUserSettings().bCheckpoints);
    EXPECT_FALSE(Panel->Settings.bCheckpoints);
    EXPECT_FALSE(StaticCastSharedRef<SCheckBox>(Boxes[1])->IsChecked());

    // Box 3 sets the crash-restart option. The earlier cleared bCheckpoints is still false on
    // disk, so each save reads the stored file before writing one field.
    StaticCastSharedRef<SCheckBox>(Boxes[3])->ToggleCheckedState();
    EXPECT_TRUE(KIVEditor::LoadUserSettings().bCrashRestart);
    EXPECT_FALSE(KIVEditor::LoadUserSettings().bCheckpoints) << "each tick is its own read-modify-write";
    // Each new build of the menu reads the state from the saved settings.
    EXPECT_FALSE(StaticCastSharedRef<SCheckBox>(FindWidgets(Panel->BuildAgentsMenu(), "SCheckBox")[1])->IsChecked())
        << "the next opening shows the saved state";
}
