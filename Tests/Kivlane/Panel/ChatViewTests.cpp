// The chat page: its welcome look while the conversation is empty (greeting, starter tiles), its
// request header and transcript once it has an entry, and the widths that follow the panel.
#include "PanelTestFixture.h"

#include "Core/Platform/PlatformMisc.h"
#include "Panel/KIVChatTab.h"
#include "Panel/KIVChatView.h"
#include "Panel/KIVGreeting.h"
#include "Panel/KIVStarterTiles.h"
#include "Process/ShellLaunch.h"
#include "Core/Hooks/Hooks.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"
#include "UI/Widgets/STextBlock.h"

namespace
{
    // Returns the first text block whose text equals Text exactly, or null when none does.
    TSharedPtr<STextBlock> FindTextBlock(const TSharedRef<SWidget>& Root, const FString& Text)
    {
        for (const TSharedRef<SWidget>& Widget : FKIVPanelTest::FindWidgets(Root, "STextBlock"))
        {
            const TSharedRef<STextBlock> Block = StaticCastSharedRef<STextBlock>(Widget);
            if (Block->GetText().ToString() == Text)
            {
                return Block;
            }
        }
        return nullptr;
    }

    // The widget and every widget above it are shown.
    bool IsShown(TSharedPtr<SWidget> Widget)
    {
        // Only Collapsed counts as not shown, not Hidden. A null widget skips the loop and gives
        // true, so IsTextShown is true for text that is absent. A false result therefore means the
        // block exists under a collapsed widget.
        for (; Widget; Widget = Widget->GetParentWidget())
        {
            if (Widget->GetVisibility() == EVisibility::Collapsed)
            {
                return false;
            }
        }
        return true;
    }

    bool IsTextShown(const TSharedRef<SWidget>& Root, const FString& Text)
    {
        return IsShown(FindTextBlock(Root, Text));
    }

    TArray<TSharedRef<SButton>> ButtonsUnder(const TSharedRef<SWidget>& Root)
    {
        TArray<TSharedRef<SButton>> Buttons;
        for (const TSharedRef<SWidget>& Widget : FKIVPanelTest::FindWidgets(Root, "SButton"))
        {
            Buttons.push_back(StaticCastSharedRef<SButton>(Widget));
        }
        return Buttons;
    }

    // The button whose content shows Text.
    TSharedPtr<SButton> ButtonWithText(const TSharedRef<SWidget>& Root, const FString& Text)
    {
        for (const TSharedRef<SButton>& Button : ButtonsUnder(Root))
        {
            if (FindTextBlock(Button, Text))
            {
                return Button;
            }
        }
        return nullptr;
    }
}

// AddEntry puts one plain text slot in the active tab's transcript, which is enough to make the
// chat count as non-empty.
class FKIVChatViewTest : public FKIVPanelTest
{
protected:
    static void AddEntry(SKIVPanel& Panel)
    {
        Panel.ActiveTab->TranscriptList->AddSlot()[SNew(STextBlock).Text(FText::FromString("an entry"))];
    }
};

TEST(FKIVChatLayout, WidthsFollowThePanelWithinTheirClamps)
{
    struct FCase
    {
        double PanelWidth;
        float Column;
        float Tagline;
    };
    // Widths 100 and 200 give the lower clamps, 180 and 200, and 2000 gives the upper clamps, 960
    // and 440. Zero and negative widths give the upper clamps too, not the lower ones.
    const FCase Cases[] = {
        {1000.0, 892.f, 440.f}, {200.0, 180.f, 200.f}, {2000.0, 960.f, 440.f},
        {300.0, 192.f, 252.f},  {100.0, 180.f, 200.f}, {0.0, 960.f, 440.f}, {-5.0, 960.f, 440.f},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(KIVEditor::ChatColumnWidth(Case.PanelWidth), Case.Column) << Case.PanelWidth;
        EXPECT_EQ(KIVEditor::GreetingTaglineWidth(Case.PanelWidth), Case.Tagline) << Case.PanelWidth;
    }
}

