// The cards of a turn's timeline as the user sees them: the activity group's header and folding, the
// progress card's header and lists, the request bubble, the plan card, the script card, and the
// notice, retry and resume cards.
#include "PanelTestFixture.h"

#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Core/Time/Clock.h"
#include "Core/Time/PlatformTime.h"
#include "Panel/KIVMentionHighlight.h"
#include "Panel/KIVPlanCard.h"
#include "Panel/KIVProgressCard.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVTranscriptView.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SScrollBox.h"

namespace
{
    // Case-sensitive substring match over any of the shown texts.
    bool Has(const TArray<FString>& Texts, const FString& Needle)
    {
        return std::any_of(Texts.begin(), Texts.end(), [&Needle](const FString& Text) { return Str::Contains(Text, Needle, ESearchCase::CaseSensitive); });
    }

    const STextBlock& TextAt(const TArray<TSharedRef<SWidget>>& Blocks, size_t Index)
    {
        // at() throws on a missing index; the cast relies on the list having come from
        // FindWidgets(..., "STextBlock").
        return static_cast<const STextBlock&>(*Blocks.at(Index));
    }
}

// Fixture for timeline tests; run events are fed as raw lines into a panel that already has an
// open turn.
class FKIVTimelineCardTest : public FKIVPanelTest
{
protected:
    // A busy panel whose running task belongs to the shown tab, with the given mode and agents and
    // a first request bubble, so run events have a timeline to fill.
    TSharedRef<SKIVPanel> Running(const FString& Mode = "agent", const FString& Agents = "auto")
    {
        TSharedRef<SKIVPanel> Panel = MakePanel();
        Panel->bBusy = true;
        Panel->RunningTab = Panel->ActiveTab;
        Panel->Task.Tab = Panel->ActiveTab;
        Panel->Task.Mode = Mode;
        Panel->Task.Agents = Agents;
        Panel->MakeUserBubble("Make a door", {});
        return Panel;
    }

    static void Feed(SKIVPanel& Panel, std::initializer_list<FString> Lines)
    {
        for (const FString& Line : Lines)
        {
            // Lines are handled in order, one at a time, like the runner's stream.
            Panel.HandleRunEvent(Line);
        }
    }

    // The timeline's item at Index (0 is the processing row).
    static TSharedRef<SWidget> TimelineItem(const SKIVPanel& Panel, int32 Index)
    {
        // Reads the timeline widget live, so its indices shift as cards are added.
        return Panel.Task.RunTimeline->GetChildren()->GetChildAt(Index);
    }
};

