// The composer's choices: mode and provider menus, the picker chip, model and effort per provider,
// and the agents rows.
#include "Bridge/KIVModels.h"
#include "Bridge/KIVSettings.h"
#include "MenuRowsTestSupport.h"
#include "Panel/KIVComposerLabels.h"
#include "Panel/KIVProviderLabel.h"
#include "Panel/KIVSpaceStyle.h"
#include "Runner/KIVProviderExecutables.h"
#include "Support/ScopedEnvironment.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SComboButton.h"

#include <filesystem>
#include <fstream>

namespace
{
    const char* const Dot = "\u00b7";

    FString Joined(const TArray<FString>& Texts)
    {
        return Str::Join(Texts, "|");
    }
}

TEST_F(FKIVPanelTest, TheModeMenuListsTheFourModesAndMarksOnlyTheCurrentOne)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    struct FCase
    {
        const char* Mode;
        const char* Marked;
    };
    const FCase Cases[] = {{"ask", "Ask"}, {"DEBUG", "Debug"}, {"weird", ""}};
    for (const FCase& Case : Cases)
    {
        Panel->Mode = Case.Mode;
        const TArray<FKIVMenuRow> Rows = MenuRows(Panel->MakeModeMenu());
        ASSERT_EQ(Rows.size(), 4u);
        EXPECT_EQ(Joined(RowTitles(Rows)), "Agent|Debug|Ask|Plan");
        EXPECT_EQ(Rows[1].Subtitle, "Reproduce, find the cause, fix and re-verify a bug");
        EXPECT_EQ(SelectedTitle(Rows), Case.Marked) << Case.Mode;
    }
    MenuRows(Panel->MakeModeMenu())[3].Button->SimulateClick();
    EXPECT_EQ(Panel->Mode, "plan");
    EXPECT_FALSE(std::filesystem::exists(Root + "/UserData/settings.json")) << "the mode is never stored";

    KIVEditor::SetUiLanguageOverride("it");
    EXPECT_EQ(Joined(RowTitles(MenuRows(Panel->MakeModeMenu()))), "Agente|Debug|Chiedi|Pianifica");
}

TEST_F(FKIVPanelTest, ModeColoursAndIconsIgnoreCaseAndFallBackToAsk)
{
    struct FCase
    {
        const char* Mode;
        const char* Hex;
        const char* Icon;
    };
    const FCase Cases[] = {
        {"agent", "3DD68CFF", "Icons.Tools"}, {"Debug", "F07178FF", "Icons.Search"},
        {"PLAN", "E0A64BFF", "Icons.Documentation"}, {"ASK", "6EA8FFFF", "Icons.Help"},
        {"", "6EA8FFFF", "Icons.Help"}, {"other", "6EA8FFFF", "Icons.Help"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Hex(KIVEditor::ModeColor(Case.Mode)), Case.Hex) << Case.Mode;
        EXPECT_EQ(KIVEditor::ModeIcon(Case.Mode), Case.Icon) << Case.Mode;
    }
}

// A panel that looks for the agent programs in a folder of the test's own.
class FKIVProviderMenuTest : public FKIVPanelTest
{
protected:
    void SetUp() override
    {
        FKIVPanelTest::SetUp();
        Bin = Root + "/Bin";
        std::filesystem::create_directories(Bin);
        Environment.Set("PATH", Bin);
        Environment.Set("USERPROFILE", Root + "/Home");
        Environment.Set("NPM_CONFIG_PREFIX", Root + "/Npm");
        Environment.Set("LOCALAPPDATA", Root + "/Local");
    }

    void Install(const FString& Program) const
    {
        const FString Path = Bin + "/" + Program;
        std::ofstream(Path) << "#!/bin/sh\nexit 0\n";
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all);
    }

    // A panel that asks the computer which programs are installed.
    TSharedRef<SKIVPanel> InstalledPanel()
    {
        TSharedRef<SKIVPanel> Panel = MakePanel();
        Panel->bHeadless = false;
        return Panel;
    }

    FString Bin;
    FScopedEnvironment Environment;
};