TEST_F(FKIVChatViewTest, TheFirstEntrySwitchesFromTheWelcomeLookToTheTranscript)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    EXPECT_TRUE(Panel->IsChatEmpty());
    EXPECT_TRUE(IsTextShown(Panel, "Hi, I'm Kivlane!"));
    EXPECT_TRUE(IsTextShown(Panel, "Explore the project  \u2192"));
    EXPECT_TRUE(IsShown(Panel->ComposerBox));
    EXPECT_FALSE(IsShown(Panel->RequestHeaderBox));
    // In the welcome look the composer is shown, but the request header and chat body are
    // collapsed.
    EXPECT_FALSE(IsShown(Panel->ChatBodyBox));

    AddEntry(*Panel);
    EXPECT_FALSE(Panel->IsChatEmpty());
    EXPECT_FALSE(IsTextShown(Panel, "Hi, I'm Kivlane!"));
    EXPECT_FALSE(IsTextShown(Panel, "Explore the project  \u2192"));
    EXPECT_TRUE(IsShown(Panel->RequestHeaderBox));
    EXPECT_TRUE(IsShown(Panel->ChatBodyBox));
    EXPECT_EQ(Panel->ChatBodyBox->GetClipping(), EWidgetClipping::ClipToBoundsAlways);

    // Detaching the tab alone makes the chat count as empty, with no entries removed.
    Panel->ActiveTab = nullptr;
    EXPECT_TRUE(Panel->IsChatEmpty()) << "no active tab shows the welcome look";
}

TEST_F(FKIVChatViewTest, TheRequestHeaderNamesTheRequestAboveTheViewAndLeadsBackToTheLatestReply)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    AddEntry(*Panel);
    const TSharedPtr<SWidget> Header = Panel->RequestHeaderBox;
    ASSERT_TRUE(Header);
    const TSharedPtr<SButton> Request = ButtonWithText(Header, "Conversation");
    ASSERT_TRUE(Request);
    // With no request above the view, the header shows "Conversation" and its button is disabled.
    EXPECT_FALSE(Request->IsEnabled());

    // Setting the fields without rebuilding changes the header, so its text and enabled state are
    // bound to these fields.
    Panel->TopRequestIndex = 0;
    Panel->TopRequestText = "Make a door";
    EXPECT_TRUE(FindTextBlock(Header, "Request \u00b7 Make a door"));
    EXPECT_TRUE(Request->IsEnabled());

    // When the view stops following output, a button to the latest reply appears. Clicking it
    // handles the event and turns following back on.
    Panel->ActiveTab->bFollowOutput = false;
    const TSharedPtr<SButton> Latest = ButtonWithText(Header, "Latest reply  \u2193");
    ASSERT_TRUE(Latest);
    EXPECT_TRUE(Latest->SimulateClick().IsEventHandled());
    EXPECT_TRUE(Panel->ActiveTab->bFollowOutput);
}

TEST_F(FKIVChatViewTest, TheHintLineShowsOnlyWhileATaskRuns)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    const FString Hint = "Working \u00b7 Enter queues your next request";
    EXPECT_EQ(Panel->ComposerHint().ToString(), Hint);
    // The hint text exists while idle but sits in a collapsed widget, which is what makes
    // IsTextShown false here.
    EXPECT_FALSE(IsTextShown(Panel, Hint));
    Panel->bBusy = true;
    EXPECT_TRUE(IsTextShown(Panel, Hint));
}

TEST_F(FKIVChatViewTest, TheGreetingFollowsTheLanguageAndItsLinkOpensTheUserGuide)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    KIVEditor::SetUiLanguageOverride("it");
    EXPECT_TRUE(FindTextBlock(Panel, "Ciao, sono Kivlane!"));
    EXPECT_TRUE(FindTextBlock(Panel, "Leggi la "));
    const TSharedPtr<SButton> Guide = ButtonWithText(Panel, "Guida utente");
    ASSERT_TRUE(Guide);

    // The environment variable and the launch hook are replaced only around the click, then
    // restored. A variable that was empty before is unset rather than set to an empty value.
    const FString SavedUrl = FPlatformMisc::GetEnvironmentVariable("KIVLANE_LIVE_URL");
    FPlatformMisc::SetEnvironmentVar("KIVLANE_LIVE_URL", "https://content.example.invalid/");
    TArray<FShellLaunchRecord> Launches;
    StandIn::Hooks::Get<FShellLaunchHooks>().Recorder = [&Launches](const FShellLaunchRecord& Launch) {
        Launches.push_back(Launch);
        return true;
    };
    const FString TextBefore = Panel->ComposerBox->GetText().ToString();
    EXPECT_TRUE(Guide->SimulateClick().IsEventHandled());
    StandIn::Hooks::Get<FShellLaunchHooks>() = FShellLaunchHooks();
    if (SavedUrl.empty())
    {
        FPlatformMisc::UnsetEnvironmentVar("KIVLANE_LIVE_URL");
    }
    else
    {
        FPlatformMisc::SetEnvironmentVar("KIVLANE_LIVE_URL", SavedUrl.c_str());
    }

    // Exactly one URL launch is recorded, built from the base URL plus guida.html. The composer
    // and the chat are left as they were.
    ASSERT_EQ(Launches.size(), 1u);
    EXPECT_EQ(Launches[0].Kind, EShellLaunchKind::Url);
    EXPECT_EQ(Launches[0].Target, "https://content.example.invalid/guida.html");
    EXPECT_EQ(Panel->ComposerBox->GetText().ToString(), TextBefore);
    EXPECT_TRUE(Panel->IsChatEmpty());
}

