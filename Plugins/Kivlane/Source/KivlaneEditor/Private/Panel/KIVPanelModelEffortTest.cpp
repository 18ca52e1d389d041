// The model and effort vocabulary from the saved settings to the agent program's command line and the
// composer's pickers: the choices per provider, retired and accepted model ids, the levels each model
// takes and how a level it lacks is lowered, settings of an earlier version, the arguments with unsafe
// values dropped, and how a choice in the panel edits the settings, in English and Italian.
#include "Bridge/KIVModels.h"
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSettings.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/SKIVPanel.h"
#include "Runner/KIVProviderExecutables.h"
#include "UI/Widgets/SWindow.h"

#include <algorithm>

namespace KIVPanelTests
{
    namespace
    {
        // Joins only the model and effort arguments with single spaces; an empty list gives an
        // empty string, which the Gemini default row expects.
        FString ModelArgsText(const FString& Provider, const FKIVSettings& Settings)
        {
            return Str::Join(KIVEditor::ProviderModelArgsOnly(Provider, Settings), " ");
        }
    }
}

namespace
{
    // Pairs a provider with a model id for the retirement checks.
    struct FProviderModel
    {
        const char* Provider;
        const char* Model;
    };

    // Retired ids, tried case-insensitively through "Sonnet"; "sonnet" is still a valid model name
    // and still produces arguments.
    constexpr FProviderModel RetiredModels[] = {{"claude", "Sonnet"}, {"claude", "haiku"}, {"codex", "gpt-6-luna"}, {"codex", "gpt-5.5"}};
    // Still-current ids: a full dated id is not retired even though "fable" is its alias.
    constexpr FProviderModel CurrentModels[] = {{"claude", "opus"}, {"claude", "claude-fable-5-1"}, {"codex", "gpt-6-sol"}};

    // Names the check, a Codex model and the top effort level it takes.
    struct FTopLevelCase
    {
        const char* Check;
        const char* Model;
        const char* TopLevel;
    };

    // The top level is the last entry of EffortLevelsForModel, so the list order runs from weakest
    // to strongest.
    constexpr FTopLevelCase CodexTopLevels[] = {
        {"gpt-6-astra takes ultra", "gpt-6-astra", "ultra"},
        {"gpt-5.6-terra takes ultra", "gpt-5.6-terra", "ultra"},
        {"gpt-6-luna stops at max", "gpt-6-luna", "max"},
        {"gpt-5.5 stops at xhigh", "gpt-5.5", "xhigh"},
    };

    // A requested level and the level ResolveEffortForModel should return for that provider and
    // model.
    struct FResolveCase
    {
        const char* Check;
        const char* Provider;
        const char* Model;
        const char* Requested;
        const char* Resolved;
    };

    // A level a model lacks drops to its highest: ultra on gpt-6-luna becomes max and max on
    // gpt-5.5 becomes xhigh; an unknown level and any Gemini level give an empty string.
    constexpr FResolveCase ResolveCases[] = {
        {"ultra on a luna model becomes max", "codex", "gpt-6-luna", "ultra", "max"},
        {"max on gpt-5.5 becomes xhigh", "codex", "gpt-5.5", "max", "xhigh"},
        {"A supported level stays", "codex", "gpt-6-sol", "ultra", "ultra"},
        {"ultra on Claude becomes max", "claude", "opus", "ultra", "max"},
        {"Unknown level becomes the default", "claude", "", "bogus", ""},
        {"Gemini never gets a level", "gemini", "", "high", ""},
    };

    // Ids that IsValidModelName accepts: letters, digits, dots, dashes and underscores in these
    // forms.
    constexpr const char* AcceptedIds[] = {"sonnet", "claude-fable-5-1", "gpt-5.6-luna", "gemini_3.pro"};
    // Rejected ids: the empty string, spaces, a quote, a semicolon, a leading dash, an accented
    // letter, the shell characters & and |, and percent signs.
    constexpr const char* RefusedIds[] = {"", "two words", "x\"y", "a;b", "--dangerously-bypass-approvals-and-sandbox",
                                          "-m", "mod\u00e8le", "a&b", "a|b", "%PATH%"};

