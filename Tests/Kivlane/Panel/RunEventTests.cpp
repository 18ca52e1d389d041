// The event handler's rules one by one: which step a "toolDone" lands on, how notes merge, how texts
// and "done" make the answer, verification lines, the run id, and the cuts of every text.
#include "PanelTestFixture.h"

#include "Core/Text/Str.h"
#include "Panel/KIVRunView.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"

// Fixture that feeds event lines straight into a panel's run event handler, so each rule of the
// handler is checked without any running process.
class FKIVRunEventTest : public FKIVPanelTest
{
protected:
    // A panel running a turn in Mode, its request bubble made.
    TSharedRef<SKIVPanel> Running(const FString& Mode = "agent")
    {
        // Sets up the state a live turn has: a turn in the conversation, the busy flag, and a
        // running tab and task fields that point at turn 0. Without these the handler ignores
        // events, as EventsWithoutATurnChangeNothing shows.
        TSharedRef<SKIVPanel> Panel = MakePanel();
        FKIVConversationTurn Turn;
        Turn.prompt = "Make a door";
        Turn.mode = Mode;
        Panel->ActiveTab->Conversation.turns.push_back(Turn);
        Panel->bBusy = true;
        Panel->RunningTab = Panel->ActiveTab;
        Panel->Task.Tab = Panel->ActiveTab;
        Panel->Task.Mode = Mode;
        Panel->Task.TurnIndex = 0;
        // The request bubble is made before any event arrives, as it would be in a live run.
        Panel->MakeUserBubble(Turn.prompt, {});
        return Panel;
    }

    // Hands each line to the handler in order, as if the lines were read one by one from the run's
    // output.
    static void Feed(SKIVPanel& Panel, std::initializer_list<FString> Lines)
    {
        for (const FString& Line : Lines)
        {
            Panel.HandleRunEvent(Line);
        }
    }

    static const FKIVRunStep& StepAt(const SKIVPanel& Panel, size_t Index) { return *Panel.Task.View->Steps.at(Index); }
};

TEST_F(FKIVRunEventTest, AToolDoneLandsOnItsIdOrOnTheLatestRunningStep)
{
    TSharedRef<SKIVPanel> Panel = Running();
    // The two tools make step-1 and step-2, and the stderr line makes note-3. The toolDone without
    // an id then goes to the latest running tool step.
    Feed(*Panel, {R"({"kind":"tool","name":"kiv_a"})", R"({"kind":"tool","name":"kiv_b"})", R"({"kind":"stderr","text":"warn"})",
                  R"({"kind":"toolDone","ok":false,"seconds":2})"});
    // Ids count across all steps: tools get "step-N" and notes get "note-N", where N is the step's
    // position plus one.
    EXPECT_EQ(StepAt(*Panel, 0).Id, "step-1");
    EXPECT_EQ(StepAt(*Panel, 1).Id, "step-2");
    EXPECT_EQ(StepAt(*Panel, 2).Id, "note-3");
    EXPECT_EQ(StepAt(*Panel, 0).State, EKIVStepState::Running);
    // ok:false marks step-2 Failed and seconds:2 sets its duration, while step-1 stays Running.
    EXPECT_EQ(StepAt(*Panel, 1).State, EKIVStepState::Failed) << "the latest running step, the note passed over";
    EXPECT_EQ(StepAt(*Panel, 1).Seconds, 2.0);

    // The id matches regardless of case, so "STEP-2" finds step-2. On a finished step only the
    // summary and output change; its state and seconds stay.
    Feed(*Panel, {R"({"kind":"toolDone","id":"STEP-2","ok":true,"seconds":9,"summary":"second look","output":"out"})"});
    EXPECT_EQ(StepAt(*Panel, 1).State, EKIVStepState::Failed) << "a finished step keeps its state";
    EXPECT_EQ(StepAt(*Panel, 1).Seconds, 2.0);
    EXPECT_EQ(StepAt(*Panel, 1).Summary, "second look");
    EXPECT_EQ(StepAt(*Panel, 1).Output, "out");
    // An id that matches no step changes nothing, and the event does not fall back to step-1, even
    // though step-1 is still running.
    Feed(*Panel, {R"({"kind":"toolDone","id":"nobody","summary":"lost"})"});
    EXPECT_EQ(StepAt(*Panel, 0).Summary, "") << "an unknown id changes nothing";
}