TEST_F(FKIVTimelineCardTest, AGroupPulsesWhileLiveThenFoldsIntoItsSummary)
{
    TSharedRef<SKIVPanel> Panel = Running();
    // One failed step of two seconds opens the first activity group.
    Feed(*Panel, {R"({"kind":"tool","id":"a","name":"kiv_a"})", R"({"kind":"toolDone","id":"a","ok":false,"seconds":2})"});
    const TSharedRef<SWidget> Card = TimelineItem(*Panel, 1);
    // The group card holds its header button first and its step rows second.
    const TSharedRef<SWidget> Header = Card->GetChildren()->GetChildAt(0);
    const TSharedRef<SWidget> Rows = Card->GetChildren()->GetChildAt(1);
    const TSharedRef<SWidget> Title = FindWidgets(Header, "STextBlock")[0];
    const auto& TitleText = static_cast<const STextBlock&>(*Title);
    const TSharedRef<SWidget> Chevron = FindWidgets(Header, "SImage").back();

    // The dots advance every 0.4 s through ".", ".." and "...".
    const TArray<FString> Dots = {".", "..", "..."};
    // Chopping the 10 characters of "Processing" leaves the dots. The starting phase depends on
    // the clock, so the test finds it first and then expects the cycle to go on from there.
    const auto Shown = std::find(Dots.begin(), Dots.end(), Str::RightChop(TitleText.GetText().ToString(), 10));
    ASSERT_NE(Shown, Dots.end()) << TitleText.GetText().ToString();
    for (int32 Step = 0; Step < 4; ++Step)
    {
        // Modulo 3 wraps the cycle: starting at ".." (index 1), steps 0 to 3 expect "..", "...",
        // "." and "..".
        EXPECT_EQ(TitleText.GetText().ToString(), "Processing" + Dots[((Shown - Dots.begin()) + Step) % 3]);
        FClock::Get().Advance(0.4);
    }
    // While the group is live it has no chevron and no tooltip, and clicks do not fold it.
    EXPECT_EQ(Chevron->GetVisibility(), EVisibility::Collapsed);
    EXPECT_EQ(Header->GetToolTipText().ToString(), "");
    StaticCastSharedRef<SButton>(Header)->SimulateClick();
    EXPECT_EQ(Rows->GetVisibility(), EVisibility::Visible) << "a click on a live group changes nothing";

    // The text block closes the first group and the next tool opens a second one, as the assertion
    // message states.
    Feed(*Panel, {R"({"kind":"text","text":"Now the frame."})", R"({"kind":"tool","name":"kiv_b"})"});
    ASSERT_EQ(Panel->Task.View->Groups.size(), 2u) << "a text block closes the group; the next step opens another";
    // "Thought for 2s" comes from the two seconds of the failed step.
    EXPECT_EQ(TitleText.GetText().ToString(), "Thought for 2s \u00b7 Called 1 tool \u00b7 1 failed");
    EXPECT_EQ(Hex(TitleText.GetColorAndOpacity()), "D9A441FF") << "a failed step marks the summary";
    EXPECT_EQ(Rows->GetVisibility(), EVisibility::Collapsed) << "a closed group starts folded";
    EXPECT_EQ(Header->GetToolTipText().ToString(), "Show or hide the steps");
    StaticCastSharedRef<SButton>(Header)->SimulateClick();
    EXPECT_EQ(Rows->GetVisibility(), EVisibility::Visible);
    EXPECT_TRUE(Panel->Task.View->Groups[0]->bExpanded);
}

// Reasoning, plain text and a line that is not JSON hide the processing row; a script step or a
// verification line leaves it shown.
TEST_F(FKIVTimelineCardTest, TheProcessingRowWaitsForTheFirstGroupOrText)
{
    const std::pair<const char*, bool> Cases[] = {
        {R"({"kind":"reasoning","text":"thinking"})", false},
        {R"({"kind":"text","text":"Hello"})", false},
        {R"J({"kind":"tool","name":"kiv_python","code":"print(1)"})J", true},
        {R"({"kind":"verification","level":"tested","text":"ok"})", true},
        {"a runner line", false},
    };
    for (const auto& [Line, bStillShown] : Cases)
    {
        SCOPED_TRACE(Line);
        TSharedRef<SKIVPanel> Panel = Running();
        Feed(*Panel, {Line});
        EXPECT_EQ(TimelineItem(*Panel, 0)->GetVisibility() == EVisibility::Visible, bStillShown);
    }
}

