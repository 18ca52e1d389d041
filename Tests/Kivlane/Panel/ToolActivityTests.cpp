// How tool steps read: labels and icons by tool name (rule order, whole words), state texts, the
// summary line of a group, durations, and the two lines of the background-agents banner.
#include "PanelTestFixture.h"

#include "Core/Text/Str.h"
#include "Core/Time/Clock.h"
#include "Core/Time/PlatformTime.h"
#include "Panel/KIVActivityLine.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVToolActivityRows.h"
#include "Runner/KivlaneRunner.h"

namespace
{
    // Builds a bare step with only name, server and state set; every other field keeps the default
    // it gets from MakeShared, and the state defaults to Running.
    TSharedPtr<FKIVRunStep> Step(const FString& Name, EKIVStepState State = EKIVStepState::Running, const FString& Server = FString())
    {
        const TSharedPtr<FKIVRunStep> Made = MakeShared<FKIVRunStep>();
        Made->Name = Name;
        Made->Server = Server;
        Made->State = State;
        return Made;
    }

    // Every timed step is named kiv_asset_search, so only state, start and duration vary; the
    // tables below pass a negative Seconds for a step with no recorded duration.
    TSharedPtr<FKIVRunStep> Timed(EKIVStepState State, double Start, double Seconds)
    {
        const TSharedPtr<FKIVRunStep> Made = Step("kiv_asset_search", State);
        Made->Start = Start;
        Made->Seconds = Seconds;
        return Made;
    }
}

using FKIVToolActivityTest = FKIVPanelTest;

// Each row gives a tool name, its server, the label while running, the label once finished, and
// the icon; kiv_mesh_uv_check reading "Checking UVs" rather than "Fixing UVs" shows the check rule
// is tried before the plain uv rule, while kiv_asset_inspect and kiv_blueprint_create fall through
// to their raw names.
TEST_F(FKIVToolActivityTest, LabelsAndIconsFollowTheFirstMatchingRule)
{
    const struct
    {
        const char* Name;
        const char* Server;
        const char* Running;
        const char* Finished;
        const char* Icon;
    } Cases[] = {
        {"tool", "", "tool", "tool", "Icons.Tools"},
        {"kiv_asset_search", "kivlane", "Searching the project", "Searched the project", "Icons.Search"},
        {"WebSearch", "", "Searching the project", "Searched the project", "Icons.Search"},
        {"grep", "", "Searching the project", "Searched the project", "Icons.Search"},
        // The label lists it; the icon's search rule does not, and "set" is no word of its name.
        {"find_assets", "", "Searching the project", "Searched the project", "Icons.Tools"},
        {"kiv_mesh_uv_check", "", "Checking UVs", "UVs checked", "Icons.Info"},
        {"kiv_mesh_uv", "", "Fixing UVs", "UVs fixed", "Icons.Edit"},
        {"kiv_gen_image", "", "Generating pictures", "Pictures generated", "Icons.Plus"},
        {"kiv_gen_job", "", "Following a generation", "Generation checked", "Icons.Info"},
        {"kiv_pie_scene", "", "Reading the game world", "Read the game world", "Icons.Play"},
        {"kiv_memory", "", "Project memory", "Project memory", "Icons.Tools"},
        {"plan", "", "Task list", "Task list", "Icons.Check"},
        {"Task", "", "Sub-agent working", "Sub-agent", "Icons.Role"},
        {"delegate", "agents", "Sub-agent working", "Sub-agent", "Icons.Role"},
        {"kiv_skill", "agents", "Loading a skill", "Loaded a skill", "Icons.Documentation"},
        {"Bash", "", "Command", "Command", "Icons.Tools"},
        {"Write", "", "File edit", "File edit", "Icons.Edit"},
        {"kiv_blueprint_create", "", "kiv_blueprint_create", "kiv_blueprint_create", "Icons.Edit"},
        {"set_actor_label", "", "set_actor_label", "set_actor_label", "Icons.Edit"},
        {"kiv_asset_inspect", "", "kiv_asset_inspect", "kiv_asset_inspect", "Icons.Tools"},
        {"auto_layout", "", "Graphs tidied", "Graphs tidied", "Icons.Layout"},
    };
    for (const auto& Case : Cases)
    {
        // Names the failing row in the output, since every row runs through the same three
        // expectations.
        SCOPED_TRACE(Case.Name);
        const TSharedPtr<FKIVRunStep> Running = Step(Case.Name, EKIVStepState::Running, Case.Server);
        EXPECT_EQ(KIVEditor::ToolActivityLabel(*Running), Case.Running);
        EXPECT_STREQ(KIVEditor::ToolIconName(*Running), Case.Icon);
        // The same step is flipped rather than rebuilt, which shows the label is computed from the
        // state at each call and not fixed when the step is made.
        Running->State = EKIVStepState::NoResult;
        EXPECT_EQ(KIVEditor::ToolActivityLabel(*Running), Case.Finished) << "every state but running reads finished";
    }
    // Without the Notice state this name would give Icons.Search, so the notice check comes ahead
    // of every name rule.
    EXPECT_STREQ(KIVEditor::ToolIconName(*Step("kiv_asset_search", EKIVStepState::Notice)), "Icons.Warning") << "a notice wins";
    // After the language switch, the same search rule gives its Italian running and finished
    // texts; Done counts as finished just as NoResult does.
    KIVEditor::SetUiLanguageOverride("it");
    EXPECT_EQ(KIVEditor::ToolActivityLabel(*Step("kiv_asset_search")), "Cerco nel progetto");
    EXPECT_EQ(KIVEditor::ToolActivityLabel(*Step("kiv_asset_search", EKIVStepState::Done)), "Cercato nel progetto");
}

