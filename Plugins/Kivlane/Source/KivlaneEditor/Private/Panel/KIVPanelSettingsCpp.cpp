// The settings page's C++ agent card (status, failed-compile limit, pending proposals) and its tests
// card (the latest automation test runs).
#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Panel/SKIVPanel.h"
#include "Placeholders/KIVSettingsPageServices.h"
#include "Process/ShellLaunch.h"
#include "Runner/KIVJsonFields.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/STextBlock.h"

#include <algorithm>

namespace
{
    // Bounds that StepCompileLimit clamps to. They match the "(1-5)" in the card's hint, so
    // pressing + at 5 leaves 5 and pressing - at 1 leaves 1.
    constexpr int32 MinCompileLimit = 1;
    constexpr int32 MaxCompileLimit = 5;
    // ListRecentTestRuns is asked for at most this many runs.
    constexpr int32 ShownTestRuns = 3;
    // Sixteen characters of an ISO-8601 timestamp reach the minutes, so the seconds and the zone
    // suffix are cut off.
    constexpr size_t StartedAtShownChars = 16;

    // Reads a JSON number as int32 and gives 0 when the field can't be read. The cast truncates
    // toward zero, so 2.9 becomes 2.
    int32 NumberField(const TSharedPtr<FJsonObject>& Object, const char* Key)
    {
        double Value = 0.0;
        return KIVEditor::JsonNumberField(Object, Key, Value) ? static_cast<int32>(Value) : 0;
    }

    // Builds the "Last compile" value from the status object's lastJob. It joins kind, state and
    // error count with middle dots: kind K, state S and 2 errors read "K · S · 2 errors" in
    // English.
    FString LastCompileText(const TSharedPtr<FJsonObject>& Status)
    {
        const TSharedPtr<FJsonObject> Job = KIVEditor::GetObjectField(Status, "lastJob");
        // A status without a lastJob object gets the "none yet" text instead of the joined fields.
        if (!Job)
        {
            return KIVEditor::UiText("none yet", "nessuna");
        }
        return Str::Printf("%s \u00b7 %s \u00b7 %d %s", KIVEditor::JsonStringField(Job, "kind").c_str(),
                           KIVEditor::JsonStringField(Job, "state").c_str(), NumberField(Job, "errors"),
                           KIVEditor::UiText("errors", "errori").c_str());
    }

    // "2026-03-01T14:05:33Z" reads "2026-03-01 14:05".
    FString TestRunLabel(const TSharedPtr<FJsonObject>& Run)
    {
        // substr keeps the whole string when it is shorter than 16 characters.
        FString Label = KIVEditor::JsonStringField(Run, "startedAt").substr(0, StartedAtShownChars);
        // Every 'T' or 't' in the kept prefix becomes a space. In a timestamp prefix the only
        // letter is the date/time separator.
        std::replace_if(Label.begin(), Label.end(), [](char C) { return C == 'T' || C == 't'; }, ' ');
        return Label;
    }

    // Runs that passed with warnings count as ok. For example, passed 5, passedWithWarnings 2 and
    // failed 1 give "filter · 7 ok · 1 failed".
    FString TestRunSummary(const TSharedPtr<FJsonObject>& Run)
    {
        const TSharedPtr<FJsonObject> Counts = KIVEditor::GetObjectField(Run, "counts");
        // The regression count is the length of the comparison object's regressions array.
        const int32 Regressions =
            int32(KIVEditor::JsonArrayField(KIVEditor::GetObjectField(Run, "comparison"), "regressions").size());
        // The regression part is appended only when the count is above zero, so 3 regressions add
        // " · 3 regressions" and 0 adds nothing.
        const FString RegressionPart =
            Regressions > 0 ? Str::Printf(" \u00b7 %d %s", Regressions, KIVEditor::UiText("regressions", "regressioni").c_str())
                            : FString();
        return Str::Printf("%s \u00b7 %d ok \u00b7 %d %s%s", KIVEditor::JsonStringField(Run, "filter").c_str(),
                           NumberField(Counts, "passed") + NumberField(Counts, "passedWithWarnings"), NumberField(Counts, "failed"),
                           KIVEditor::UiText("failed", "falliti").c_str(), RegressionPart.c_str());
    }
}