    // Settings as an earlier version saved them: no Claude fields and no effort keys.
    constexpr const char* EarlierSettings = R"({"codexModel":"gpt-5.5","geminiModel":"","provider":"codex","fullPermissions":true})";
    // Saved settings with a weak Claude model and a retired Codex model.
    constexpr const char* WeakClaudeSettings = R"({"claudeModel":"haiku","claudeEffort":"low","codexModel":"gpt-6-luna"})";

    // One argument check: an optional change to the shared record, the provider, and the exact
    // argument string expected.
    struct FArgsCase
    {
        const char* Check;
        void (*Change)(FKIVSettings&); // null: no change
        const char* Provider;
        const char* Arguments;
    };

    // Each row changes one settings record and keeps the earlier rows' changes.
    constexpr FArgsCase ArgsCases[] = {
        {"Claude default: the recommended model and effort", nullptr, "claude", "--model opus --effort high"},
        {"Recommended model keeps a chosen effort", [](FKIVSettings& S) { S.ClaudeEffort = "max"; }, "claude",
         "--model opus --effort max"},
        {"Plan without it: the CLI's own model, still high effort",
         [](FKIVSettings& S) {
             // With effort cleared and the recommended model off, no --model is passed, yet the
             // effort still comes out as high.
             S.ClaudeEffort.clear();
             S.bClaudeRecommendedOff = true;
         },
         "claude", "--effort high"},
        {"Codex default: its model only", [](FKIVSettings& S) { S.bClaudeRecommendedOff = false; }, "codex", "-m gpt-6-astra"},
        {"Gemini default: no flags", nullptr, "gemini", ""},
        {"Claude model and effort",
         [](FKIVSettings& S) {
             // An explicit Claude model and effort pass through as they are.
             S.ClaudeModel = "sonnet";
             S.ClaudeEffort = "low";
         },
         "claude", "--model sonnet --effort low"},
        {"Codex model and effort",
         [](FKIVSettings& S) {
             // Codex takes effort as a -c model_reasoning_effort override with the value quoted.
             S.CodexModel = "gpt-6-luna";
             S.CodexEffort = "low";
         },
         "codex", "-m gpt-6-luna -c model_reasoning_effort=\"low\""},
        {"Codex effort fitted to the model", [](FKIVSettings& S) { S.CodexEffort = "ultra"; }, "codex",
         "-m gpt-6-luna -c model_reasoning_effort=\"max\""},
        {"Unsafe Claude values dropped: the recommended ones run",
         [](FKIVSettings& S) {
             // Both values carry a space or a quote, so both are dropped and the recommended opus
             // and high run instead.
             S.ClaudeModel = "sonnet --dangerously-skip-permissions";
             S.ClaudeEffort = "high\" --x";
         },
         "claude", "--model opus --effort high"},
        {"Unsafe Codex model: default model", [](FKIVSettings& S) { S.CodexModel = "gpt&calc"; }, "codex",
         "-m gpt-6-astra -c model_reasoning_effort=\"ultra\""},
        {"Gemini model", [](FKIVSettings& S) { S.GeminiModel = "gemini-3-pro"; }, "gemini", "-m gemini-3-pro"},
    };

    // Comma join, so an empty first choice shows as a leading comma.
    FString Joined(const TArray<FString>& Items)
    {
        return Str::Join(Items, ",");
    }

    // Empty when the model takes no effort levels.
    FString TopLevel(const FString& Provider, const FString& Model)
    {
        const TArray<FString> Levels = KIVEditor::EffortLevelsForModel(Provider, Model);
        return Levels.empty() ? FString() : Levels.back();
    }

    // Parses the JSON text and builds settings from it through FromJson.
    FKIVSettings ReadSettings(const char* Text)
    {
        return FKIVSettings::FromJson(KIVEditor::ParseJsonObject(Text));
    }