// Each value is first rounded to a tenth, and only then is the form chosen: 59.96 becomes 60.0 and
// so reads 1:00, while 59.94 stays 59.9s; 61.9 reads 1:01, so whole seconds are dropped rather
// than rounded; 3600 gives 60:00 with no hours part, and a negative value clamps to 0.0s.
TEST_F(FKIVToolActivityTest, DurationsRoundToATenthBeforeTheyChooseTheirForm)
{
    const std::pair<double, const char*> Cases[] = {
        {0.0, "0.0s"}, {59.94, "59.9s"}, {59.96, "1:00"}, {60.0, "1:00"}, {61.9, "1:01"}, {3600.0, "60:00"}, {-5.0, "0.0s"}, {0.04, "0.0s"},
    };
    for (const auto& [Seconds, Text] : Cases)
    {
        EXPECT_EQ(KIVEditor::DurationText(Seconds), Text) << Seconds;
    }
}

TEST_F(FKIVToolActivityTest, StateTextsCountUpWhileRunningAndNameTheOutcomeAfter)
{
    // The exact "2.5s" for the running row depends on this clock reading and the one taken inside
    // StepStateText being equal.
    const double Now = FPlatformTime::Seconds();
    const struct
    {
        EKIVStepState State;
        double Seconds;
        const char* English;
        const char* Italian;
    } Cases[] = {
        {EKIVStepState::Running, -1.0, "2.5s", "2.5s"},
        {EKIVStepState::Done, 1.25, "1.3s", "1.3s"},
        {EKIVStepState::Done, -1.0, "done", "fatto"},
        {EKIVStepState::Failed, 3.5, "failed \u00b7 3.5s", "fallito \u00b7 3.5s"},
        {EKIVStepState::Failed, -2.0, "failed", "fallito"},
        {EKIVStepState::NoResult, 4.0, "no result", "nessun risultato"},
        {EKIVStepState::Notice, 4.0, "", ""},
    };
    for (const auto& Case : Cases)
    {
        const TSharedPtr<FKIVRunStep> Made = Timed(Case.State, Now - 2.5, Case.Seconds);
        // Both languages are read from one step, so the text follows the language in force at call
        // time.
        KIVEditor::SetUiLanguageOverride("en");
        EXPECT_EQ(KIVEditor::StepStateText(*Made), Case.English);
        KIVEditor::SetUiLanguageOverride("it");
        EXPECT_EQ(KIVEditor::StepStateText(*Made), Case.Italian);
    }
}