TEST_F(FKIVTimelineCardTest, TheProgressCardCountsDoneStepsAndKeepsItsPlace)
{
    TSharedRef<SKIVPanel> Panel = Running();
    // A workflow event without steps or phases builds no card.
    Feed(*Panel, {R"({"kind":"workflow"})"});
    EXPECT_FALSE(Panel->Task.View->bProgressCardBuilt) << "nothing to show yet";
    // The empty-text item and the bare number 7 are dropped, leaving two steps. "RUNNING" counts
    // as running, so there are two ✓ (Read, Plan), two ● (Build twice) and one ○ (Review).
    Feed(*Panel, {R"({"kind":"tool","name":"kiv_a"})",
                  R"({"kind":"workflow","steps":[{"text":"Read","state":"done"},{"text":"Build","state":"running"},{"text":""},7],"phases":[{"text":"Plan","state":"done"},{"text":"Build","state":"RUNNING"},{"text":"Review","state":"waiting"}]})",
                  R"({"kind":"tool","name":"kiv_b"})"});
    const FKIVRunView& View = *Panel->Task.View;
    EXPECT_TRUE(View.Groups[0]->bClosed) << "the new card closes the group";
    ASSERT_EQ(View.WorkflowSteps.size(), 2u) << "items without text are skipped";
    // Item 2, after the processing row and the group that the card closed.
    const TSharedRef<SWidget> Card = TimelineItem(*Panel, 2);
    const TArray<FString> Texts = ShownTexts(Card);
    EXPECT_TRUE(Has(Texts, "Progress \u00b7 1/2 steps \u00b7 "));
    EXPECT_TRUE(Has(Texts, "50%"));
    EXPECT_TRUE(Has(Texts, "Running: Build"));
    EXPECT_EQ(std::count(Texts.begin(), Texts.end(), FString("\u2713")), 2);
    EXPECT_EQ(std::count(Texts.begin(), Texts.end(), FString("\u25cf")), 2);
    EXPECT_EQ(std::count(Texts.begin(), Texts.end(), FString("\u25cb")), 1);

    // An empty steps array clears the steps but keeps the phases; the same card widget stays in
    // place and loses its count and percentage.
    Feed(*Panel, {R"({"kind":"workflow","steps":[]})"});
    EXPECT_TRUE(View.WorkflowSteps.empty());
    EXPECT_EQ(View.WorkflowPhases.size(), 3u) << "phases stay";
    EXPECT_EQ(TimelineItem(*Panel, 2), Card) << "the card keeps its place";
    EXPECT_TRUE(Has(ShownTexts(Card), "Progress \u00b7 "));
    EXPECT_FALSE(Has(ShownTexts(Card), "%"));
}

// Percentages round halves up: 1/8 = 12.5% shows 13% and 2/3 = 66.7% shows 67%. Now 165 minus
// start 100 gives 65 s, shown as 1:05.
TEST_F(FKIVTimelineCardTest, TheProgressHeaderRoundsHalvesUp)
{
    const struct
    {
        int32 Done;
        int32 Total;
        const char* Title;
        const char* Percent;
    } Cases[] = {{1, 8, "Progress \u00b7 1/8 steps \u00b7 1:05", "13%"}, {2, 3, "Progress \u00b7 2/3 steps \u00b7 1:05", "67%"},
                 {0, 0, "Progress \u00b7 1:05", ""}, {3, 3, "Progress \u00b7 3/3 steps \u00b7 1:05", "100%"}};
    for (const auto& Case : Cases)
    {
        FKIVRunView View;
        View.StartSeconds = 100.0;
        for (int32 Index = 0; Index < Case.Total; ++Index)
        {
            // "DONE" in upper case still counts as done.
            View.WorkflowSteps.push_back({"step", Index < Case.Done ? "DONE" : "waiting"});
        }
        EXPECT_EQ(KIVEditor::ProgressTitle(&View, 165.0), Case.Title);
        EXPECT_EQ(KIVEditor::ProgressPercentText(&View), Case.Percent);
        // Once ElapsedSeconds is set it replaces now minus start, so passing 999 changes nothing.
        View.ElapsedSeconds = 65.0;
        EXPECT_EQ(KIVEditor::ProgressTitle(&View, 999.0), Case.Title) << "a finished run's clock is frozen";
    }
    // A null view gives an empty title.
    EXPECT_EQ(KIVEditor::ProgressTitle(nullptr, 0.0), "");
}