    void VocabularyChecks(FAutomationTestBase& Test)
    {
        // The leading comma is an empty first choice, the recommended entry, which ModelLabel
        // shows as "Recommended · Opus".
        Test.TestEqual("Claude: recommended and two strong aliases", Joined(KIVEditor::ModelChoicesForProvider("claude")),
                       FString(",fable,opus"));
        Test.TestEqual("Codex: the two strongest models", Joined(KIVEditor::ModelChoicesForProvider("codex")),
                       FString("gpt-6-astra,gpt-6-sol"));
        // Feeds each provider and model pair to IsRetiredModel.
        const auto IsRetired = [](const FProviderModel& Entry) { return KIVEditor::IsRetiredModel(Entry.Provider, Entry.Model); };
        Test.TestTrue("Retired: sonnet, haiku, luna, 5.x", std::all_of(std::begin(RetiredModels), std::end(RetiredModels), IsRetired));
        Test.TestFalse("Not retired: the listed ones and full ids",
                       std::any_of(std::begin(CurrentModels), std::end(CurrentModels), IsRetired));
        Test.TestEqual("Recommended label", KIVEditor::ModelLabel("claude", FString()), FString("Recommended \u00b7 Opus"));
        Test.TestEqual("Codex default label", KIVEditor::ModelLabel("codex", FString()), FString("Default"));
        // Claude's five levels, weakest first.
        Test.TestEqual("Claude takes low ... max", Joined(KIVEditor::EffortLevelsForModel("claude", "sonnet")),
                       FString("low,medium,high,xhigh,max"));
        for (const FTopLevelCase& Case : CodexTopLevels)
        {
            Test.TestEqual(Case.Check, TopLevel("codex", Case.Model), FString(Case.TopLevel));
        }
        // Gemini takes no effort levels, so the join is empty.
        Test.TestEqual("Gemini has no effort", Joined(KIVEditor::EffortLevelsForModel("gemini", FString())), FString());
        for (const FResolveCase& Case : ResolveCases)
        {
            Test.TestEqual(Case.Check, KIVEditor::ResolveEffortForModel(Case.Provider, Case.Model, Case.Requested), FString(Case.Resolved));
        }
        for (const char* Id : AcceptedIds)
        {
            Test.TestTrue(FString("Accepted: ") + Id, KIVEditor::IsValidModelName(Id));
        }
        for (const char* Id : RefusedIds)
        {
            Test.TestFalse(FString("Refused: ") + Id, KIVEditor::IsValidModelName(Id));
        }
        // Claude aliases get a capitalised label, while Codex ids are shown as they are.
        Test.TestEqual("Alias label", KIVEditor::ModelLabel("claude", "fable"), FString("Fable"));
        Test.TestEqual("Codex label is the id", KIVEditor::ModelLabel("codex", "gpt-6-luna"), FString("gpt-6-luna"));
        Test.TestEqual("Effort label", KIVEditor::EffortLabel("xhigh"), FString("Extra high"));
    }

