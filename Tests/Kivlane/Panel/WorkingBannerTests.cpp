// The working banner: shown only while a task runs, bound to the task, the shown chat and the panel's
// height, and the way back to the chat where the task runs.
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "PanelTestFixture.h"
#include "Panel/KIVRunView.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"

#include <algorithm>

class FKIVWorkingBannerTest : public FKIVPanelTest
{
protected:
    // A panel whose shown chat runs a task (no runner) and its banner.
    TSharedRef<SKIVPanel> BusyPanel()
    {
        TSharedRef<SKIVPanel> Panel = MakePanel();
        Panel->bBusy = true;
        Panel->RunningTab = Panel->ActiveTab;
        FKIVConversationTurn Turn;
        Turn.prompt = "Make a door";
        Panel->RunningTab->Conversation.turns.push_back(Turn);
        Panel->Task.View = MakeShared<FKIVRunView>();
        Panel->Task.View->StartSeconds = FPlatformTime::Seconds();
        return Panel;
    }

    static void AddWorkers(SKIVPanel& Panel, int32 Count)
    {
        for (int32 Index = 0; Index < Count; ++Index)
        {
            const TSharedPtr<FKIVSubAgentStatus> Worker = MakeShared<FKIVSubAgentStatus>();
            Worker->State = "running";
            Panel.Task.View->SubAgents[Str::Printf("w%d", Index)] = Worker;
        }
    }

    static TSharedRef<STextBlock> Title(const TSharedRef<SWidget>& Banner)
    {
        return StaticCastSharedRef<STextBlock>(FindWidgets(Banner, "STextBlock")[0]);
    }

    static TSharedRef<SWidget> Detail(const TSharedRef<SWidget>& Banner)
    {
        return FindWidgets(Banner, "STextBlock").back();
    }
};

TEST_F(FKIVWorkingBannerTest, TheBannerTakesNoSpaceWithoutATaskAndHoldsTheSubAgentList)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    const TSharedRef<SWidget> Banner = Panel->MakeWorkingBanner();
    EXPECT_EQ(Banner->GetVisibility(), EVisibility::Collapsed);
    ASSERT_TRUE(Panel->SubAgentList);
    const TArray<TSharedRef<SWidget>> Boxes = FindWidgets(Banner, "SVerticalBox");
    EXPECT_TRUE(std::any_of(Boxes.begin(), Boxes.end(), [&Panel](const TSharedRef<SWidget>& Box) { return Box == Panel->SubAgentList; }));
    EXPECT_EQ(StaticCastSharedRef<SBorder>(Banner)->GetBorderImage(), Style().GetBrush("Selected"));

    Panel->bBusy = true;
    EXPECT_EQ(Banner->GetVisibility(), EVisibility::Visible);

    // A body rebuild makes a new banner and a new list.
    const TSharedPtr<SVerticalBox> First = Panel->SubAgentList;
    Panel->MakeWorkingBanner();
    EXPECT_NE(Panel->SubAgentList, First);
}

TEST_F(FKIVWorkingBannerTest, TheTitleCountsWorkingSubAgentsInBothLanguages)
{
    TSharedRef<SKIVPanel> Panel = BusyPanel();
    const TSharedRef<SWidget> Banner = Panel->MakeWorkingBanner();
    EXPECT_EQ(Title(Banner)->GetText().ToString(), "Agent working");
    EXPECT_EQ(Title(Banner)->GetFont().TypefaceFontName, FName("Bold"));
    EXPECT_EQ(Hex(Title(Banner)->GetColorAndOpacity()), "E8873AFF");
    AddWorkers(*Panel, 1);
    EXPECT_EQ(Title(Banner)->GetText().ToString(), "1 sub-agent working");
    KIVEditor::SetUiLanguageOverride("it");
    EXPECT_EQ(Title(Banner)->GetText().ToString(), "1 sotto-agente al lavoro");
    AddWorkers(*Panel, 3);
    EXPECT_EQ(Title(Banner)->GetText().ToString(), "3 sotto-agenti al lavoro");
    KIVEditor::SetUiLanguageOverride("en");
    EXPECT_EQ(Title(Banner)->GetText().ToString(), "3 sub-agents working");
}

TEST_F(FKIVWorkingBannerTest, InAnotherChatTheBannerSaysInBackgroundAndOpenChatGoesBack)
{
    TSharedRef<SKIVPanel> Panel = BusyPanel();
    const TSharedPtr<FKIVChatTab> Running = Panel->RunningTab;
    const TSharedRef<SWidget> Banner = Panel->MakeWorkingBanner();
    // A low panel: the detail line shows only while the task's chat is not shown.
    ShowAndPaint(Panel, FVector2D(480.0, 500.0));
    EXPECT_EQ(Detail(Banner)->GetVisibility(), EVisibility::Collapsed);

    Panel->NewChat();
    ASSERT_NE(Panel->ActiveTab, Running);
    EXPECT_EQ(Title(Banner)->GetText().ToString(), "Agent working \u00b7 in background");
    EXPECT_EQ(Detail(Banner)->GetVisibility(), EVisibility::Visible);
    EXPECT_TRUE(Str::StartsWith(StaticCastSharedRef<STextBlock>(Detail(Banner))->GetText().ToString(), "Claude \u00b7 "));

    Panel->bSettingsOpen = true;
    const TSharedRef<SButton> OpenChat = StaticCastSharedRef<SButton>(FindWidgets(Banner, "SButton")[0]);
    EXPECT_EQ(OpenChat->GetToolTipText().ToString(), "Show the chat where the agents are working");
    OpenChat->SimulateClick();
    EXPECT_EQ(Panel->ActiveTab, Running);
    EXPECT_FALSE(Panel->bSettingsOpen) << "the chat page shows again";
    EXPECT_EQ(Title(Banner)->GetText().ToString(), "Agent working");
}

TEST_F(FKIVWorkingBannerTest, ATallPanelAlwaysShowsTheDetailLine)
{
    TSharedRef<SKIVPanel> Panel = BusyPanel();
    const TSharedRef<SWidget> Banner = Panel->MakeWorkingBanner();
    ShowAndPaint(Panel, FVector2D(480.0, 700.0));
    EXPECT_EQ(Detail(Banner)->GetVisibility(), EVisibility::Visible);
    EXPECT_EQ(Hex(StaticCastSharedRef<STextBlock>(Detail(Banner))->GetColorAndOpacity()), "9C9C9CFF");
}
