// The queue strip above the composer and the worker cards of the working banner.
#include "PanelTestFixture.h"

#include "Core/Text/Str.h"
#include "Panel/KIVQueueStrip.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVWidgetBuilders.h"
#include "UI/Widgets/SBoxPanel.h"

namespace
{
    // Builds a request with no tab, using the same text for display and prompt.
    FKIVQueuedRequest Request(int32 Id, const FString& Mode, const FString& Text)
    {
        FKIVQueuedRequest Queued;
        Queued.Id = Id;
        Queued.Mode = Mode;
        Queued.DisplayText = Text;
        Queued.Prompt = Text;
        return Queued;
    }

    // Collects the strip's texts in widget tree order, header first.
    TArray<FString> StripTexts(const TSharedPtr<SVerticalBox>& List)
    {
        TArray<FString> Texts;
        KIVEditor::CollectTexts(TSharedRef<SWidget>(List), Texts);
        return Texts;
    }

    TSharedPtr<FKIVSubAgentStatus> Worker(const FString& Id, const FString& State, double Start)
    {
        TSharedPtr<FKIVSubAgentStatus> Status = MakeShared<FKIVSubAgentStatus>();
        Status->Id = Id;
        Status->State = State;
        Status->StartSeconds = Start;
        return Status;
    }
}

// An empty display text shows "Images", and a line break becomes a space. Five hundred copies of
// "é" come back 300 long as measured by Str::Len.
TEST(QueueStrip, RowTextIsOneLineCutAt300CharactersOrImages)
{
    EXPECT_EQ(KIVEditor::QueueRowText(Request(1, "ask", "")), "Images");
    EXPECT_EQ(KIVEditor::QueueRowText(Request(1, "ask", "two\nlines")), "two lines");
    FString Long;
    for (int32 Index = 0; Index < 500; ++Index)
    {
        Long += "\u00e9";
    }
    EXPECT_EQ(Str::Len(KIVEditor::QueueRowText(Request(1, "ask", Long))), 300);
}

// An empty queue shows no slots. Two requests give a header plus one row each, and each row shows
// its mode label before its text. Pausing changes the header and adds a resume button beside the
// remove buttons.
TEST_F(FKIVPanelTest, TheQueueStripListsRequestsAndOffersResumeWhilePaused)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    ASSERT_TRUE(Panel->QueueList);
    EXPECT_EQ(Panel->QueueList->NumSlots(), 0);
    Panel->QueuedRequests = {Request(1, "agent", "Then add a health bar"), Request(2, "ask", "")};
    Panel->RefreshQueueView();
    EXPECT_EQ(Panel->QueueList->NumSlots(), 3) << "a header and one row per request";
    TArray<FString> Texts = StripTexts(Panel->QueueList);
    EXPECT_EQ(Texts, (TArray<FString>{"Queued \u00b7 2 \u00b7 they start one after another", "Agent", "Then add a health bar", "Ask", "Images"}));

    Panel->bQueuePaused = true;
    Panel->RefreshQueueView();
    Texts = StripTexts(Panel->QueueList);
    ASSERT_FALSE(Texts.empty());
    EXPECT_EQ(Texts[0], "Queue paused \u00b7 2");
    EXPECT_EQ(FindWidgets(TSharedRef<SWidget>(Panel->QueueList), "SButton").size(), 3u) << "resume and two remove buttons";

    // No RefreshQueueView call follows, so removing a request must rebuild the strip itself: one
    // request leaves a header and one row, 2 slots.
    Panel->RemoveQueuedRequest(1);
    ASSERT_EQ(Panel->QueuedRequests.size(), 1u);
    EXPECT_EQ(Panel->QueueList->NumSlots(), 2);
    Panel->QueuedRequests.clear();
    Panel->RefreshQueueView();
    EXPECT_EQ(Panel->QueueList->NumSlots(), 0);
}

TEST(SubAgentCards, TitleNamesStateAndTime)
{
    TSharedPtr<FKIVSubAgentStatus> Status = Worker("w1", "running", 100.0);
    // Elapsed time is now minus start: 104 − 100 gives 4.0s, 175 − 100 = 75 gives 1:15, and 90 −
    // 100 is held at 0.0s. With no description the title falls back to "Sub-agent".
    EXPECT_EQ(KIVEditor::SubAgentTitle(*Status, 104.0), "Sub-agent \u00b7 Working \u00b7 4.0s");
    Status->Description = "Builds the HUD";
    Status->State = "Paused";
    EXPECT_EQ(KIVEditor::SubAgentTitle(*Status, 175.0), "Builds the HUD \u00b7 Paused \u00b7 1:15");
    EXPECT_EQ(KIVEditor::SubAgentTitle(*Status, 90.0), "Builds the HUD \u00b7 Paused \u00b7 0.0s") << "never below 0";
}

// Only running, pending and paused workers get cards, and pending shows as Working. Cards run
// oldest first and break ties by id ignoring case: c at 1.0, then A and b at 5.0.
TEST_F(FKIVPanelTest, WorkerCardsShowActiveAndPausedWorkersOldestFirst)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    ASSERT_TRUE(Panel->SubAgentList);
    Panel->RefreshSubAgentList();
    EXPECT_EQ(Panel->SubAgentList->NumSlots(), 0) << "no run view, no cards";

    Panel->Task.View = MakeShared<FKIVRunView>();
    FKIVSubAgentMap& Workers = Panel->Task.View->SubAgents;
    for (const auto& Entry : {Worker("b", "running", 5.0), Worker("A", "pending", 5.0), Worker("c", "paused", 1.0),
                              Worker("d", "completed", 0.5), Worker("e", "failed", 0.2)})
    {
        Entry->Description = Entry->Id;
        Workers[Entry->Id] = Entry;
    }
    Panel->RefreshSubAgentList();
    ASSERT_EQ(Panel->SubAgentList->NumSlots(), 3);
    TArray<FString> Texts;
    KIVEditor::CollectTexts(TSharedRef<SWidget>(Panel->SubAgentList), Texts);
    // Two texts per card put the titles at indexes 0, 2 and 4.
    ASSERT_EQ(Texts.size(), 6u) << "a title and a detail line per card";
    EXPECT_TRUE(Str::StartsWith(Texts[0], "c \u00b7 Paused"));
    EXPECT_TRUE(Str::StartsWith(Texts[2], "A \u00b7 Working")) << "equal start times order by id, ignoring case";
    EXPECT_TRUE(Str::StartsWith(Texts[4], "b \u00b7 Working"));
}