TEST_F(FKIVRunEventTest, APlanToolWithoutServerIsDoneAtOnce)
{
    TSharedRef<SKIVPanel> Panel = Running();
    // "PLAN" without a server is done at once, whatever its case. With the server "kivlane" it
    // runs like any tool. A tool without a name is named "tool".
    Feed(*Panel, {R"({"kind":"tool","name":"PLAN"})", R"({"kind":"tool","name":"plan","server":"kivlane"})", R"({"kind":"tool"})"});
    EXPECT_EQ(StepAt(*Panel, 0).State, EKIVStepState::Done);
    EXPECT_EQ(StepAt(*Panel, 1).State, EKIVStepState::Running);
    EXPECT_EQ(StepAt(*Panel, 2).Name, "tool");
}

TEST_F(FKIVRunEventTest, NoteLinesShareOneStepUntilAToolComes)
{
    TSharedRef<SKIVPanel> Panel = Running();
    Feed(*Panel, {R"({"kind":"stderr","text":"one"})", "two, no event", R"({"kind":"stderr"})", R"({"kind":"tool","name":"kiv_a"})",
                  R"({"kind":"stderr","text":"four"})"});
    ASSERT_EQ(Panel->Task.View->Steps.size(), 3u);
    // The first three lines share step 0, each line after the first joined with a newline. The
    // stderr without text adds an empty line, which gives "one\ntwo, no event\n".
    EXPECT_EQ(StepAt(*Panel, 0).Summary, "one\ntwo, no event\n");
    EXPECT_EQ(StepAt(*Panel, 2).Summary, "four");
    EXPECT_EQ(StepAt(*Panel, 2).Start, 0.0);

    const FString Long(1500, 'x');
    // The note becomes "four" + "\n" + 1500 x + "\n" + "end", which is 1509 characters. Only the
    // last 1200 are kept, so the end survives and the start is cut.
    Feed(*Panel, {R"({"kind":"stderr","text":")" + Long + R"("})", R"({"kind":"stderr","text":"end"})"});
    EXPECT_EQ(Str::Len(StepAt(*Panel, 2).Summary), 1200) << "a note keeps its last 1200 characters";
    EXPECT_TRUE(Str::EndsWith(StepAt(*Panel, 2).Summary, "x\nend"));
}

TEST_F(FKIVRunEventTest, TextsJoinIntoTheAnswerUntilDoneReplacesIt)
{
    TSharedRef<SKIVPanel> Panel = Running();
    Feed(*Panel, {R"({"kind":"text","text":"A"})", R"({"kind":"text","text":"  "})", R"({"kind":"text","text":"B"})"});
    // Each text after the first joins with a blank line ("\n\n"). The spaces-only text keeps its
    // spaces in the answer, but the view's text blocks leave it out.
    EXPECT_EQ(Panel->Task.AnswerText, "A\n\n  \n\nB") << "a blank text still adds its separator";
    EXPECT_EQ(Panel->Task.View->Texts, (TArray<FString>{"A", "B"}));
    // The done's text is trimmed and replaces the whole answer. A text that arrives after the done
    // changes neither the answer nor the blocks.
    Feed(*Panel, {R"({"kind":"done","ok":true,"text":"  C  "})", R"({"kind":"text","text":"late"})"});
    EXPECT_EQ(Panel->Task.AnswerText, "C");
    EXPECT_EQ(Panel->Task.View->Texts, (TArray<FString>{"A", "B"})) << "a done adds no text block";
    EXPECT_TRUE(Panel->Task.View->bDoneReceived);
    EXPECT_FALSE(Panel->Task.View->bNoFinalSummary);
}