TEST_F(FKIVChatViewTest, AStarterTilePicksTheModeAndWritesItsPromptWithoutSending)
{
    struct FCase
    {
        const char* Language;
        const char* Title;
        const char* Mode;
        const char* Prompt;
    };
    const FCase Cases[] = {
        {"en", "Explore the project  \u2192", "ask",
         "Inspect the connected project and summarize its main Blueprints and available tools."},
        {"en", "Plan a feature  \u2192", "plan",
         "Inspect the project and propose a plan for a multiplayer feature. Include compile, save and runtime "
         "verification. Do not implement yet."},
        {"it", "Pianifica una funzione  \u2192", "plan",
         "Ispeziona il progetto e proponi un piano per una funzione multiplayer. Includi compilazione, "
         "salvataggio e verifica a runtime. Non implementare ancora."},
        {"it", "Esplora il progetto  \u2192", "ask",
         "Ispeziona il progetto collegato e riassumi i Blueprint principali e gli strumenti disponibili."},
    };
    for (const FCase& Case : Cases)
    {
        // The language is set before MakePanel so the tiles are built in that language.
        KIVEditor::SetUiLanguageOverride(Case.Language);
        TSharedRef<SKIVPanel> Panel = MakePanel();
        // The mode is preset to the other one and the composer is prefilled, so the click must
        // switch the mode and replace the text rather than append to it.
        Panel->Mode = Case.Mode == FString("ask") ? "plan" : "ask";
        Panel->ComposerBox->SetText(FText::FromString("typed before"));
        const TSharedPtr<SButton> Tile = ButtonWithText(Panel, Case.Title);
        ASSERT_TRUE(Tile) << Case.Title;
        EXPECT_TRUE(Tile->SimulateClick().IsEventHandled());
        EXPECT_EQ(Panel->Mode, Case.Mode) << Case.Title;
        EXPECT_EQ(Panel->ComposerBox->GetText().ToString(), Case.Prompt) << Case.Title;
        EXPECT_TRUE(Panel->ComposerBox->HasKeyboardFocus() || Panel->ComposerBox->HasFocusedDescendants()) << Case.Title;
        EXPECT_FALSE(Panel->bBusy);
        EXPECT_TRUE(Panel->QueuedRequests.empty());
        EXPECT_TRUE(Panel->IsChatEmpty()) << "nothing is sent";
    }
}

TEST_F(FKIVChatViewTest, TheTilesCarryTheirCaptionsAndWaitWhileATaskRuns)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    EXPECT_TRUE(FindTextBlock(Panel, "Ask mode \u00b7 Blueprints and tools"));
    EXPECT_TRUE(FindTextBlock(Panel, "Plan mode \u00b7 multiplayer"));
    // Any index other than the first one's gives the second tile, for example 7 gives the same
    // title as 1.
    EXPECT_EQ(KIVEditor::StarterTileTitle(7), KIVEditor::StarterTileTitle(1)) << "any other index is the second tile";
    const TSharedPtr<SButton> Explore = ButtonWithText(Panel, "Explore the project  \u2192");
    const TSharedPtr<SButton> Plan = ButtonWithText(Panel, "Plan a feature  \u2192");
    ASSERT_TRUE(Explore && Plan);
    Panel->bBusy = true;
    EXPECT_FALSE(Explore->IsEnabled());
    EXPECT_FALSE(Plan->IsEnabled());
    Panel->bBusy = false;
    EXPECT_TRUE(Explore->IsEnabled());
    EXPECT_TRUE(Plan->IsEnabled());
}

TEST_F(FKIVChatViewTest, NarrowColumnsStackTheTilesTwelvePixelsApart)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    // At 420 pixels wide the column is narrow, and painting lays the tiles out so their cached
    // geometry is current.
    ShowAndPaint(Panel, FVector2D(420.0, 900.0));
    const TSharedPtr<SButton> Explore = ButtonWithText(Panel, "Explore the project  \u2192");
    const TSharedPtr<SButton> Plan = ButtonWithText(Panel, "Plan a feature  \u2192");
    ASSERT_TRUE(Explore && Plan);
    const FGeometry First = Explore->GetCachedGeometry();
    const FGeometry Second = Plan->GetCachedGeometry();
    // The second tile's top equals the first tile's top plus its height plus 12, so the tiles are
    // stacked vertically with a 12-pixel gap.
    EXPECT_DOUBLE_EQ(Second.GetAbsolutePosition().Y, First.GetAbsolutePosition().Y + First.GetLocalSize().Y + 12.0);
}