    // Loading, migration, round trip and argument building of the settings record.
    void SettingsChecks(FAutomationTestBase& Test)
    {
        const FKIVSettings Earlier = ReadSettings(EarlierSettings);
        // Settings saved by an earlier version: the old Codex model survives, the new fields load
        // empty, and the unrelated fields are kept.
        Test.TestEqual("1.8 settings: Codex model kept", Earlier.CodexModel, FString("gpt-5.5"));
        Test.TestTrue("1.8 settings: new fields empty",
                      Earlier.ClaudeModel.empty() && Earlier.ClaudeEffort.empty() && Earlier.CodexEffort.empty());
        Test.TestTrue("1.8 settings: other fields kept", Earlier.bFullPermissions && Earlier.Provider == "codex");
        // With no JSON at all, the Codex model defaults to gpt-6-astra.
        Test.TestEqual("No settings: Codex default model", FKIVSettings::FromJson(nullptr).CodexModel, FString("gpt-6-astra"));

        // Loading clears the weak "haiku" to empty, which counts as the recommended model, and
        // keeps the saved effort low.
        const FKIVSettings Weak = ReadSettings(WeakClaudeSettings);
        Test.TestTrue("A saved weak Claude model moves up to the recommended one",
                      Weak.ClaudeModel.empty() && Weak.ClaudeEffort == "low" && KIVEditor::UsesRecommendedClaudeModel(Weak));
        // The Codex model is kept on load even though gpt-6-luna is in RetiredModels.
        Test.TestEqual("A saved Codex model stays (no fall-back for Codex plans)", Weak.CodexModel, FString("gpt-6-luna"));

        FKIVSettings Saved;
        Saved.ClaudeModel = "opus";
        Saved.ClaudeEffort = "xhigh";
        Saved.CodexModel = "gpt-6-luna";
        Saved.CodexEffort = "max";
        Saved.GeminiModel = "gemini-3-pro";
        Saved.bClaudeRecommendedOff = true;
        // Serialised to text and parsed back, so the check covers the written JSON and not just
        // the in-memory object.
        const FKIVSettings Read = FKIVSettings::FromJson(KIVEditor::ParseJsonObject(KIVEditor::JsonToString(Saved.ToJson(), true)));
        const std::pair<FString, FString> Texts[] = {{Read.ClaudeModel, Saved.ClaudeModel},
                                                     {Read.ClaudeEffort, Saved.ClaudeEffort},
                                                     {Read.CodexModel, Saved.CodexModel},
                                                     {Read.CodexEffort, Saved.CodexEffort},
                                                     {Read.GeminiModel, Saved.GeminiModel}};
        // Text fields compare ignoring case, and the recommended-off flag must also survive.
        Test.TestTrue("Round trip keeps model and effort",
                      Read.bClaudeRecommendedOff && std::all_of(std::begin(Texts), std::end(Texts), [](const auto& Pair) {
                          return Str::EqualsIgnoreCase(Pair.first, Pair.second);
                      }));

        FKIVSettings Arguments;
        // The rows run in order on one record, so each expectation depends on every earlier
        // change.
        for (const FArgsCase& Case : ArgsCases)
        {
            if (Case.Change)
            {
                Case.Change(Arguments);
            }
            Test.TestEqual(Case.Check, KIVPanelTests::ModelArgsText(Case.Provider, Arguments), FString(Case.Arguments));
        }
    }

    // Codex picker: each model change fits the stored effort to that model.
    void CodexPickerChecks(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        // Provider is set first, since SetModel and SetEffort write the current provider's fields.
        Panel.Provider = "codex";
        Panel.SetModel("gpt-6-sol");
        Panel.SetEffort("ultra");
        Test.TestEqual("Chosen Codex effort", Panel.EffortPickerLabel(), FString("Effort: Ultra"));
        // ultra becomes max on gpt-6-luna, then gpt-5.5 lowers max to xhigh, shown in short form
        // as "Extra high".
        Panel.SetModel("gpt-6-luna");
        Test.TestEqual("A luna model lowers ultra to max", Panel.Settings.CodexEffort, FString("max"));
        Panel.SetModel("gpt-5.5");
        Test.TestEqual("gpt-5.5 lowers max to xhigh", Panel.Settings.CodexEffort, FString("xhigh"));
        Test.TestEqual("Codex model button", Panel.ModelPickerLabel(), FString("gpt-5.5"));
        Test.TestEqual("Compact effort label", Panel.EffortShortLabel(), FString("Extra high"));
    }

