// Menu option rows, texts that follow the appearance, the reasoning block and the status dot.
#include "PanelTestFixture.h"

#include "Core/Time/PlatformTime.h"
#include "Panel/KIVMenuFrame.h"
#include "Panel/KIVWidgetBuilders.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SMenuAnchor.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    TArray<FString> TextsOf(const TSharedRef<SWidget>& Widget)
    {
        TArray<FString> Texts;
        KIVEditor::CollectTexts(Widget, Texts);
        return Texts;
    }

    // An anchor with an open menu, in a window as the panel's menus are.
    TSharedRef<SMenuAnchor> OpenAnchor()
    {
        TSharedRef<SMenuAnchor> Anchor = SNew(SMenuAnchor)
            .MenuContent(SNew(STextBlock).Text(FText::FromString("menu")))
            [
                SNew(STextBlock).Text(FText::FromString("anchor"))
            ];
        FKIVPanelTest::ShowAndPaint(Anchor);
        Anchor->SetIsOpen(true);
        return Anchor;
    }
}

TEST_F(FKIVPanelTest, AMenuOptionRunsItsActionThenClosesItsMenu)
{
    // The click runs the action while the menu is still open, and only then closes it.
    TSharedRef<SKIVPanel> Panel = MakePanel();
    TSharedRef<SMenuAnchor> Anchor = OpenAnchor();
    ASSERT_TRUE(Anchor->IsOpen());
    bool bOpenDuringAction = false;
    TSharedRef<SWidget> Row = Panel->MakeMenuOption("Chat", "", false, [&] { bOpenDuringAction = Anchor->IsOpen(); }, Anchor,
                                                    "Icons.Comment", true);
    StaticCastSharedRef<SButton>(Row)->SimulateClick();
    EXPECT_TRUE(bOpenDuringAction) << "the action runs first";
    EXPECT_FALSE(Anchor->IsOpen());

    // A dead anchor: the action still runs.
    int32 Runs = 0;
    // Resetting Gone drops the only strong reference, so the row's weak link has expired by the
    // time of the click. The action still runs and the click is still handled.
    TSharedPtr<SMenuAnchor> Gone = SNew(SMenuAnchor);
    TSharedRef<SWidget> Orphan = Panel->MakeMenuOption("Chat", "", false, [&Runs] { ++Runs; }, Gone, "", true);
    Gone.reset();
    EXPECT_TRUE(StaticCastSharedRef<SButton>(Orphan)->SimulateClick().IsEventHandled());
    EXPECT_EQ(Runs, 1);

    // A disabled row ignores the click and leaves the menu open.
    TSharedRef<SMenuAnchor> Still = OpenAnchor();
    // The false last argument disables the row. Its click neither runs the action nor closes the
    // open menu.
    TSharedRef<SWidget> Disabled = Panel->MakeMenuOption("Chat", "", false, [&Runs] { ++Runs; }, Still, "", false);
    StaticCastSharedRef<SButton>(Disabled)->SimulateClick();
    EXPECT_EQ(Runs, 1);
    EXPECT_TRUE(Still->IsOpen());
}

TEST_F(FKIVPanelTest, MenuOptionRowsShowTheirChoice)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    struct FCase
    {
        bool bSelected;
        const char* Subtitle;
        const char* Title;
        const char* Brush;
        EVisibility SubtitleVisibility;
    };
    // A selected row adds three spaces and a check mark to the title, uses the "Selected" brush
    // and shows its subtitle. An unselected row with an empty subtitle uses "Background" and
    // collapses the subtitle.
    const FCase Cases[] = {
        {true, "Read-only", "Ask   \u2713", "Selected", EVisibility::Visible},
        {false, "", "Ask", "Background", EVisibility::Collapsed},
    };
    for (const FCase& Case : Cases)
    {
        TSharedRef<SWidget> Row = Panel->MakeMenuOption("Ask", Case.Subtitle, Case.bSelected, [] {}, TWeakPtr<SMenuAnchor>(), "", true);
        const TArray<TSharedRef<SWidget>> Borders = FindWidgets(Row, "SBorder");
        ASSERT_FALSE(Borders.empty());
        EXPECT_EQ(StaticCastSharedRef<SBorder>(Borders[0])->GetBorderImage(), Style().GetBrush(Case.Brush));
        const TArray<TSharedRef<SWidget>> Texts = FindWidgets(Row, "STextBlock");
        ASSERT_EQ(Texts.size(), 2u);
        EXPECT_EQ(StaticCastSharedRef<STextBlock>(Texts[0])->GetText().ToString(), Case.Title);
        EXPECT_EQ(Texts[1]->GetVisibility(), Case.SubtitleVisibility);
    }
}