TEST_F(FKIVRunEventTest, ADoneWithoutTextSaysSoAndIsNoPlan)
{
    const struct
    {
        const char* Mode;
        bool bOk;
    } Cases[] = {{"plan", false}, {"agent", true}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Mode);
        TSharedRef<SKIVPanel> Panel = Running(Case.Mode);
        // A text made only of spaces counts as no text.
        Feed(*Panel, {R"({"kind":"done","ok":true,"text":"   "})"});
        EXPECT_EQ(Panel->Task.bDoneOk, Case.bOk);
        EXPECT_TRUE(Str::StartsWith(Panel->Task.AnswerText, "The AI ended without a final summary."));
        EXPECT_TRUE(Panel->Task.View->bNoFinalSummary);
        // CompletedFlag stays false in both modes, so no plan card is offered.
        EXPECT_FALSE(Panel->Task.CompletedFlag) << "no plan card";
    }
}

TEST_F(FKIVRunEventTest, ALineThatIsNoEventIsANoteWhileRunningAndANoticeAfter)
{
    TSharedRef<SKIVPanel> Panel = Running();
    // Empty and blank lines make nothing, "plain output" becomes the single note step, and the
    // status asks the user to check the details.
    Feed(*Panel, {"", "   ", "plain output"});
    ASSERT_EQ(Panel->Task.View->Steps.size(), 1u);
    EXPECT_EQ(Panel->StatusText, "Check task details");
    // Once the turn is stopped, a line that is no event no longer adds a step; it becomes a
    // transcript notice instead.
    Panel->EndTurn(KIVRunEnd::Stopped);
    Feed(*Panel, {"after the end " + FString(5000, 'y')});
    EXPECT_EQ(Panel->Task.View->Steps.size(), 1u);
    const TArray<FString> Texts = ShownTexts(Panel->ActiveTab->TranscriptList);
    const auto Notice = std::find_if(Texts.begin(), Texts.end(), [](const FString& Text) { return Str::StartsWith(Text, "after the end"); });
    ASSERT_NE(Notice, Texts.end());
    // The line is 14 characters of "after the end " plus 5000, which is 5014 in all; the notice is
    // cut to 4000.
    EXPECT_EQ(Str::Len(*Notice), 4000);
}

TEST_F(FKIVRunEventTest, VerificationLinesTakeTheirLevelsColourAndCloseTheGroup)
{
    const struct
    {
        const char* Level;
        const char* Hex;
    } Cases[] = {{"TESTED", "3DD68C"}, {"multiplayer_verified", "3DD68C"}, {"failed_checks", "FF6B6B"}, {"compiled", "A5A5B0"}, {"guessed", "F3C57A"}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Level);
        TSharedRef<SKIVPanel> Panel = Running();
        // The tool opens a group, and the verification closes it and adds its own line to the
        // timeline.
        Feed(*Panel, {R"({"kind":"tool","name":"kiv_a"})", Str::Printf(R"({"kind":"verification","level":"%s","text":"Checked"})", Case.Level)});
        EXPECT_TRUE(Panel->Task.View->Groups[0]->bClosed);
        // The verification line is child 2 of the timeline, after the two children that come
        // before it.
        const TSharedRef<SWidget> Line = Panel->Task.RunTimeline->GetChildren()->GetChildAt(2);
        const TArray<TSharedRef<SWidget>> Labels = FindWidgets(Line, "STextBlock");
        ASSERT_EQ(Labels.size(), 1u);
        const auto& Label = static_cast<const STextBlock&>(*Labels[0]);
        EXPECT_EQ(Label.GetText().ToString(), "Checked");
        // Hex returns RGBA, so full opacity adds "FF" to each expected colour.
        EXPECT_EQ(Hex(Label.GetColorAndOpacity()), FString(Case.Hex) + "FF");
    }
}