TEST_F(FKIVProviderMenuTest, CloudIsListedOnlyWhileItIsTheProvider)
{
    TSharedRef<SKIVPanel> Panel = InstalledPanel();
    Panel->Provider = "claude";
    TArray<FKIVMenuRow> Rows = MenuRows(Panel->MakeProviderMenu());
    EXPECT_EQ(Joined(RowTitles(Rows)), Str::Printf("Claude Code|GPT %s Codex|Gemini|Team %s GPT + Claude", Dot, Dot));
    EXPECT_EQ(SelectedTitle(Rows), "Claude Code");

    Panel->Provider = "CLOUD";
    Rows = MenuRows(Panel->MakeProviderMenu());
    ASSERT_EQ(Rows.size(), 5u);
    EXPECT_EQ(Rows[0].Title, Str::Printf("Kivlane AI %s Claude", Dot));
    EXPECT_TRUE(Rows[0].bSelected);

    TSharedRef<SKIVPanel> Headless = MakePanel();
    EXPECT_EQ(MenuRows(Headless->MakeProviderMenu()).size(), 5u) << "a test panel always lists the cloud";
}

TEST_F(FKIVProviderMenuTest, TheTeamRowSaysWhichProgramWorksAlone)
{
    const FString Team = "Agent: GPT plans, Claude builds, GPT reviews and tests \u00b7 Auto effort";
    struct FCase
    {
        bool bClaude;
        bool bCodex;
        FString Subtitle;
    };
    const FCase Cases[] = {
        {true, false, Team + " \u00b7 Codex missing: Claude works alone"},
        {false, true, Team + " \u00b7 Claude Code missing: GPT works alone"},
        {true, true, Team},
        {false, false, Team},
    };
    for (const FCase& Case : Cases)
    {
        std::filesystem::remove_all(Bin);
        std::filesystem::create_directories(Bin);
        if (Case.bClaude)
        {
            Install("claude");
        }
        if (Case.bCodex)
        {
            Install("codex");
        }
        const TArray<FKIVMenuRow> Rows = MenuRows(InstalledPanel()->MakeProviderMenu());
        ASSERT_EQ(Rows.size(), 4u);
        EXPECT_EQ(Rows[3].Subtitle, Case.Subtitle) << Case.bClaude << Case.bCodex;
        EXPECT_EQ(Rows[0].Subtitle, Case.bClaude ? "Ask \u00b7 Plan \u00b7 Agent" : "Not installed on this computer");
    }
}

TEST_F(FKIVProviderMenuTest, AMissingProgramStaysSelectableAndTheChoiceIsStored)
{
    Install("gemini");
    TSharedRef<SKIVPanel> Panel = InstalledPanel();
    EXPECT_EQ(MenuRows(Panel->MakeProviderMenu())[2].Subtitle, "Agent mode");
    std::filesystem::remove(Bin + "/gemini");
    TArray<FKIVMenuRow> Rows = MenuRows(Panel->MakeProviderMenu());
    EXPECT_EQ(Rows[2].Subtitle, "Not installed on this computer");
    ASSERT_TRUE(Rows[2].bEnabled);
    Rows[2].Button->SimulateClick();
    EXPECT_EQ(Panel->Provider, "gemini");
    EXPECT_EQ(KIVEditor::ProviderShortName(Panel->Provider), "Gemini");
    EXPECT_EQ(KIVEditor::LoadUserSettings().Provider, "gemini") << "the next panel opens with it";

    KIVEditor::SetUiLanguageOverride("it");
    EXPECT_EQ(MenuRows(Panel->MakeProviderMenu())[0].Subtitle, "Non installato su questo computer");
}