TEST_F(FKIVTimelineCardTest, SubAgentReportsKeepOneRowPerIdUpToTwenty)
{
    TSharedRef<SKIVPanel> Panel = Running();
    // A report without an id is dropped.
    Feed(*Panel, {R"({"kind":"subagent","state":"running"})"});
    EXPECT_TRUE(Panel->Task.View->SubAgentReports.empty()) << "a report without id is ignored";
    // 25 distinct ids are fed, but at most 20 rows are kept.
    for (int32 Index = 0; Index < 25; ++Index)
    {
        Feed(*Panel, {Str::Printf(R"({"kind":"subagent","id":"sa-%d","domain":"blueprint","state":"running","steps":2,"maxSteps":10})", Index)});
    }
    // "SA-3" matches "sa-3" regardless of case, so it replaces that report where it stands instead
    // of adding a row.
    Feed(*Panel, {R"({"kind":"subagent","id":"SA-3","domain":"blueprint","state":"done","verification":"read_only","request":"Tidy","steps":4,"maxSteps":10,"seconds":75})"});
    const FKIVRunView& View = *Panel->Task.View;
    ASSERT_EQ(View.SubAgentReports.size(), 20u);
    EXPECT_TRUE(Str::Contains(KIVEditor::JsonToString(View.SubAgentReports[3], false), "Tidy")) << "the latest report, in its first place";
    const TArray<FString> Rows = ShownTexts(View.ReportsBox);
    // done with read_only shows "Done · no changes"; 4 of 10 steps reads 4/10 and 75 seconds reads
    // 1:15.
    EXPECT_TRUE(Has(Rows, "Done \u00b7 no changes"));
    EXPECT_TRUE(Has(Rows, "4/10"));
    EXPECT_TRUE(Has(Rows, "1:15"));
    EXPECT_EQ(View.ReportsBox->NumSlots(), 20);

    const struct
    {
        const char* Report;
        const char* Hex;
        const char* Status;
    } Looks[] = {
        {R"({"id":"x","state":"done","verification":"partial"})", "F3C57A", "Done \u00b7 partly verified"},
        {R"({"id":"x","state":"done","verification":"verified"})", "3DD68C", "Done \u00b7 verified"},
        {R"({"id":"x","state":"timeout"})", "FF6B6B", "Time limit"},
        {R"({"id":"x","state":"running","tool":"kiv_python"})", "F3C57A", "Working \u00b7 kiv_python"},
    };
    for (const auto& Look : Looks)
    {
        const TSharedPtr<SVerticalBox> Box = SNew(SVerticalBox);
        // Fills a new box directly, without a panel; the status is the second text block of the
        // row.
        KIVEditor::FillSubAgentReports({KIVEditor::ParseJsonObject(Look.Report)}, Box);
        const TArray<TSharedRef<SWidget>> Texts = FindWidgets(Box, "STextBlock");
        EXPECT_EQ(TextAt(Texts, 1).GetText().ToString(), Look.Status) << Look.Report;
        EXPECT_EQ(Hex(TextAt(Texts, 1).GetColorAndOpacity()), FString(Look.Hex) + "FF") << Look.Report;
    }
}

TEST_F(FKIVTimelineCardTest, TheRequestBubbleShowsTextImagesAndTheModeOfItsTurn)
{
    const struct
    {
        const char* Mode;
        const char* Agents;
        const char* Label;
    } Cases[] = {{"agent", "3", "Agent \u00b7 3 agents"}, {"AGENT", "Auto", "Agent"}, {"plan", "3", "Plan"}, {"debug", "1", "Debug \u00b7 1 agent"},
                 {"ask", "", "Ask"}};
    for (const auto& Case : Cases)
    {
        TSharedRef<SKIVPanel> Panel = Running(Case.Mode, Case.Agents);
        EXPECT_TRUE(Has(ShownTexts(Panel->ActiveTab->TranscriptList), Case.Label)) << Case.Mode;
    }

    TSharedRef<SKIVPanel> Panel = Running();
    Panel->bBusy = false;
    Panel->MakeUserBubble("", {"/tmp/a.png", "/tmp/b.png"});
    const TSharedPtr<SVerticalBox>& List = Panel->ActiveTab->TranscriptList;
    // A request made of images alone is anchored with the text "(images)".
    EXPECT_EQ(Panel->ActiveTab->RequestAnchors.back().Text, "(images)");
    // The first request has 4 units of top padding; later ones have 18.
    EXPECT_EQ(List->GetSlot(0).GetPadding().Top, 4.f) << "the first request sits close to the top";
    int32 Second = 0;
    // Walks the list slots to find the widget of the second request anchor, so its padding and the
    // following slot can be checked.
    while (Second < List->NumSlots() && List->GetChildren()->GetChildAt(Second) != Panel->ActiveTab->RequestAnchors[1].Widget)
    {
        ++Second;
    }
    ASSERT_LT(Second, List->NumSlots());
    EXPECT_EQ(List->GetSlot(Second).GetPadding().Top, 18.f);
    // The slot after the anchor holds one SBox per image.
    EXPECT_EQ(FindWidgets(List->GetChildren()->GetChildAt(Second + 1), "SBox").size(), 2u) << "one thumbnail per image";

    const TArray<TSharedRef<SWidget>> Chips = FindWidgets(List, "SButton");
    ASSERT_FALSE(Chips.empty());
    EXPECT_TRUE(Chips[0]->IsEnabled());
    Panel->bBusy = true;
    // The chip is enabled live from bBusy, with no rebuild of the bubble.
    EXPECT_FALSE(Chips[0]->IsEnabled()) << "no request goes back to the composer while a task runs";
}