TEST_F(FKIVRunEventTest, TheRunIdIsRecordedOnceLiveAndNeverOnReplay)
{
    TSharedRef<SKIVPanel> Panel = Running();
    // During replay, the run id in the init event is ignored.
    Panel->bReplaying = true;
    Feed(*Panel, {R"({"kind":"init","run":"replayed"})"});
    Panel->bReplaying = false;
    EXPECT_EQ(Panel->ActiveTab->Conversation.turns[0].run, "");
    // Live, the first event that has a run field sets the id, whatever its kind; later ones do not
    // replace it.
    Feed(*Panel, {R"({"kind":"unknown","run":"first"})", R"({"kind":"init","run":"second"})"});
    EXPECT_EQ(Panel->ActiveTab->Conversation.turns[0].run, "first") << "any kind carries it; the first one stays";
}

TEST_F(FKIVRunEventTest, EveryTextIsCutToItsField)
{
    TSharedRef<SKIVPanel> Panel = Running();
    // Builds Count 'z' characters to place inside a JSON string.
    const auto Quoted = [](int32 Count) { return FString(Count, 'z'); };
    Feed(*Panel, {Str::Printf(R"({"kind":"tool","id":"t","name":"kiv_python","detail":"%s","code":"%s"})", Quoted(400).c_str(), Quoted(25000).c_str()),
                  Str::Printf(R"({"kind":"toolDone","id":"t","summary":"%s","output":"%s"})", Quoted(700).c_str(), Quoted(9000).c_str()),
                  Str::Printf(R"({"kind":"text","text":"%s"})", Quoted(150000).c_str())});
    // Each input is longer than its limit: detail 300, code 20000, summary 600, output 8000,
    // answer 100000.
    EXPECT_EQ(Str::Len(StepAt(*Panel, 0).Detail), 300);
    EXPECT_EQ(Str::Len(StepAt(*Panel, 0).Code), 20000);
    EXPECT_EQ(Str::Len(StepAt(*Panel, 0).Summary), 600);
    EXPECT_EQ(Str::Len(StepAt(*Panel, 0).Output), 8000);
    EXPECT_EQ(Str::Len(Panel->Task.AnswerText), 100000);
}

TEST_F(FKIVRunEventTest, EventsWithoutATurnChangeNothing)
{
    // MakePanel without Running gives a panel with no turn and not busy.
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Feed(*Panel, {R"({"kind":"tool","name":"kiv_a"})", R"({"kind":"reasoning","text":"hm"})", R"({"kind":"toolDone"})",
                  R"({"kind":"agent","id":"w"})", R"({"kind":"workflow","steps":[{"text":"a"}]})", R"({"kind":"verification","text":"v"})"});
    // Six kinds of events arrive, and none of them makes a view or puts anything in the
    // transcript.
    EXPECT_FALSE(Panel->Task.View);
    EXPECT_TRUE(ShownTexts(Panel->ActiveTab->TranscriptList).empty());
}

TEST_F(FKIVRunEventTest, AgentEventsKeepOneEntryPerWorker)
{
    TSharedRef<SKIVPanel> Panel = Running();
    // "replaces" moves the entry of call-1 to task-9, with case ignored, and the description is
    // kept. "AGENT" is accepted as the kind.
    Feed(*Panel, {R"({"kind":"agent","id":"call-1","description":"Builds the door"})",
                  R"({"kind":"AGENT","id":"task-9","replaces":"CALL-1","state":"pending"})",
                  R"({"kind":"agent","id":"task-9","state":"completed","progress":true,"detail":"half way"})"});
    const FKIVSubAgentMap& Workers = Panel->Task.View->SubAgents;
    ASSERT_EQ(Workers.size(), 1u);
    // Keys are stored in upper case, so the entry for "task-9" is found as "TASK-9".
    const FKIVSubAgentStatus& Worker = *Workers.at("TASK-9");
    EXPECT_EQ(Worker.Description, "Builds the door");
    // With progress:true only the detail is updated; "completed" is ignored and "pending" stays.
    EXPECT_EQ(Worker.State, "pending") << "a progress report never changes the state";
    EXPECT_EQ(Worker.Detail, "half way");
}
