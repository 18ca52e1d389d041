// How the automatic effort is chosen from a request, fitted to a model and turned into the agent
// program's arguments; how a team run splits into phases with their prompts and labels; and how the
// composer shows the automatic effort and the team provider, in English and Italian.
#include "Bridge/KIVAutoEffort.h"
#include "Bridge/KIVModels.h"
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSettings.h"
#include "Bridge/KIVTeamPhases.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Panel/KIVComposerLabels.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/SKIVPanel.h"
#include "Runner/KIVProviderExecutables.h"
#include "UI/Widgets/SWindow.h"

#include <algorithm>

namespace KIVPanelTests
{
    namespace
    {
        // A thin wrapper so the tables and loops call the chooser with three arguments, leaving
        // out the reason output.
        FString AutoEffortFor(const FString& Mode, const FString& Request, const FString& Hint)
        {
            return KIVEditor::ChooseAutoEffort(Mode, Request, Hint);
        }

        // "<provider>:<mode>:<phase>" items joined with "," and no spaces.
        FString PhasesText(const TArray<FKIVTeamPhase>& Phases)
        {
            TArray<FString> Items;
            for (const FKIVTeamPhase& Phase : Phases)
            {
                Items.push_back(Phase.Provider + ":" + Phase.Mode + ":" + Phase.Phase);
            }
            return Str::Join(Items, ",");
        }
    }
}

namespace
{
    // One request and its expected automatic level. Hint is passed through as the third argument
    // and is empty for none.
    struct FAutoEffortCase
    {
        const char* Check;
        const char* Mode;
        const char* Request;
        const char* Hint;
        const char* Level;
    };

    // Mixes Italian and English requests. The two "review" rows show the hint giving medium for a
    // small change and high for a whole game.
    constexpr FAutoEffortCase AutoEffortCases[] = {
        {"Rename: low", "agent", "rinomina BP_Player in BP_Hero", "", "low"},
        {"Tuning a value: low", "agent", "aumenta la velocit\u00e0 del nemico a 600", "", "low"},
        {"New system: high", "agent", "Crea un sistema di inventario con hotbar a 4 slot", "", "high"},
        {"Bug: high", "agent", "The jump doesn't work after landing", "", "high"},
        {"Whole game: high, not more", "agent",
         "Crea un mini gioco completo:\n1. vita\n2. combo\n3. nemici\n4. ondate\n5. hotbar\n6. HUD", "", "high"},
        {"Multiplayer: xhigh", "agent", "aggiungi il multiplayer al combattimento", "", "xhigh"},
        {"Still not solved: xhigh", "agent", "il salto ancora non funziona", "", "xhigh"},
        {"Short question: low", "ask", "What does BP_Player do?", "", "low"},
        {"Why question: medium", "ask", "perch\u00e9 il nemico non insegue il giocatore?", "", "medium"},
        {"Plan for a system: high", "plan", "piano per un sistema di dialoghi", "", "high"},
        {"Review: medium", "agent", "aggiungi una porta che si apre", "review", "medium"},
        {"Review of a whole game: high", "agent", "crea un gioco completo da zero", "review", "high"},
    };

    // One provider, an optional CodexModel and the requested effort, with the expected arguments
    // joined by single spaces.
    struct FModelArgsCase
    {
        const char* Check;
        const char* Provider;
        const char* CodexModel; // null: the settings as they are
        const char* RequestedEffort;
        const char* Arguments;
    };

    // On one settings record with both efforts "auto"; a case that sets the Codex model keeps it set.
    constexpr FModelArgsCase ModelArgsCases[] = {
        {"Claude auto, small change", "claude", nullptr, "low", "--model opus --effort low"},
        {"Claude auto without a level: the recommended effort", "claude", nullptr, "", "--model opus --effort high"},
        {"Codex auto, multiplayer", "codex", nullptr, "xhigh", "-m gpt-6-astra -c model_reasoning_effort=\"xhigh\""},
        {"Codex auto fitted to the model", "codex", "gpt-5.5", "max", "-m gpt-5.5 -c model_reasoning_effort=\"xhigh\""},
    };

    // bClaude and bCodex say which of the two providers' programs are available; Phases uses the
    // PhasesText format.
    struct FTeamCase
    {
        const char* Check;
        const char* Mode;
        bool bClaude;
        bool bCodex;
        const char* Phases; // empty: no phase at all
    };

    // With both programs, agent mode splits into plan, build and review phases. With one missing,
    // or in plan or ask mode, there is a single "answer" phase; with neither, there is no phase.
    constexpr FTeamCase TeamCases[] = {
        {"Agent team: GPT plans, Claude builds, GPT reviews", "agent", true, true,
         "codex:plan:plan,claude:agent:build,codex:agent:review"},
        {"Agent team without Codex: Claude alone", "agent", true, false, "claude:agent:answer"},
        {"Agent team without Claude: GPT alone", "agent", false, true, "codex:agent:answer"},
        {"Plan team: GPT's plan", "plan", true, true, "codex:plan:answer"},
        {"Ask team: Claude's answer", "ask", true, true, "claude:ask:answer"},
        {"No CLI: no phase", "agent", false, false, ""},
    };