TEST_F(FKIVPanelTest, MenuFrameAndHeading)
{
    KIVEditor::CreateSpaceStyle();
    // The frame takes 320 as its desired width. The heading is the first text block in it.
    TSharedRef<SWidget> Frame = KIVEditor::MakeMenuFrame(KIVEditor::MakeMenuHeading("HISTORY"), 320.f);
    ShowAndPaint(Frame);
    EXPECT_DOUBLE_EQ(Frame->GetDesiredSize().X, 320.0);
    EXPECT_EQ(StaticCastSharedRef<SBorder>(FindWidgets(Frame, "SBorder")[0])->GetBorderImage(), Style().GetBrush("Menu"));
    const TSharedRef<STextBlock> Heading = StaticCastSharedRef<STextBlock>(FindWidgets(Frame, "STextBlock")[0]);
    EXPECT_EQ(Hex(Heading->GetColorAndOpacity()), "7A7A7AFF");
    // Switching bLightPalette changes the heading colour with no rebuild, because the colour is
    // read at paint.
    KIVEditor::bLightPalette = true;
    EXPECT_EQ(Hex(Heading->GetColorAndOpacity()), "747469FF") << "the heading colour is read at paint";
}

TEST_F(FKIVPanelTest, TextsFollowTheAppearanceWithoutARebuild)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    // The true argument makes the text bold, which the typeface check at the end confirms.
    TSharedRef<STextBlock> Text = Panel->MakeText("Hello", 10, true);
    TSharedRef<STextBlock> Secondary = Panel->MakeSecondaryText("Hint", 9);
    EXPECT_EQ(Hex(Text->GetColorAndOpacity()), "E6E6E6FF");
    EXPECT_EQ(Hex(Secondary->GetColorAndOpacity()), "A5A5B0FF");
    // Both texts take their colours from the palette each time they are read, so flipping the flag
    // changes them in place.
    KIVEditor::bLightPalette = true;
    EXPECT_EQ(Hex(Text->GetColorAndOpacity()), "25251FFF");
    EXPECT_EQ(Hex(Secondary->GetColorAndOpacity()), "64645CFF");
    EXPECT_EQ(Text->GetFont().TypefaceFontName, FName("Bold"));
}

TEST_F(FKIVPanelTest, TheReasoningBlockShowsACutTextWithoutBoldMarkers)
{
    KIVEditor::CreateSpaceStyle();
    const FString Long = FString(2990, 'a') + "**bold** and more words";
    // The cut to 3000 characters happens before the markers are removed: 2990 + "**bold** a" is
    // 3000 characters, and dropping the four stars leaves "bold a".
    EXPECT_EQ(KIVEditor::ReasoningDisplayText(Long), FString(2990, 'a') + "bold a");
    EXPECT_EQ(KIVEditor::ReasoningDisplayText(FString(3500, 'b')).size(), 3000u);
    EXPECT_EQ(KIVEditor::ReasoningDisplayText(""), "");
    TSharedRef<SWidget> Block = KIVEditor::MakeReasoningBlock("**Plan** the level");
    EXPECT_EQ(TextsOf(Block), (TArray<FString>{"Reasoned", "Plan the level"}));
    KIVEditor::SetUiLanguageOverride("it");
    // The "Reasoned" label follows the language override without a rebuild.
    EXPECT_EQ(TextsOf(Block)[0], "Ragionato") << "the label is read at paint";
}