TEST_F(FKIVPanelTest, APickerChipFollowsItsLabelOpensItsMenuAndRestsWhileATaskRuns)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    const TWeakPtr<SKIVPanel> Weak = Panel;
    TSharedRef<SComboButton> Chip = Panel->MakePickerButton(
        Panel->ProviderPicker,
        FOnGetContent::CreateLambda([Weak] { return Weak.lock()->MakeProviderMenu(); }),
        [Weak] { return KIVEditor::ProviderShortName(Weak.lock()->Provider); }, "Provider");
    EXPECT_EQ(Panel->ProviderPicker, Chip);
    ShowAndPaint(Chip);
    EXPECT_EQ(Joined(ShownTexts(Chip)), "Claude");
    const TSharedRef<STextBlock> Label = StaticCastSharedRef<STextBlock>(FindWidgets(Chip, "STextBlock")[0]);
    EXPECT_EQ(Label->GetFont().TypefaceFontName, FName("Bold"));
    EXPECT_EQ(Hex(Label->GetColorAndOpacity()), "C8C8C8FF");

    Chip->OnButtonClicked();
    ASSERT_TRUE(Chip->IsOpen());
    const TArray<FKIVMenuRow> Rows = MenuRows(Chip->GetOpenMenuContent());
    Rows[2].Button->SimulateClick();
    EXPECT_FALSE(Chip->IsOpen()) << "a choice closes the chip's menu";
    EXPECT_EQ(Joined(ShownTexts(Chip)), "GPT");
    EXPECT_EQ(Panel->Settings.Provider, "codex");

    EXPECT_TRUE(Chip->IsEnabled());
    Panel->bBusy = true;
    EXPECT_FALSE(Chip->IsEnabled()) << "nothing changes under a running task";
}