    // Depends on CodexPickerChecks having left gpt-5.5 as the Codex model on this same panel.
    void ClaudePickerChecks(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        Panel.Provider = "claude";
        Test.TestEqual("Claude shows the recommended model", Panel.ModelPickerLabel(), FString("Recommended \u00b7 Opus"));
        Test.TestEqual("Compact recommended model label", Panel.ModelShortLabel(), FString("Opus"));
        Test.TestEqual("Claude recommended effort", Panel.EffortPickerLabel(), FString("Effort: High"));
        // With the recommended model turned off, the picker names the account's default model and
        // effort stays high.
        Panel.Settings.bClaudeRecommendedOff = true;
        Test.TestEqual("Plan without Opus: the account's model", Panel.ModelPickerLabel(), FString("Default model"));
        Test.TestEqual("Plan without Opus: still high effort", Panel.EffortPickerLabel(), FString("Effort: High"));
        // Choosing the empty recommended entry clears the off flag, so Opus is tried again.
        Panel.SetModel(FString());
        Test.TestFalse("Choosing Recommended tries Opus again", Panel.Settings.bClaudeRecommendedOff);

        // Applies the choices through the static helpers inside EditSettings, then checks that the
        // Codex model left by the earlier checks is untouched.
        Panel.EditSettings([](FKIVSettings& Edited) {
            SKIVPanel::ApplyModelChoice(Edited, "claude", "opus");
            SKIVPanel::ApplyEffortChoice(Edited, "claude", "high");
        });
        Test.TestTrue("Claude choice stored apart from Codex", Str::EqualsIgnoreCase(Panel.Settings.ClaudeModel, "opus") &&
                                                                   Str::EqualsIgnoreCase(Panel.Settings.ClaudeEffort, "high") &&
                                                                   Str::EqualsIgnoreCase(Panel.Settings.CodexModel, "gpt-5.5"));
        // A model typed in Settings that is not among the choices shows as its own id and is
        // described as typed in Settings.
        Panel.Settings.ClaudeModel = "claude-fable-5-1";
        Test.TestEqual("A model typed in Settings shows as chosen", Panel.ModelPickerLabel(), FString("claude-fable-5-1"));
        Test.TestEqual("It is listed in the menu", Panel.ModelDescription("claude-fable-5-1"), FString("Typed in Settings \u203a AI"));
    }

    // Gemini takes no effort, and its picker shows "Default model" until a model is typed in
    // Settings.
    void GeminiAndItalianChecks(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        Panel.Provider = "gemini";
        Test.TestFalse("Gemini hides the effort", Panel.SupportsEffort());
        Test.TestEqual("Gemini default model", Panel.ModelPickerLabel(), FString("Default model"));
        Panel.Settings.GeminiModel = "gemini-3-pro";
        Test.TestEqual("Gemini model typed in Settings", Panel.ModelPickerLabel(), FString("gemini-3-pro"));

        // Switches the labels to Italian, then puts back the language and both Claude fields so
        // later shots start from the same state.
        KIVEditor::SetUiLanguageOverride("it");
        Test.TestEqual("Etichetta impegno", KIVEditor::EffortLabel("xhigh"), FString("Molto alto"));
        Panel.Provider = "claude";
        const FString KeptModel = Panel.Settings.ClaudeModel;
        const FString KeptEffort = Panel.Settings.ClaudeEffort;
        Panel.Settings.ClaudeModel.clear();
        Panel.Settings.ClaudeEffort = "max";
        Test.TestEqual("Pulsante modello in italiano", Panel.ModelPickerLabel(), FString("Consigliato \u00b7 Opus"));
        Test.TestEqual("Pulsante impegno in italiano", Panel.EffortPickerLabel(), FString("Impegno: Massimo"));
        KIVEditor::SetUiLanguageOverride("en");
        Panel.Settings.ClaudeModel = KeptModel;
        Panel.Settings.ClaudeEffort = KeptEffort;
    }

    // One screenshot: file name, size, a function that builds the widget from the panel, and an
    // optional preparation step.
    struct FMenuShot
    {
        const char* FileName;
        double Width;
        double Height;
        TFunction<TSharedRef<SWidget>(const TSharedRef<SKIVPanel>&)> Content;
        TFunction<void(SKIVPanel&)> Prepare;
    };