    constexpr const char* EffortModes[] = {"ask", "plan", "agent"};
    // One request names every heavy feature and one is a single character, so both ends of the
    // range are tried in every mode.
    constexpr const char* ExtremeRequests[] = {"refactor the whole project with multiplayer and a complete game from scratch", "x"};

    // Returns true when every part appears in Text, ignoring case; an empty list gives true.
    bool ContainsAll(const FString& Text, std::initializer_list<const char*> Parts)
    {
        return std::all_of(Parts.begin(), Parts.end(),
                           [&Text](const char* Part) { return Str::Contains(Text, Part, ESearchCase::IgnoreCase); });
    }

    // Only the reason output is used; no hint is given.
    FString Reason(const FString& Mode, const FString& Request)
    {
        FString Why;
        KIVEditor::ChooseAutoEffort(Mode, Request, FString(), &Why);
        return Why;
    }

    void AutoEffortChecks(FAutomationTestBase& Test)
    {
        for (const FAutoEffortCase& Case : AutoEffortCases)
        {
            Test.TestEqual(Case.Check, KIVPanelTests::AutoEffortFor(Case.Mode, Case.Request, Case.Hint), FString(Case.Level));
        }
        // Each chosen level must also be a known level, so a misspelled level string fails as
        // well.
        const TArray<FString>& Levels = KIVEditor::AllEffortLevels();
        for (const char* Request : ExtremeRequests)
        {
            for (const char* Mode : EffortModes)
            {
                const FString Level = KIVPanelTests::AutoEffortFor(Mode, Request, FString());
                Test.TestTrue(Str::Printf("Auto never picks max or ultra (%s)", Mode),
                              Level != "max" && Level != "ultra" && std::find(Levels.begin(), Levels.end(), Level) != Levels.end());
            }
        }
        Test.TestEqual("Reason", Reason("agent", "rinomina BP_Player"), FString("small change"));
        // "auto" passes through unchanged for providers that have it and becomes empty for one
        // that does not.
        Test.TestEqual("Auto stays with Claude", KIVEditor::ResolveEffortForModel("claude", "opus", "auto"), FString("auto"));
        Test.TestEqual("Auto stays with Codex", KIVEditor::ResolveEffortForModel("codex", "gpt-5.5", "auto"), FString("auto"));
        Test.TestEqual("Gemini has no auto", KIVEditor::ResolveEffortForModel("gemini", FString(), "auto"), FString());
        Test.TestEqual("Auto label", KIVEditor::EffortLabel("auto"), FString("Auto"));
    }

    void ModelArgsChecks(FAutomationTestBase& Test)
    {
        // Both efforts are "auto", so each case's requested effort decides, or the recommended
        // level when the requested effort is empty.
        FKIVSettings Settings;
        Settings.ClaudeEffort = "auto";
        Settings.CodexEffort = "auto";
        for (const FModelArgsCase& Case : ModelArgsCases)
        {
            if (Case.CodexModel)
            {
                Settings.CodexModel = Case.CodexModel;
            }
            Test.TestEqual(Case.Check, Str::Join(KIVEditor::ProviderModelArgs(Case.Provider, Settings, Case.RequestedEffort), " "),
                           FString(Case.Arguments));
        }
        // With no request there is no requested effort, so the same "auto" setting gives the
        // recommended level.
        Test.TestEqual("Remote Control (no request) keeps the recommended effort",
                       Str::Join(KIVEditor::ProviderModelArgsOnly("claude", Settings), " "), FString("--model opus --effort high"));
        // The JSON gives only the provider field, and it must come back as "team".
        const FKIVSettings Reloaded = FKIVSettings::FromJson(KIVEditor::ParseJsonObject(R"({"provider":"team"})"));
        Test.TestEqual("Team provider survives a reload", Reloaded.Provider, FString("team"));
    }