// The model and effort chips and menus, from what settings.json holds for the provider.
TEST_F(FKIVPanelTest, ModelAndEffortChoicesFollowTheStoredSettings)
{
    struct FCase
    {
        const char* Name;
        const char* Provider;
        const char* ClaudeModel;
        const char* ClaudeEffort;
        bool bRecommendedOff;
        const char* CodexModel;
        const char* CodexEffort;
        const char* ModelChip;
        const char* ModelRows;
        const char* MarkedModel;
        const char* LastModelDescription;
        const char* EffortChip;
        const char* EffortRows;
        const char* MarkedEffort;
        const char* DefaultEffortDescription;
    };
    const FCase Cases[] = {
        {"claude, nothing stored", "claude", "", "", false, "gpt-6-astra", "", "Opus", "Recommended \u00b7 Opus|Fable|Opus",
         "Recommended \u00b7 Opus", "", "High", "Default|Auto|Low|Medium|High|Extra high|Max", "High", "Recommended with Opus: High"},
        {"claude, recommended refused", "claude", "", "", true, "gpt-6-astra", "", "Default", "Recommended \u00b7 Opus|Fable|Opus",
         "Recommended \u00b7 Opus", "", "High", "Default|Auto|Low|Medium|High|Extra high|Max", "High", "Claude Code's own setting"},
        {"claude, fable without effort", "claude", "fable", "", false, "gpt-6-astra", "", "Fable", "Recommended \u00b7 Opus|Fable|Opus",
         "Fable", "", "Effort", "Default|Auto|Low|Medium|High|Extra high|Max", "Default", "Claude Code's own setting"},
        {"claude, ultra is fitted to max", "claude", "opus", "ultra", false, "gpt-6-astra", "", "Opus", "Recommended \u00b7 Opus|Fable|Opus",
         "Opus", "", "Max", "Default|Auto|Low|Medium|High|Extra high|Max", "Max", "Claude Code's own setting"},
        {"claude, a model with a space", "claude", "my model", "", false, "gpt-6-astra", "", "my model",
         "Recommended \u00b7 Opus|Fable|Opus|my model", "my model", "Not a valid model id: the default one runs", "High",
         "Default|Auto|Low|Medium|High|Extra high|Max", "High", "Claude Code's own setting"},
        {"claude, retired sonnet", "claude", "sonnet", "", false, "gpt-6-astra", "", "Sonnet", "Recommended \u00b7 Opus|Fable|Opus|Sonnet",
         "Sonnet", "Older model: the ones above are stronger", "Effort", "Default|Auto|Low|Medium|High|Extra high|Max", "Default",
         "Claude Code's own setting"},
        {"codex default", "codex", "", "", false, "gpt-6-astra", "", "gpt-6-astra", "gpt-6-astra|gpt-6-sol", "gpt-6-astra",
         "Effort up to Ultra", "Effort", "Default|Auto|Low|Medium|High|Extra high|Max|Ultra", "Default",
         "The model's own level (medium for most)"},
        {"codex typed model", "codex", "", "", false, "gpt-7-test", "auto", "gpt-7-test", "gpt-6-astra|gpt-6-sol|gpt-7-test",
         "gpt-7-test", "Typed in Settings \u203a AI", "Auto", "Default|Auto|Low|Medium|High|Extra high", "Auto",
         "The model's own level (medium for most)"},
    };
    TSharedRef<SKIVPanel> Panel = MakePanel();
    for (const FCase& Case : Cases)
    {
        Panel->Provider = Case.Provider;
        Panel->Settings = FKIVSettings();
        Panel->Settings.ClaudeModel = Case.ClaudeModel;
        Panel->Settings.ClaudeEffort = Case.ClaudeEffort;
        Panel->Settings.bClaudeRecommendedOff = Case.bRecommendedOff;
        Panel->Settings.CodexModel = Case.CodexModel;
        Panel->Settings.CodexEffort = Case.CodexEffort;
        EXPECT_TRUE(Panel->SupportsModelChoice() && Panel->SupportsEffort()) << Case.Name;
        EXPECT_EQ(Panel->ModelShortLabel(), Case.ModelChip) << Case.Name;
        const TArray<FKIVMenuRow> Models = MenuRows(Panel->MakeModelMenu());
        EXPECT_EQ(Joined(RowTitles(Models)), Case.ModelRows) << Case.Name;
        EXPECT_EQ(SelectedTitle(Models), Case.MarkedModel) << Case.Name;
        EXPECT_EQ(Models.back().Subtitle, Case.LastModelDescription) << Case.Name;
        EXPECT_EQ(Panel->EffortShortLabel(), Case.EffortChip) << Case.Name;
        const TArray<FKIVMenuRow> Efforts = MenuRows(Panel->MakeEffortMenu());
        EXPECT_EQ(Joined(RowTitles(Efforts)), Case.EffortRows) << Case.Name;
        EXPECT_EQ(SelectedTitle(Efforts), Case.MarkedEffort) << Case.Name;
        EXPECT_EQ(Efforts[0].Subtitle, Case.DefaultEffortDescription) << Case.Name;
    }
}

