// The status line under a request: the task's state, its steps and the row that shows them live.
#include "Core/Time/PlatformTime.h"
#include "PanelTestFixture.h"
#include "Panel/KIVEndStateColor.h"
#include "Panel/KIVRunView.h"
#include "UI/Widgets/SImage.h"

namespace
{
    // Builds a shared run step with only a state and a name, the element type that
    // FKIVRunView::Steps holds.
    TSharedPtr<FKIVRunStep> Step(EKIVStepState State, const char* Name)
    {
        TSharedPtr<FKIVRunStep> Made = MakeShared<FKIVRunStep>();
        Made->State = State;
        Made->Name = Name;
        return Made;
    }
}

// Steps marked Notice are not counted, failures are counted, and the name shown is that of the
// last Running step in the list, omitted when that name is empty.
TEST_F(FKIVPanelTest, TheStepSummaryCountsStepsFailuresAndNamesTheLatestRunningStep)
{
    using EState = EKIVStepState;
    struct FCase
    {
        TArray<TSharedPtr<FKIVRunStep>> Steps;
        const char* English;
        const char* Italian;
    };
    // The third case names kiv_c, the only running step, among two failures; the fourth names
    // "second", the later of two running steps; the fifth counts the failed step but not the
    // notice.
    const FCase Cases[] = {
        {{}, "0 steps", "0 passi"},
        {{Step(EState::Done, "kiv_a")}, "1 step", "1 passo"},
        {{Step(EState::Done, "a"), Step(EState::Failed, "b"), Step(EState::Running, "kiv_c"), Step(EState::Failed, "d"), Step(EState::Done, "e")},
         "5 steps \u00b7 2 failed \u00b7 kiv_c", "5 passi \u00b7 2 falliti \u00b7 kiv_c"},
        {{Step(EState::Running, "first"), Step(EState::Running, "second")}, "2 steps \u00b7 second", "2 passi \u00b7 second"},
        {{Step(EState::Notice, "note"), Step(EState::Failed, "only")}, "1 step \u00b7 1 failed", "1 passo \u00b7 1 falliti"},
        {{Step(EState::Running, "")}, "1 step", "1 passo"},
    };
    for (const FCase& Case : Cases)
    {
        FKIVRunView View;
        View.Steps = Case.Steps;
        EXPECT_EQ(KIVEditor::StepSummary(View), Case.English);
        // The language is switched only for the Italian check and set back at once, so the next
        // case's English check reads English.
        KIVEditor::SetUiLanguageOverride("it");
        EXPECT_EQ(KIVEditor::StepSummary(View), Case.Italian);
        KIVEditor::SetUiLanguageOverride("en");
    }
}

// The label comes from EndState, bDoneReceived and bNoFinalSummary; a run still without an end
// state shows "Finishing" once done has been received.
TEST_F(FKIVPanelTest, TheTurnStateLabelReadsTheEndStateInBothLanguages)
{
    struct FCase
    {
        int32 EndState;
        bool bFinishing;
        bool bNoSummary;
        const char* English;
        const char* Italian;
    };
    // "Ended without summary" replaces "Completed" only when the run completed; each label has an
    // Italian form.
    const FCase Cases[] = {
        {KIVRunEnd::None, false, false, "Working", "Al lavoro"},
        {KIVRunEnd::None, true, false, "Finishing", "In chiusura"},
        {KIVRunEnd::Completed, false, false, "Completed", "Completato"},
        {KIVRunEnd::Completed, false, true, "Ended without summary", "Terminato senza riepilogo"},
        {KIVRunEnd::Failed, false, false, "Failed", "Non riuscito"},
        {3, false, false, "Stopped", "Fermato"},
        {KIVRunEnd::Stopped, false, false, "Stopped", "Fermato"},
    };
    for (const FCase& Case : Cases)
    {
        FKIVRunView View;
        View.EndState = Case.EndState;
        View.bDoneReceived = Case.bFinishing;
        View.bNoFinalSummary = Case.bNoSummary;
        EXPECT_EQ(KIVEditor::TurnStateLabel(View), Case.English);
        KIVEditor::SetUiLanguageOverride("it");
        EXPECT_EQ(KIVEditor::TurnStateLabel(View), Case.Italian);
        KIVEditor::SetUiLanguageOverride("en");
    }
}

TEST_F(FKIVPanelTest, SameTextTrimmedIgnoresCaseAndSurroundingBlanks)
{
    EXPECT_TRUE(KIVEditor::SameTextTrimmed("  Done.\n", "done."));
    // Two strings that trim to empty count as the same.
    EXPECT_TRUE(KIVEditor::SameTextTrimmed(" ", "\t\n"));
    EXPECT_FALSE(KIVEditor::SameTextTrimmed("Done", "Done!"));
}

// The row is built once and bound to the shared view; every later change to the view must show up
// without calling MakeTaskStatusRow again.
TEST_F(FKIVPanelTest, TheStatusRowFollowsItsTaskWithoutARebuild)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    const TSharedPtr<FKIVRunView> View = MakeShared<FKIVRunView>();
    // The start is set to now, so the first elapsed time reads 0.0s.
    View->StartSeconds = FPlatformTime::Seconds();
    const TSharedRef<SWidget> Row = Panel->MakeTaskStatusRow(View);
    ShowAndPaint(Row);
    // The first text block is the status line; its colour and font are checked against the look of
    // a working task.
    const TSharedRef<STextBlock> Line = StaticCastSharedRef<STextBlock>(FindWidgets(Row, "STextBlock")[0]);
    EXPECT_EQ(Line->GetText().ToString(), "Working \u00b7 0 steps \u00b7 0.0s");
    EXPECT_EQ(Hex(Line->GetColorAndOpacity()), "7A7A7AFF");
    EXPECT_EQ(Line->GetFont().TypefaceFontName, FName("Regular"));
    const TSharedRef<SWidget> Halo = FindWidgets(Row, "SImage")[0];

    // The test clock moves 0.5 s, which reads 0.5s; the model name is appended at the end of the
    // line.
    FClock::Get().Advance(0.5);
    View->Steps.push_back(Step(EKIVStepState::Running, "kiv_blueprint_edit"));
    View->Model = "fake-model";
    EXPECT_EQ(Line->GetText().ToString(), "Working \u00b7 1 step \u00b7 kiv_blueprint_edit \u00b7 0.5s \u00b7 fake-model");
    ASSERT_TRUE(Halo->GetRenderTransform().has_value());
    EXPECT_NE(Halo->GetRenderTransform()->Scale, 1.0) << "the dot pulses while the task runs";

    // Once stopped, ElapsedSeconds replaces the live clock: 125 s shows as 2:05 rather than in
    // seconds.
    View->EndState = KIVRunEnd::Stopped;
    View->ElapsedSeconds = 125.0;
    EXPECT_EQ(Line->GetText().ToString(), "Stopped \u00b7 1 step \u00b7 kiv_blueprint_edit \u00b7 2:05 \u00b7 fake-model");
    // The dot's scale goes back to exactly 1.0 once the task has an end state.
    EXPECT_EQ(Halo->GetRenderTransform()->Scale, 1.0) << "a stopped task's dot is still";
    EXPECT_EQ(Hex(KIVEditor::EndStateColor(KIVRunEnd::Stopped)), "6E6E78FF");
}