// The span runs from the earliest start to the latest end of finished steps: starts 100, 104 and
// 103 with ends 104, 112 and 104 give 12s, and the notice at 0.0 does not stretch it, so notices
// stay out of the span and out of the tool count.
TEST_F(FKIVToolActivityTest, TheSummaryLineCountsToolsFailuresAndNoticesOverTheirTimeSpan)
{
    using EState = EKIVStepState;
    const struct
    {
        std::vector<TSharedPtr<FKIVRunStep>> Steps;
        const char* English;
        const char* Italian;
    } Cases[] = {
        {{}, "Reasoned", "Ragionato"},
        {{Timed(EState::Notice, 0.0, -1.0), Timed(EState::Notice, 0.0, -1.0)}, "Provider notice", "Avviso del provider"},
        {{Timed(EState::Done, 100.0, 0.2)}, "Called 1 tool", "Chiamato 1 tool"},
        {{Timed(EState::Done, 100.0, 4.0), Timed(EState::Failed, 104.0, 8.0), Timed(EState::Done, 103.0, 1.0), Timed(EState::Notice, 0.0, -1.0)},
         "Thought for 12s \u00b7 Called 3 tools \u00b7 1 failed \u00b7 1 notice", "Pensato 12s \u00b7 Chiamati 3 tool \u00b7 1 fallito \u00b7 1 avviso"},
        // Halves round up; a running step counts but does not widen the span.
        {{Timed(EState::Done, 100.0, 1.5), Timed(EState::Running, 200.0, -1.0), Timed(EState::Failed, 100.0, 1.0), Timed(EState::Failed, 100.0, 1.0)},
         "Thought for 2s \u00b7 Called 4 tools \u00b7 2 failed", "Pensato 2s \u00b7 Chiamati 4 tool \u00b7 2 falliti"},
    };
    for (const auto& Case : Cases)
    {
        // StepSummaryLine takes a TArray, so the brace-built vector of each row is copied into
        // one.
        const TArray<TSharedPtr<FKIVRunStep>> Steps(Case.Steps.begin(), Case.Steps.end());
        KIVEditor::SetUiLanguageOverride("en");
        EXPECT_EQ(KIVEditor::StepSummaryLine(Steps), Case.English);
        KIVEditor::SetUiLanguageOverride("it");
        EXPECT_EQ(KIVEditor::StepSummaryLine(Steps), Case.Italian);
    }
}

TEST_F(FKIVToolActivityTest, TheBannerLinesNameWhoWorksWhereAndForHowLong)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    // With RunningTab unset the detail line has nothing to describe and is empty.
    EXPECT_EQ(Panel->RunDetailLineText(), "") << "no running tab, no detail";
    Panel->RunningTab = Panel->ActiveTab;
    Panel->RunningTab->Conversation.provider = "codex";
    Panel->Task.View = MakeShared<FKIVRunView>();
    Panel->Task.View->StartSeconds = FPlatformTime::Seconds();
    // Advancing the test clock by 65 s gives the 1:05 form of DurationText; provider "codex" is
    // shown as "GPT", and only the tab title "New Chat" is translated.
    FClock::Get().Advance(65.0);
    EXPECT_EQ(Panel->RunDetailLineText(), "GPT \u00b7 New Chat \u00b7 1:05");
    KIVEditor::SetUiLanguageOverride("it");
    EXPECT_EQ(Panel->RunDetailLineText(), "GPT \u00b7 Nuova chat \u00b7 1:05");

    // Stores a status under its id in the view's SubAgents map; reusing an id would replace the
    // earlier worker.
    const auto AddWorker = [&Panel](const char* Id, const char* State) {
        const TSharedPtr<FKIVSubAgentStatus> Worker = MakeShared<FKIVSubAgentStatus>();
        Worker->State = State;
        Panel->Task.View->SubAgents[Id] = Worker;
    };
    const struct
    {
        const char* AddId;
        const char* AddState;
        const char* English;
        const char* Italian;
    } Steps[] = {
        {nullptr, nullptr, "Agent working", "Agente al lavoro"},
        {"a", "completed", "Agent working", "Agente al lavoro"},
        {"b", "paused", "Agent working", "Agente al lavoro"},
        {"c", "PENDING", "1 sub-agent working", "1 sotto-agente al lavoro"},
        {"d", "running", "2 sub-agents working", "2 sotto-agenti al lavoro"},
    };
    for (const auto& Step : Steps)
    {
        if (Step.AddId)
        {
            AddWorker(Step.AddId, Step.AddState);
        }
        KIVEditor::SetUiLanguageOverride("en");
        EXPECT_EQ(Panel->ActivityLineText(), Step.English);
        KIVEditor::SetUiLanguageOverride("it");
        EXPECT_EQ(Panel->ActivityLineText(), Step.Italian);
    }
    // The loop left the language in Italian; while busy with another tab in view, a " · in
    // background" suffix is appended.
    Panel->bBusy = true;
    Panel->ActiveTab = MakeShared<FKIVChatTab>();
    EXPECT_EQ(Panel->ActivityLineText(), "2 sotto-agenti al lavoro \u00b7 in background");
    Panel->ActiveTab = Panel->RunningTab;
    EXPECT_EQ(Panel->ActivityLineText(), "2 sotto-agenti al lavoro");
    // A runner whose provider is "Cloud" replaces the sub-agent count with its own text and gets
    // no background suffix, even with another tab active.
    Panel->Runner = MakeUnique<FKivlaneRunner>();
    Panel->Runner->Provider = "Cloud";
    Panel->ActiveTab = MakeShared<FKIVChatTab>();
    EXPECT_EQ(Panel->ActivityLineText(), "Kivlane AI al lavoro") << "the cloud text stands alone";
}