// Returns null when there is no C++ agent status, and BuildSettingsPage then leaves the card out.
// The limit is read from the user settings file on each build, so after StepCompileLimit saves and
// rebuilds, the "Failed in a row" row (for example "2 / 3") shows the new limit.
TSharedPtr<SWidget> SKIVPanel::BuildCppAgentCard()
{
    const TSharedPtr<FJsonObject> Status = KIVEditor::GetCppAgentStatus();
    if (!Status)
    {
        return nullptr;
    }
    // A module count below 1 is shown as a Blueprint-only project instead of a number.
    const int32 Modules = NumberField(Status, "modules");
    const int32 Limit = KIVEditor::LoadUserSettings().CppMaxCompileAttempts;
    return MakeSettingsCard(
        "C++ Agent",
        SNew(SVerticalBox)
        + SVerticalBox::Slot().AutoHeight()
        [
            MakeSettingsRow(KIVEditor::UiText("C++ modules", "Moduli C++"),
                            Modules < 1 ? KIVEditor::UiText("none (Blueprint-only project)", "nessuno (progetto solo Blueprint)")
                                        : Str::Printf("%d", Modules))
        ]
        + SVerticalBox::Slot().AutoHeight()[MakeSettingsRow(KIVEditor::UiText("Last compile", "Ultima compilazione"), LastCompileText(Status))]
        + SVerticalBox::Slot().AutoHeight()
        [
            MakeSettingsRow(KIVEditor::UiText("Changes to approve", "Modifiche da approvare"),
                            Str::Printf("%d", NumberField(Status, "pendingChanges")))
        ]
        + SVerticalBox::Slot().AutoHeight()
        [
            MakeSettingsRow(KIVEditor::UiText("Failed in a row", "Fallite di fila"),
                            Str::Printf("%d / %d", NumberField(Status, "failures"), Limit))
        ]
        + SVerticalBox::Slot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
            [
                MakeSecondaryText(KIVEditor::UiText("Failed compiles before the AI must stop and report (1-5)",
                                                    "Compilazioni fallite prima che l'AI debba fermarsi e riferire (1-5)"),
                                  9)
            ]
            + SHorizontalBox::Slot().AutoWidth().Padding(4.f, 0.f, 0.f, 0.f)[MakeActionButton("-", [this] { StepCompileLimit(-1); }, "Button")]
            + SHorizontalBox::Slot().AutoWidth().Padding(4.f, 0.f, 0.f, 0.f)[MakeActionButton("+", [this] { StepCompileLimit(1); }, "Button")]
        ]
        + SVerticalBox::Slot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth()
            [
                MakeActionButton(KIVEditor::UiText("Review pending changes", "Rivedi le modifiche in attesa"),
                                 [] {
                                     // Opens one review per proposal that ListCppChanges(true)
                                     // returns, so three pending proposals open three reviews.
                                     // This button does not rebuild the page.
                                     for (const FString& Proposal : KIVEditor::ListCppChanges(true))
                                     {
                                         KIVEditor::OpenCppChangeReview(Proposal);
                                     }
                                 },
                                 "Button")
            ]
            + SHorizontalBox::Slot().AutoWidth().Padding(8.f, 0.f, 0.f, 0.f)
            [
                MakeActionButton(KIVEditor::UiText("Reset failed attempts", "Azzera i tentativi falliti"),
                                 [this] {
                                     // The page is rebuilt after the reset so the failure counter
                                     // is read again from a fresh status.
                                     KIVEditor::ResetCppFailures(KIVEditor::ProjectDirFull());
                                     BuildSettingsPage();
                                 },
                                 "Button")
            ]
        ]);
}

// Moves the compile limit by Step inside [MinCompileLimit, MaxCompileLimit] through EditSettings,
// then rebuilds the page whatever the result. On success the row shows the new limit; on a failed
// save the message strip shows why.
void SKIVPanel::StepCompileLimit(int32 Step)
{
    EditSettings([Step](FKIVSettings& Edited) {
        Edited.CppMaxCompileAttempts = std::clamp(Edited.CppMaxCompileAttempts + Step, MinCompileLimit, MaxCompileLimit);
    });
    BuildSettingsPage();
}

// Shows up to ShownTestRuns recent runs. Each run gets a label/summary row and a button that opens
// its report file in the default external application. With no runs, only the hint is shown.
TSharedRef<SWidget> SKIVPanel::BuildTestsCard()
{
    const TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    const TArray<TSharedPtr<FJsonObject>> Runs = KIVEditor::ListRecentTestRuns(ShownTestRuns);
    if (Runs.empty())
    {
        Box->AddSlot().AutoHeight()
        [
            MakeSecondaryText(KIVEditor::UiText("No test run yet. Ask the AI to run the project's tests (kiv_test).",
                                                "Nessun test eseguito. Chiedi all'AI di eseguire i test del progetto (kiv_test)."),
                              9)
        ];
    }
    for (const TSharedPtr<FJsonObject>& Run : Runs)
    {
        // The report path is copied into the button's lambda, so each button keeps its own run's
        // path after the loop moves on.
        const FString Report = KIVEditor::JsonStringField(Run, "report");
        Box->AddSlot().AutoHeight().Padding(0.f, 2.f, 0.f, 0.f)
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().FillWidth(1.f)[MakeSettingsRow(TestRunLabel(Run), TestRunSummary(Run))]
            + SHorizontalBox::Slot().AutoWidth()
            [
                MakeActionButton("Report", [Report] { FShellLaunch::LaunchFileInDefaultExternalApplication(Report); }, "Button")
            ]
        ];
    }
    return MakeSettingsCard(KIVEditor::UiText("Tests", "Test"), Box);
}