    // Every shot uses the one panel, so preparations build on each other; effort-menu-claude has
    // no step of its own and relies on the provider the shot before it set.
    void QueueScreenshots(FAutomationTestBase& Test, const TSharedRef<SKIVPanel>& Panel)
    {
        const auto ModelMenu = [](const TSharedRef<SKIVPanel>& Shown) { return Shown->MakeModelMenu(); };
        const auto EffortMenu = [](const TSharedRef<SKIVPanel>& Shown) { return Shown->MakeEffortMenu(); };
        const auto WholePanel = [](const TSharedRef<SKIVPanel>& Shown) { return TSharedRef<SWidget>(Shown); };
        // Returns a preparation step that switches the panel to the given provider.
        const auto UseProvider = [](const char* Provider) { return [Provider](SKIVPanel& Shown) { Shown.Provider = Provider; }; };
        const FMenuShot Shots[] = {
            {"model-menu-claude.png", 260.0, 400.0, ModelMenu, UseProvider("claude")},
            {"effort-menu-claude.png", 270.0, 420.0, EffortMenu, nullptr},
            {"model-menu-codex.png", 260.0, 480.0, ModelMenu, UseProvider("codex")},
            {"effort-menu-codex.png", 270.0, 480.0, EffortMenu,
             [](SKIVPanel& Shown) {
                 // Applies gpt-6-astra to whichever provider is current, Codex after the shot
                 // before, so the effort menu lists that model's levels.
                 const FString Current = Shown.Provider;
                 Shown.EditSettings([&Current](FKIVSettings& Edited) { SKIVPanel::ApplyModelChoice(Edited, Current, "gpt-6-astra"); });
             }},
            {"composer-model-wide.png", 760.0, 560.0, WholePanel, nullptr},
            {"composer-model-narrow.png", 350.0, 640.0, WholePanel, nullptr},
            {"composer-gemini.png", 760.0, 560.0, WholePanel, UseProvider("gemini")},
            {"impegno-menu.png", 290.0, 420.0, EffortMenu,
             [](SKIVPanel& Shown) {
                 // This last step turns on Italian and nothing shown here switches it back.
                 KIVEditor::SetUiLanguageOverride("it");
                 Shown.Provider = "claude";
                 Shown.Settings.ClaudeEffort = "max";
             }},
        };
        const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("KIV model and effort");
        for (const FMenuShot& Shot : Shots)
        {
            // Content and Prepare are copied out of Shot, so each queued lambda holds its own
            // copies after the local Shots array ends.
            const auto Content = Shot.Content;
            const auto Prepare = Shot.Prepare;
            // A shot without a preparation step passes nullptr.
            KIVPanelTests::QueueScreenshot(Test, Window, [Panel, Content] { return Content(Panel); }, FVector2D(Shot.Width, Shot.Height),
                                           Shot.FileName, Prepare ? TFunction<void()>([Panel, Prepare] { Prepare(*Panel); }) : nullptr);
        }
        // The window closes once every shot has been captured.
        KIVPanelTests::QueueCloseWindow(Window);
    }
}

// Registered as Kivlane.Panel.ModelEffort with the shared panel test flags.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelModelEffortTest, "Kivlane.Panel.ModelEffort", KIVPanelTests::PanelTestFlags)

bool FKIVPanelModelEffortTest::RunTest(const FString&)
{
    // If the shared English setup refuses to run, the test passes without checks.
    if (!KIVPanelTests::BeginPanelTest(*this, "en"))
    {
        return true;
    }
    // Vocabulary and settings checks need no panel; the picker checks share one panel in a fixed
    // order, and the screenshots run last on the state they leave behind.
    VocabularyChecks(*this);
    SettingsChecks(*this);
    const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
    CodexPickerChecks(*this, *Panel);
    ClaudePickerChecks(*this, *Panel);
    GeminiAndItalianChecks(*this, *Panel);
    QueueScreenshots(*this, Panel);
    return true;
}