TEST_F(FKIVTimelineCardTest, MentionsBecomeRunsAndEverythingElseIsEscaped)
{
    // Only an @ at the start of a word becomes a mention run, and it takes the whole word with its
    // trailing comma. An @ after a letter or "(", or standing alone, stays text. The characters &,
    // <, > and " are escaped.
    const std::pair<const char*, const char*> Cases[] = {
        {"Expand @Lvl_Arena now", "Expand <KIV.Mention>@Lvl_Arena</> now"},
        {"@Hero, and <b>", "<KIV.Mention>@Hero,</> and &lt;b&gt;"},
        {"mail a@b.c or @ alone @", "mail a@b.c or @ alone @"},
        {"\"x\" & @y", "&quot;x&quot; &amp; <KIV.Mention>@y</>"},
        // White space beyond ASCII ends a word and starts one, as in the composer.
        {"see\u2003@Hero\u2003now", "see\u2003<KIV.Mention>@Hero</>\u2003now"},
        {"(@Hero).", "(@Hero)."},
    };
    for (const auto& [Text, Markup] : Cases)
    {
        EXPECT_EQ(KIVEditor::HighlightMentions(Text), Markup) << Text;
    }
}

TEST_F(FKIVTimelineCardTest, APlanCardIsNumberedAndStartsOnlyAfterItsRunSucceeded)
{
    // The title skips blank lines, heading hashes and bold markers and trims blanks; a plan made
    // only of hashes has no title.
    const std::pair<const char*, const char*> Titles[] = {
        {"\n\n## **Health component**\nbody", "Health component"},
        {"#\n###\n\n", ""},
        {"  Plain first line  ", "Plain first line"},
    };
    for (const auto& [Plan, Title] : Titles)
    {
        EXPECT_EQ(KIVEditor::PlanTitle(Plan), Title);
    }
    // The title is cut to 90 characters.
    EXPECT_EQ(Str::Len(KIVEditor::PlanTitle(FString(120, 'p'))), 90);

    TSharedRef<SKIVPanel> Panel = Running("plan");
    Feed(*Panel, {R"({"kind":"done","ok":true,"text":"# First plan"})"});
    // The card's start button reads this shared flag, which the exit event sets later.
    const TSharedPtr<bool> FirstReady = Panel->Task.CompletedFlag;
    ASSERT_TRUE(FirstReady);
    EXPECT_TRUE(Has(ShownTexts(Panel->Task.ResultBox), "Plan \u00b7 First plan  v1"));
    const TArray<TSharedRef<SWidget>> Buttons = FindWidgets(Panel->Task.ResultBox, "SButton");
    const TSharedRef<SWidget> Start = Buttons.back();
    // A done event alone does not make the plan ready; it takes an exit with code 0.
    EXPECT_FALSE(Start->IsEnabled()) << "the process has not exited yet";
    Panel->HandleRunEvent(R"({"kind":"exit","code":0})");
    EXPECT_TRUE(*FirstReady);
    EXPECT_TRUE(Start->IsEnabled());

    Panel->bBusy = true;
    Panel->Task.Mode = "plan";
    Panel->MakeUserBubble("Revise it", {});
    Feed(*Panel, {R"({"kind":"done","ok":true,"text":"# Second plan"})"});
    // The version rises to v2 for the second plan in the same tab.
    EXPECT_TRUE(Has(ShownTexts(Panel->Task.ResultBox), "Plan \u00b7 Second plan  v2"));
    // The first card's button is also disabled while any task runs, not only while its own flag is
    // unset.
    EXPECT_FALSE(Start->IsEnabled()) << "no plan starts while a task runs";
    Panel->StopTask();
    // Stopping gives the new run's flag no value of true, while the first card keeps its own flag
    // and its enabled button.
    EXPECT_FALSE(*Panel->Task.CompletedFlag) << "stopping its own run leaves the plan unready";
    EXPECT_TRUE(*FirstReady) << "a later task never changes an earlier card";
    EXPECT_TRUE(Start->IsEnabled());

    TSharedRef<SKIVPanel> Failed = Running("plan");
    // A non-zero exit code leaves the plan unready even after a successful done event.
    Feed(*Failed, {R"({"kind":"done","ok":true,"text":"# Plan"})", R"({"kind":"exit","code":3})"});
    EXPECT_FALSE(*Failed->Task.CompletedFlag) << "a failed exit leaves it disabled";
}

TEST_F(FKIVTimelineCardTest, AScriptCardShowsItsCodeAndTheOutputOnceItArrives)
{
    TSharedRef<SKIVPanel> Panel = Running();
    // A tool named "KIV_PYTHON", or execute_python_code, becomes a script card rather than a group
    // step; the code field is preferred over the detail field.
    Feed(*Panel, {R"J({"kind":"tool","id":"p","server":"kivlane","name":"KIV_PYTHON","detail":"import unreal","code":"import unreal\nprint(1)"})J",
                  R"J({"kind":"tool","id":"q","name":"execute_python_code","detail":"print(2)"})J"});
    EXPECT_TRUE(Panel->Task.View->Groups.empty()) << "scripts are cards of their own";
    const TSharedRef<SWidget> Card = TimelineItem(*Panel, 1);
    const TSharedRef<SWidget> Header = FindWidgets(Card, "SButton")[0];
    EXPECT_EQ(Header->GetToolTipText().ToString(), "kivlane \u00b7 KIV_PYTHON");
    const TArray<FString> Texts = ShownTexts(Card);
    EXPECT_TRUE(Has(Texts, "import unreal\nprint(1)"));
    EXPECT_TRUE(Has(ShownTexts(TimelineItem(*Panel, 2)), "print(2)")) << "without code the detail is the script";

    // The card's first child holds the header and the body; the output box is the fourth child
    // inside the body.
    const TSharedRef<SWidget> Body = Card->GetChildren()->GetChildAt(0)->GetChildren()->GetChildAt(1);
    EXPECT_EQ(Body->GetVisibility(), EVisibility::Collapsed) << "a card starts closed";
    StaticCastSharedRef<SButton>(Header)->SimulateClick();
    EXPECT_EQ(Body->GetVisibility(), EVisibility::Visible);
    const TSharedRef<SWidget> OutputBox = Body->GetChildren()->GetChildAt(0)->GetChildren()->GetChildAt(3);
    EXPECT_EQ(OutputBox->GetVisibility(), EVisibility::Collapsed) << "no output yet";
    // A toolDone with output fills the output box and shows it, and its ok being false marks the
    // card failed.
    Feed(*Panel, {R"({"kind":"toolDone","id":"p","ok":false,"output":"Traceback"})"});
    EXPECT_EQ(OutputBox->GetVisibility(), EVisibility::Visible);
    EXPECT_TRUE(Has(ShownTexts(Card), "Traceback"));
    EXPECT_TRUE(Has(ShownTexts(Card), "failed \u00b7 "));

    Panel->EndTurn(KIVRunEnd::Completed);
    // After the turn ends, every step is opened; a null view is accepted.
    KIVEditor::ExpandAllSteps(Panel->Task.View);
    EXPECT_TRUE(std::all_of(Panel->Task.View->Steps.begin(), Panel->Task.View->Steps.end(),
                            [](const TSharedPtr<FKIVRunStep>& Step) { return Step->bExpanded; }));
    KIVEditor::ExpandAllSteps(nullptr);
}

// Before a picture of a folded conversation every card and step list of the gathered turns closes, in
// the transcript as shown; a turn left out keeps its own.
TEST_F(FKIVTimelineCardTest, CollapsingATranscriptFoldsEveryGatheredTurn)
{
    TSharedRef<SKIVPanel> Panel = Running();
    // Each call resets the task, opens a new request, adds a failed group step and a script card,
    // ends the turn as failed and opens all its steps, then returns that turn's view.
    const auto Turn = [&Panel](const FString& Prompt) {
        Panel->Task = FKIVTaskState();
        Panel->Task.Tab = Panel->ActiveTab;
        Panel->Task.Mode = "agent";
        Panel->MakeUserBubble(Prompt, {});
        Feed(*Panel, {R"({"kind":"tool","id":"a","name":"kiv_a"})", R"({"kind":"toolDone","id":"a","ok":false})",
                      R"J({"kind":"tool","id":"p","name":"kiv_python","code":"print(1)"})J"});
        const TSharedPtr<FKIVRunView> View = Panel->Task.View;
        Panel->EndTurn(KIVRunEnd::Failed);
        KIVEditor::ExpandAllSteps(View);
        return View;
    };
    const TSharedPtr<FKIVRunView> First = Turn("One");
    // Widgets of the first turn are taken before the later turns add more items to the timeline.
    const TSharedRef<SWidget> FirstRows = TimelineItem(*Panel, 1)->GetChildren()->GetChildAt(1);
    const TSharedRef<SWidget> FirstScriptBody = TimelineItem(*Panel, 2)->GetChildren()->GetChildAt(0)->GetChildren()->GetChildAt(1);
    const TSharedPtr<FKIVRunView> Second = Turn("Two");
    const TSharedPtr<FKIVRunView> LeftOut = Turn("Three");
    ASSERT_EQ(FirstRows->GetVisibility(), EVisibility::Visible);
    ASSERT_EQ(FirstScriptBody->GetVisibility(), EVisibility::Visible);

    const auto View = MakeShared<FKIVTranscriptView>();
    View->AddTurn(*First);
    View->AddTurn(*Second);
    // Two cards and one step list for each of the two gathered turns.
    EXPECT_EQ(View->Cards.size(), 4u);
    EXPECT_EQ(View->StepLists.size(), 2u);
    KIVEditor::CollapseTranscriptItems(View);
    for (const TSharedPtr<FKIVRunView>& Folded : {First, Second})
    {
        EXPECT_TRUE(std::none_of(Folded->Steps.begin(), Folded->Steps.end(), [](const TSharedPtr<FKIVRunStep>& Step) { return Step->bExpanded; }));
        EXPECT_TRUE(std::none_of(Folded->Groups.begin(), Folded->Groups.end(), [](const TSharedPtr<FKIVActivityGroup>& Group) { return Group->bExpanded; }));
    }
    EXPECT_EQ(FirstRows->GetVisibility(), EVisibility::Collapsed);
    EXPECT_EQ(FirstScriptBody->GetVisibility(), EVisibility::Collapsed);
    // The third turn was not added, so its group and its script step, Steps[1], stay open.
    EXPECT_TRUE(LeftOut->Groups[0]->bExpanded && LeftOut->Steps[1]->bExpanded) << "only the gathered turns fold";
    // A null transcript view is accepted.
    KIVEditor::CollapseTranscriptItems(nullptr);
}

TEST_F(FKIVTimelineCardTest, NoticesGoToTheTaskTabAndRetryCardsWorkOnce)
{
    TSharedRef<SKIVPanel> Panel = Running();
    const TSharedPtr<FKIVChatTab> TaskTab = Panel->ActiveTab;
    Panel->NewChat();
    ASSERT_NE(Panel->ActiveTab, TaskTab);
    // While busy, a notice goes to the running task's tab, not to the new chat that is shown.
    Panel->AppendNotice("for the task");
    EXPECT_TRUE(Has(ShownTexts(TaskTab->TranscriptList), "for the task"));
    Panel->bBusy = false;
    // Once idle, a notice goes to the shown tab.
    Panel->AppendNotice("for the shown tab");
    EXPECT_TRUE(Has(ShownTexts(Panel->ActiveTab->TranscriptList), "for the shown tab"));

    FKIVConversationTurn Turn;
    Turn.prompt = "Make a door";
    Turn.mode = "agent";
    const struct
    {
        bool bRetry;
        const char* Language;
        const char* Button;
        const char* Explanation;
    } Cases[] = {
        {true, "en", "\u21bb  Retry", "Retry: the AI first reads the error"},
        {false, "en", "\u25b7  Resume", "Paused. Resume goes on"},
        {true, "it", "\u21bb  Riprova", "Riprova: l'AI legge prima l'errore"},
    };
    for (const auto& Case : Cases)
    {
        KIVEditor::SetUiLanguageOverride(Case.Language);
        // A card for the same turn with retry or resume wording; it is appended last to the shown
        // tab.
        Panel->AppendRetryCard(Panel->ActiveTab, Turn, Case.bRetry, "It broke");
        const TSharedRef<SWidget> Card = Panel->ActiveTab->TranscriptList->GetChildren()->GetChildAt(Panel->ActiveTab->TranscriptList->NumSlots() - 1);
        EXPECT_TRUE(Has(ShownTexts(Card), Case.Explanation));
        const TSharedRef<SButton> Button = StaticCastSharedRef<SButton>(FindWidgets(Card, "SButton")[0]);
        EXPECT_TRUE(Has(ShownTexts(Button), Case.Button));
        Panel->bBusy = true;
        // Two clicks while busy queue one request and leave the button disabled.
        Button->SimulateClick();
        Button->SimulateClick();
        EXPECT_FALSE(Button->IsEnabled());
        Panel->bBusy = false;
    }
    // One request was queued for each of the three cards.
    EXPECT_EQ(Panel->QueuedRequests.size(), 3u) << "each card sends its request once";
    EXPECT_TRUE(Str::StartsWith(Panel->QueuedRequests[1].DisplayText, "\u25b7 Resume: Make a door"));
}

TEST_F(FKIVTimelineCardTest, TheFailureTextNamesTheLastStepThatSaysWhatWentWrong)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->Task.AnswerText = "the answer";
    // With no run view, the failure text is the answer text.
    EXPECT_EQ(Panel->TaskFailureText(), "the answer") << "no run view";
    Panel = Running();
    Panel->Task.AnswerText = "";
    EXPECT_EQ(Panel->TaskFailureText(), "");
    Feed(*Panel, {R"({"kind":"tool","id":"a","name":"kiv_blueprint_edit"})",
                  R"({"kind":"toolDone","id":"a","ok":false,"summary":"Compile failed: pin JumpZ not found"})",
                  R"({"kind":"tool","id":"b","name":"kiv_done"})", R"({"kind":"toolDone","id":"b"})"});
    // The failed step's summary is named after its tool; the later step with no ok field is passed
    // over.
    EXPECT_EQ(Panel->TaskFailureText(), "kiv_blueprint_edit: Compile failed: pin JumpZ not found");
    Feed(*Panel, {R"({"kind":"stderr","text":"quota reached"})", R"({"kind":"tool","id":"c","name":"kiv_c"})",
                  R"({"kind":"toolDone","id":"c","ok":false})"});
    // The stderr note is the newest step that says what went wrong; the later failed step without
    // a summary is passed over, and a note shows no name.
    EXPECT_EQ(Panel->TaskFailureText(), "quota reached") << "a failure without a summary is passed over; a note has no name";
}