    void TeamChecks(FAutomationTestBase& Test)
    {
        for (const FTeamCase& Case : TeamCases)
        {
            Test.TestEqual(Case.Check, KIVPanelTests::PhasesText(KIVEditor::BuildTeamPhases(Case.Mode, Case.bClaude, Case.bCodex)),
                           FString(Case.Phases));
        }
        const TArray<FKIVTeamPhase> Agent = KIVEditor::BuildTeamPhases("agent", true, true);
        // Stops here if the count is wrong, since the lines below index phases 1 and 2.
        if (!Test.TestEqual("Agent team has three phases", int32(Agent.size()), 3))
        {
            return;
        }
        // Each input is a distinct string, so finding it in the prompt shows it was passed
        // through. The builder's prompt must also state its position, 2 of 3.
        Test.TestTrue("The builder gets the request and GPT's plan",
                      ContainsAll(KIVEditor::BuildTeamPhasePrompt(Agent[1], "REQUEST-X", "PLAN-Y", FString()),
                                  {"phase 2 of 3", "REQUEST-X", "PLAN-Y"}));
        // The reviewer's prompt must include the report from phase 2 and the plan, plus "Accessed
        // None", which the check name ties to the instruction to test.
        Test.TestTrue("The reviewer gets the request, the plan and Claude's report, and must test",
                      ContainsAll(KIVEditor::BuildTeamPhasePrompt(Agent[2], "REQUEST-X", "PLAN-Y", "REPORT-Z"),
                                  {"REPORT-Z", "PLAN-Y", "Accessed None"}));
        Test.TestTrue("The planner reuses only the needed system",
                      ContainsAll(KIVEditor::BuildTeamPhasePrompt(Agent[0], "REQUEST-X", FString(), FString()), {"never a whole demo"}));
        const TArray<FKIVTeamPhase> Ask = KIVEditor::BuildTeamPhases("ask", true, true);
        // The size check guards the index. With one phase, the prompt must be exactly the request,
        // with nothing added.
        Test.TestEqual("A single phase gets the request as it is",
                       Ask.size() == 1 ? KIVEditor::BuildTeamPhasePrompt(Ask[0], "REQUEST-X", FString(), FString()) : FString(),
                       FString("REQUEST-X"));
        // The label is 1-based: index 0 of 3 reads "1/3".
        Test.TestEqual("Phase title", KIVEditor::TeamPhaseLabel(Agent[0], 0, 3), FString("Team 1/3 \u00b7 GPT plans"));

        // The override goes back to "en", the language the test began with. Failed TestEqual calls
        // do not stop the function, so the reset always runs.
        KIVEditor::SetUiLanguageOverride("it");
        Test.TestEqual("Titolo fase", KIVEditor::TeamPhaseLabel(Agent[2], 2, 3), FString("Team 3/3 \u00b7 GPT revisiona e testa"));
        Test.TestEqual("Motivo in italiano", Reason("agent", "aggiungi il multiplayer"),
                       FString("multiplayer, refactor grande o problema non risolto"));
        KIVEditor::SetUiLanguageOverride("en");
    }

    void ComposerChecks(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        // The provider is set first, so SetEffort writes Settings.ClaudeEffort, which is checked
        // after the model change.
        Panel.Provider = "claude";
        Panel.SetEffort("auto");
        Test.TestEqual("Effort button shows Auto", Panel.EffortPickerLabel(), FString("Effort: Auto"));
        // Changing the model must keep "auto" rather than fit the effort to the new model.
        Panel.SetModel("fable");
        Test.TestEqual("Auto survives a model change", Panel.Settings.ClaudeEffort, FString("auto"));

        // With the team provider the effort and model choices are hidden, while sub-agents stay
        // available in agent mode.
        Panel.Provider = "team";
        Test.TestFalse("Team hides the effort", Panel.SupportsEffort());
        Test.TestFalse("Team hides the model", Panel.SupportsModelChoice());
        Test.TestEqual("Team short name", KIVEditor::ProviderShortName("team"), FString("Team"));
        Panel.Mode = "agent";
        Test.TestTrue("Team takes agents", Panel.SupportsSubAgents());
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelAutoTeamTest, "Kivlane.Panel.AutoTeam", KIVPanelTests::PanelTestFlags)

bool FKIVPanelAutoTeamTest::RunTest(const FString&)
{
    if (!KIVPanelTests::BeginPanelTest(*this, "en"))
    {
        return true;
    }
    // The checks that need no panel run first; the panel is built only for the composer checks and
    // the screenshots.
    AutoEffortChecks(*this);
    ModelArgsChecks(*this);
    TeamChecks(*this);
    const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
    ComposerChecks(*this, *Panel);

    const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("KIV auto and team");
    // The provider menu is shot with Provider still "team" from ComposerChecks. The later steps
    // set the provider themselves before their shots.
    KIVPanelTests::QueueScreenshot(*this, Window, [Panel] { return Panel->MakeProviderMenu(); }, FVector2D(310.0, 360.0),
                                   "provider-menu-team.png");
    KIVPanelTests::QueueScreenshot(*this, Window, [Panel] { return Panel->MakeEffortMenu(); }, FVector2D(290.0, 460.0),
                                   "effort-menu-auto.png", [Panel] { Panel->Provider = "claude"; });
    KIVPanelTests::QueueScreenshot(*this, Window, [Panel] { return TSharedRef<SWidget>(Panel); }, FVector2D(760.0, 560.0),
                                   "composer-team.png", [Panel] { Panel->Provider = "team"; });
    KIVPanelTests::QueueCloseWindow(Window);
    // Returns at once; the screenshots and the window close run later from the queue.
    return true;
}