TEST_F(FKIVPanelTest, ModelMenuTextsForTheRecommendedRowAndTheLongLabels)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    EXPECT_EQ(Panel->ModelPickerLabel(), "Recommended \u00b7 Opus");
    EXPECT_EQ(Panel->EffortPickerLabel(), "Effort: High");
    EXPECT_EQ(MenuRows(Panel->MakeModelMenu())[0].Subtitle, "The strongest, high effort; your account's model if your plan lacks it");
    EXPECT_EQ(ShownTexts(Panel->MakeModelMenu())[0], "CLAUDE CODE") << "the heading names the provider";
    Panel->Settings.bClaudeRecommendedOff = true;
    EXPECT_EQ(MenuRows(Panel->MakeModelMenu())[0].Subtitle, "Not in your plan: your account's model runs. Choose it to try Opus again");
    EXPECT_EQ(Panel->ModelPickerLabel(), "Default model");

    // Choosing the recommended row again tries Opus again.
    MenuRows(Panel->MakeModelMenu())[0].Button->SimulateClick();
    EXPECT_FALSE(Panel->Settings.bClaudeRecommendedOff);

    Panel->Provider = "codex";
    Panel->Settings.CodexEffort.clear();
    EXPECT_EQ(Panel->EffortPickerLabel(), "Default effort");
    EXPECT_EQ(Panel->EffortDescription("ultra"), "Beyond max, uses the most quota");
    EXPECT_EQ(Panel->EffortDescription("unknown"), "Beyond max, uses the most quota");
    KIVEditor::SetUiLanguageOverride("it");
    EXPECT_EQ(Panel->EffortDescription("medium"), "Equilibrato");
    EXPECT_EQ(Panel->ModelDescription("gpt-6-sol"), "Impegno fino a Ultra");
    EXPECT_EQ(Panel->ModelShortLabel(), "gpt-6-astra");
}

TEST_F(FKIVPanelTest, ChoosingAModelFitsTheStoredEffortToIt)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->Provider = "codex";
    Panel->Settings.CodexEffort = "ultra";
    Panel->SetModel("gpt-6-luna");
    EXPECT_EQ(Panel->Settings.CodexEffort, "max");
    const TArray<FKIVMenuRow> Models = MenuRows(Panel->MakeModelMenu());
    EXPECT_EQ(Models.back().Title, "gpt-6-luna");
    EXPECT_EQ(Models.back().Subtitle, "Older model: the ones above are stronger");

    // An effort row stores its key for the provider.
    TArray<FKIVMenuRow> Efforts = MenuRows(Panel->MakeEffortMenu());
    ASSERT_EQ(Efforts[2].Title, "Low");
    Efforts[2].Button->SimulateClick();
    EXPECT_EQ(Panel->Settings.CodexEffort, "low");
    MenuRows(Panel->MakeEffortMenu())[0].Button->SimulateClick();
    EXPECT_EQ(Panel->Settings.CodexEffort, "");
    EXPECT_EQ(Panel->Settings.ClaudeEffort, "");
}

TEST_F(FKIVPanelTest, ProvidersWithoutModelOrEffortChoices)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    struct FCase
    {
        const char* Provider;
        bool bModel;
        bool bEffort;
    };
    const FCase Cases[] = {{"gemini", true, false}, {"team", false, false}, {"Cloud", false, false}, {"codex", true, true}};
    for (const FCase& Case : Cases)
    {
        Panel->Provider = Case.Provider;
        EXPECT_EQ(Panel->SupportsModelChoice(), Case.bModel) << Case.Provider;
        EXPECT_EQ(Panel->SupportsEffort(), Case.bEffort) << Case.Provider;
    }
    Panel->Provider = "gemini";
    TArray<FKIVMenuRow> Rows = MenuRows(Panel->MakeModelMenu());
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_EQ(Rows[0].Title, "Default");
    EXPECT_TRUE(Rows[0].bSelected);
    EXPECT_EQ(Rows[0].Subtitle, "Gemini CLI's own model; set another in Settings \u203a AI");
    Panel->Settings.GeminiModel = "gemini-9";
    Rows = MenuRows(Panel->MakeModelMenu());
    EXPECT_EQ(Joined(RowTitles(Rows)), "Default|gemini-9");
    EXPECT_EQ(SelectedTitle(Rows), "gemini-9");
}