TEST_F(FKIVPanelTest, StatusDotMathsAtFixedTimes)
{
    const FLinearColor Green = KIVEditor::ThemeColor("3DD68C");
    struct FCase
    {
        double Seconds;
        bool bActive;
        double HaloScale;
        float HaloAlpha;
        float CoreAlpha;
    };
    // The cases fit a cycle of 10/9 seconds, with phase p = 0.9 × Seconds mod 1. The halo scale is
    // 1 + 1.5p (0.5 s gives p = 0.45 and 1.675). The halo alpha is 0.55(1 − p) (0.3025). The core
    // alpha is 0.7 + 0.3 sin(5 × Seconds). An inactive dot keeps scale 1, halo alpha 0 and core
    // alpha 1 at any time.
    const FCase Cases[] = {
        {0.0, false, 1.0, 0.f, 1.f},
        {123.4, false, 1.0, 0.f, 1.f},
        {0.0, true, 1.0, 0.55f, 0.7f},
        {0.5, true, 1.675, 0.3025f, 0.7f + 0.3f * std::sin(2.5f)},
        {1.0, true, 2.35, 0.055f, 0.7f + 0.3f * std::sin(5.f)},
        {10.0 / 9.0, true, 1.0, 0.55f, 0.7f + 0.3f * std::sin(50.f / 9.f)},
    };
    for (const FCase& Case : Cases)
    {
        const KIVEditor::FKIVStatusDotLook Look = KIVEditor::StatusDotLook(Green, Case.Seconds, Case.bActive);
        EXPECT_NEAR(Look.HaloScale, Case.HaloScale, 1e-6) << Case.Seconds;
        EXPECT_NEAR(Look.HaloColor.A, Case.HaloAlpha, 1e-5f) << Case.Seconds;
        EXPECT_NEAR(Look.CoreColor.A, Case.CoreAlpha, 1e-5f) << Case.Seconds;
        EXPECT_EQ(Look.CoreColor.R, Green.R);
    }
    // Size 10 gives a core of 4.5 and size 30 gives 10.
    EXPECT_FLOAT_EQ(KIVEditor::StatusDotDiameter(10.f), 4.5f);
    EXPECT_FLOAT_EQ(KIVEditor::StatusDotDiameter(30.f), 10.f);
}

TEST_F(FKIVPanelTest, AStatusDotStartsPulsingWithoutARebuild)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    bool bActive = false;
    // The colour and active lambdas are read at paint, so changing bActive later is enough to
    // start the pulse.
    TSharedRef<SWidget> Dot = Panel->MakeStatusDot([] { return KIVEditor::ThemeColor("3DD68C"); }, [&bActive] { return bActive; }, 10.f);
    ShowAndPaint(Dot);
    const TArray<TSharedRef<SWidget>> Images = FindWidgets(Dot, "SImage");
    ASSERT_EQ(Images.size(), 2u);
    // The second image is the core; its painted width is StatusDotDiameter(10).
    EXPECT_DOUBLE_EQ(Images[1]->GetCachedGeometry().GetLocalSize().X, 4.5);
    // While the dot is inactive, the halo has no transform or one with scale 1.
    EXPECT_FALSE(Images[0]->GetRenderTransform().has_value() && Images[0]->GetRenderTransform()->Scale != 1.0);
    FClock::Get().Advance(0.5);
    bActive = true;
    // The expected look is computed at the same clock time the halo reads, so after 0.5 seconds
    // both scales agree.
    const KIVEditor::FKIVStatusDotLook Look = KIVEditor::StatusDotLook(KIVEditor::ThemeColor("3DD68C"), FPlatformTime::Seconds(), true);
    ASSERT_TRUE(Images[0]->GetRenderTransform().has_value());
    EXPECT_DOUBLE_EQ(Images[0]->GetRenderTransform()->Scale, Look.HaloScale);
}