// A stored model name that is no plain id is shown to the user but never handed to the program.
TEST_F(FKIVPanelTest, AnUnsafeModelNameNeverReachesTheCommandLine)
{
    struct FCase
    {
        const char* Provider;
        const char* Model;
        const char* Expected;
    };
    const FCase Cases[] = {
        {"claude", "opus --dangerously-skip-permissions", "--model|opus|--effort|high"},
        {"claude", "my model", "--model|opus|--effort|high"},
        {"codex", "gpt-6-sol; rm -rf ~", "-m|gpt-6-astra"},
        {"gemini", "-x", ""},
    };
    for (const FCase& Case : Cases)
    {
        FKIVSettings Settings;
        Settings.ClaudeModel = Settings.CodexModel = Settings.GeminiModel = Case.Model;
        EXPECT_FALSE(KIVEditor::IsValidModelName(Case.Model));
        const TArray<FString> Args = KIVEditor::ProviderModelArgsOnly(Case.Provider, Settings);
        const FString Line = Joined(Args);
        EXPECT_TRUE(Str::StartsWith(Line, Case.Expected, ESearchCase::CaseSensitive)) << Case.Provider << ": " << Line;
        EXPECT_FALSE(Str::Contains(Line, Case.Model)) << Case.Provider;
    }
}

TEST_F(FKIVPanelTest, AgentsRowsOfferTheTeamSizesWhereSubAgentsApply)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->Mode = "agent";
    TArray<FKIVMenuRow> Rows;
    const TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    Panel->AddAgentsOptions(Box);
    Rows = MenuRows(Box);
    EXPECT_EQ(Joined(RowTitles(Rows)), "Auto|1 agent|2 agents|3 agents|4 agents|6 agents|8 agents");
    EXPECT_EQ(Rows[0].Subtitle, "The AI decides how to split the work");
    EXPECT_EQ(Rows[1].Subtitle, "One agent, no sub-agents");
    EXPECT_EQ(Rows[2].Subtitle, "A lead and up to 1 parallel sub-agent");
    EXPECT_EQ(Rows[5].Subtitle, "A lead and up to 5 parallel sub-agents");
    EXPECT_EQ(SelectedTitle(Rows), "Auto");
    Rows[5].Button->SimulateClick();
    EXPECT_EQ(Panel->Agents, "6");
    EXPECT_FALSE(std::filesystem::exists(Root + "/UserData/settings.json")) << "the agents value is never stored";

    KIVEditor::SetUiLanguageOverride("it");
    const TSharedRef<SVerticalBox> Italian = SNew(SVerticalBox);
    Panel->AddAgentsOptions(Italian);
    Rows = MenuRows(Italian);
    EXPECT_EQ(SelectedTitle(Rows), "6 agenti");
    EXPECT_EQ(Rows[1].Title, "1 agente");
    EXPECT_EQ(Rows[2].Subtitle, "Un capo e fino a 1 sotto-agente in parallelo");
    EXPECT_EQ(Rows[6].Subtitle, "Un capo e fino a 7 sotto-agenti in parallelo");
}

TEST_F(FKIVPanelTest, AgentsRowsAreEnabledOnlyInEditModesOrForAReadyPlan)
{
    struct FCase
    {
        const char* Mode;
        const char* Provider;
        bool bPlanReady;
        bool bEnabled;
    };
    const FCase Cases[] = {
        {"ask", "claude", false, false}, {"agent", "claude", false, true}, {"debug", "codex", false, true},
        {"ask", "claude", true, true},   {"agent", "gemini", false, false}, {"AGENT", "Cloud", true, false},
    };
    TSharedRef<SKIVPanel> Panel = MakePanel();
    for (const FCase& Case : Cases)
    {
        Panel->Mode = Case.Mode;
        Panel->Provider = Case.Provider;
        Panel->Task.CompletedFlag = MakeShared<bool>(Case.bPlanReady);
        EXPECT_EQ(Panel->SupportsSubAgents(), Case.bEnabled) << Case.Mode << " " << Case.Provider;
        const TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
        Panel->AddAgentsOptions(Box);
        for (const FKIVMenuRow& Row : MenuRows(Box))
        {
            EXPECT_EQ(Row.bEnabled, Case.bEnabled) << Case.Mode << " " << Case.Provider << " " << Row.Title;
        }
    }
}
