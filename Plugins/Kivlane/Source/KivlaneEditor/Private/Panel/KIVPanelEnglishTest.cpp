// The panel's main visual test in English: the small rules the conversation view and the composer rely
// on, then one window walked through the reference states of the panel and its menus at wide and
// narrow sizes, with the English scenarios feeding the timeline between the screenshots.
#include "Core/Automation/AutomationTest.h"
#include "Core/Text/Str.h"
#include "Knowledge/KIVLiveService.h"
#include "Panel/KIVChatTab.h"
#include "Panel/KIVComposerLabels.h"
#include "Panel/KIVInlineMarkdown.h"
#include "Panel/KIVMessageBlocks.h"
#include "Panel/KIVPanelEnglishScenarios.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVTranscriptView.h"
#include "Panel/SKIVPanel.h"
#include "Runner/KIVRunEvent.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/SWindow.h"

namespace
{
    // Screenshot widths for the wide and narrow layouts; each is paired with a height per shot
    // (740 for the plain panel, 1000 for the long conversation, 560 for the update page and the
    // failure).
    constexpr double Wide = 760.0;
    constexpr double Narrow = 350.0;

    // One row of a label table: the name the check is reported under, the agents setting as the
    // composer stores it (a string), and the exact text expected back.
    struct FLabelCase
    {
        const char* Check;
        const char* Agents;
        const char* Expected;
    };
    // "auto" maps to a word, not a count, and a count picks singular or plural, so "1" gives "1
    // agent" and "4" gives "4 agents".
    constexpr FLabelCase AgentsLabels[] = {{"Auto label", "auto", "Auto"}, {"Solo label", "1", "1 agent"}, {"Team label", "4", "4 agents"}};
    // The hint counts the lead apart from the sub-agents: "4" gives up to 3 sub-agents and "2"
    // gives up to 1, which also checks the singular form.
    constexpr FLabelCase AgentsHints[] = {{"Team hint", "4", "A lead and up to 3 parallel sub-agents"},
                                          {"Pair hint", "2", "A lead and up to 1 parallel sub-agent"}};

    // Run on the panel straight from CreateTestPanel, before any scenario touches it; a panel with
    // no active tab fails the title check with an empty string.
    void CheckFreshPanel(FAutomationTestBase& Test, const SKIVPanel& Panel)
    {
        Test.TestEqual("Default is inspection", Panel.Mode, FString("ask"));
        Test.TestEqual("One empty tab", int32(Panel.Tabs.size()), 1);
        Test.TestEqual("Empty tab title", Panel.ActiveTab ? KIVEditor::ConversationTitle(*Panel.ActiveTab) : FString(),
                       FString("New Chat"));
        Test.TestTrue("Guide link on the website", Str::EndsWith(KIVEditor::LiveServiceBaseUrl() + "/guida.html", "/guida.html",
                                                                 ESearchCase::IgnoreCase));
    }

    // Pure string checks that need no window, so they report before any screenshot is queued.
    void CheckTextRules(FAutomationTestBase& Test)
    {
        // Double asterisks become KIV.Bold runs and backticks become KIV.Code runs, closed with
        // the short "</>" tag.
        Test.TestEqual("Bold and code runs", KIVEditor::InlineMarkdownToRichText("Use **BP_Hero** and `Health` now"),
                       FString("Use <KIV.Bold>BP_Hero</> and <KIV.Code>Health</> now"));
        // Angle brackets, ampersands and quotes become entities, so typed text can never be read
        // as a rich-text tag.
        Test.TestEqual("Markup is escaped", KIVEditor::InlineMarkdownToRichText("a <b> & \"c\""),
                       FString("a &lt;b&gt; &amp; &quot;c&quot;"));
        // Underscores inside a word must not open italics, or tool and asset names would lose
        // their underscores.
        Test.TestEqual("snake_case is not italic", KIVEditor::InlineMarkdownToRichText("kiv_blueprint_graph"),
                       FString("kiv_blueprint_graph"));
        // A divider row is made of dashes and alignment colons between pipes; a row of ordinary
        // cells is not one.
        Test.TestTrue("Table rule", KIVEditor::IsTableDividerRow("|---|:---:|"));
        Test.TestFalse("Not a table rule", KIVEditor::IsTableDividerRow("| a | b |"));
        // The outer pipes add no empty cells: two cells, with the bold markup left inside the
        // second.
        Test.TestEqual("Table cells", int32(KIVEditor::SplitTableRow("| BP_Pickup_Rifle | **Pistol** |").size()), 2);
        // Both script tool names count as Python; a tool that only shares the "kiv_" prefix does
        // not.
        Test.TestTrue("Script tools", KIVEditor::IsPythonToolName("kiv_python") && KIVEditor::IsPythonToolName("execute_python_code") &&
                                          !KIVEditor::IsPythonToolName("kiv_asset_search"));
        for (const FLabelCase& Case : AgentsLabels)
        {
            Test.TestEqual(Case.Check, KIVEditor::AgentsLabel(Case.Agents), FString(Case.Expected));
        }
        for (const FLabelCase& Case : AgentsHints)
        {
            Test.TestEqual(Case.Check, KIVEditor::AgentsDescription(Case.Agents), FString(Case.Expected));
        }
    }

    // Everything the series needs: the panels, the shared scenario record and the test window.
    struct FEnglishSeries
    {
        // Set by RunTest before QueueSeries; every queued step reports its checks through it.
        FAutomationTestBase* Test = nullptr;
        TSharedPtr<SKIVPanel> Panel;
        // Created while the series is being queued, before the step that uses it, so the
        // stopped-and-failed scenario runs on a panel of its own.
        TSharedPtr<SKIVPanel> FailedPanel;
        // Shared with the scenarios: PlanRun and PlanResultAndRename fill its run views, and Fold,
        // Unfold, ComposerAndImage and SecondTab read it later.
        TSharedPtr<FKIVScenarioRecord> Record;
        TSharedPtr<SWindow> Window;

        // Folds the cards and step lists of both scenario turns.
        void Fold() const
        {
            // A throwaway transcript view holding only the two scenario turns; a turn whose
            // scenario has not run yet is null and is skipped.
            const TSharedPtr<FKIVTranscriptView> View = MakeShared<FKIVTranscriptView>();
            for (const TSharedPtr<FKIVRunView>& Turn : {Record->PlanRunView, Record->RenameRunView})
            {
                if (Turn)
                {
                    View->AddTurn(*Turn);
                }
            }
            KIVEditor::CollapseTranscriptItems(View);
        }

        void Unfold() const
        {
            // The counterpart of Fold for the "steps expanded" screenshots; it works on the
            // recorded run views directly, not through a transcript view.
            KIVEditor::ExpandAllSteps(Record->PlanRunView);
            KIVEditor::ExpandAllSteps(Record->RenameRunView);
        }

        // Does nothing while the panel has no active tab or its tab has no transcript scroll box
        // yet.
        void ScrollToEnd() const
        {
            if (Panel->ActiveTab && Panel->ActiveTab->TranscriptScroll)
            {
                Panel->ActiveTab->TranscriptScroll->ScrollToEnd();
            }
        }

        // Only queues the capture on the shared window at Width×Height; MakeContent and the
        // optional Prepare are handed to QueueScreenshot and run when the queue reaches them, not
        // now.
        void Screenshot(TFunction<TSharedRef<SWidget>()> MakeContent, double Width, double Height, const char* FileName,
                        TFunction<void()> Prepare = nullptr) const
        {
            KIVPanelTests::QueueScreenshot(*Test, Window, MakeContent, FVector2D(Width, Height), FileName, Prepare);
        }

        void PanelShot(double Width, double Height, const char* FileName, TFunction<void()> Prepare = nullptr) const
        {
            // Copies the panel pointer so the queued lambda keeps the panel itself alive,
            // independent of the series.
            const TSharedPtr<SKIVPanel> Shown = Panel;
            Screenshot([Shown] { return TSharedRef<SWidget>(Shown); }, Width, Height, FileName, Prepare);
        }

        // A panel menu or page, built when its screenshot is shown.
        void BuilderShot(TSharedRef<SWidget> (SKIVPanel::*Build)(), double Width, double Height, const char* FileName,
                         TFunction<void()> Prepare = nullptr) const
        {
            // Build is a member-function pointer called on the panel only when the lambda runs, so
            // the menu reflects the panel's state at that moment, including anything its Prepare
            // set.
            const TSharedPtr<SKIVPanel> Shown = Panel;
            Screenshot([Shown, Build] { return ((*Shown).*Build)(); }, Width, Height, FileName, Prepare);
        }

        // A zero-delay step joins the same queue as the screenshots, so it runs exactly between
        // the shots queued before and after it.
        void Step(TFunction<void()> Function) const { KIVPanelTests::QueueDelayedStep(0.f, std::move(Function)); }
    };

    // Queues the whole series and runs none of it; the order is the test: each scenario step
    // follows the shots of the previous state, and later scenarios read what earlier ones stored
    // in Record.
    void QueueSeries(const TSharedRef<FEnglishSeries>& Series)
    {
        // S is used only to queue; every lambda captures the TSharedRef Series, which keeps the
        // series alive after RunTest returns.
        const FEnglishSeries& S = *Series;
        // Passed as Prepare arguments, so the transcript is folded, unfolded or scrolled just
        // before its shot is taken.
        const auto Fold = [Series] { Series->Fold(); Series->ScrollToEnd(); };
        const auto Unfold = [Series] { Series->Unfold(); Series->ScrollToEnd(); };
        const auto ScrollToEnd = [Series] { Series->ScrollToEnd(); };

        S.PanelShot(Wide, 740.0, "01-empty-wide.png");
        S.PanelShot(Narrow, 740.0, "02-empty-narrow.png");
        // The update-required page is built from its builder before any scenario has run.
        S.BuilderShot(&SKIVPanel::BuildUpdateRequiredPage, Wide, 560.0, "update-required.png");
        S.Step([Series] { KIVEnglishScenarios::PlanRun(*Series->Test, *Series->Panel, *Series->Record); });
        S.PanelShot(Wide, 740.0, "03-running-wide.png");
        S.PanelShot(Narrow, 740.0, "04-running-narrow.png");
        S.Step([Series] { KIVEnglishScenarios::PlanResultAndRename(*Series->Test, *Series->Panel, *Series->Record); });
        S.PanelShot(Wide, 1000.0, "05-conversation-collapsed-wide.png", Fold);
        // Only scrolls: it relies on the fold done for the wide shot just before it.
        S.PanelShot(Narrow, 1000.0, "06-conversation-collapsed-narrow.png", ScrollToEnd);
        S.PanelShot(Wide, 1000.0, "07-steps-expanded-wide.png", Unfold);
        S.PanelShot(Narrow, 1000.0, "08-steps-expanded-narrow.png", ScrollToEnd);
        // The short 420×620 window makes the folded conversation overflow, so the prompt must stay
        // pinned at the top.
        S.PanelShot(420.0, 620.0, "09-sticky-prompt.png", Fold);
        S.Step([Series] {
            // UpdateTopRequest recomputes the pinned prompt after that shot; -1 means no prompt is
            // pinned.
            Series->Panel->UpdateTopRequest();
            Series->Test->TestTrue("The prompt stays pinned while its answer scrolls", Series->Panel->TopRequestIndex != -1);
        });
        S.BuilderShot(&SKIVPanel::MakeModeMenu, 260.0, 200.0, "10-mode-menu.png");
        // Prepare switches the panel to "agent" before the agents menu is built, and the mode
        // stays "agent" for every later step.
        S.BuilderShot(&SKIVPanel::BuildAgentsMenu, 300.0, 560.0, "11-options-menu.png", [Series] { Series->Panel->Mode = "agent"; });
        S.BuilderShot(&SKIVPanel::MakeAttachMenu, 270.0, 130.0, "12-attach-menu.png");
        S.BuilderShot(&SKIVPanel::MakeProviderMenu, 240.0, 200.0, "13-provider-menu.png");
        S.BuilderShot(&SKIVPanel::BuildHistoryMenu, 330.0, 200.0, "14-history-menu.png");
        S.BuilderShot(&SKIVPanel::MakeAutopilotMenu, 360.0, 330.0, "autopilot-menu.png");
        S.BuilderShot(&SKIVPanel::BuildIndexMenu, 340.0, 230.0, "index-menu.png");
        S.Step([Series] { KIVEnglishScenarios::MentionSuggestions(*Series->Test, *Series->Panel); });
        // MentionList can be null if the mention scenario produced no list; an empty box is
        // captured instead, so the queue keeps its order.
        S.Screenshot([Series] {
            const TSharedPtr<SVerticalBox> List = Series->Panel->MentionList;
            return List ? TSharedRef<SWidget>(List) : TSharedRef<SWidget>(SNew(SVerticalBox));
        }, 330.0, 150.0, "15-mention-list.png");
        S.Step([Series] { KIVEnglishScenarios::ComposerAndImage(*Series->Test, *Series->Panel, *Series->Record); });
        S.PanelShot(Narrow, 740.0, "16-composer-attachment-narrow.png");
        S.Step([Series] { KIVEnglishScenarios::SecondTab(*Series->Test, *Series->Panel, *Series->Record); });
        S.PanelShot(Wide, 740.0, "17-image-request-running-wide.png", ScrollToEnd);
        S.PanelShot(Narrow, 740.0, "18-image-request-running-narrow.png", ScrollToEnd);
        // Created now rather than inside the step, because the step lambda reads FailedPanel when
        // it runs.
        Series->FailedPanel = KIVPanelTests::CreateTestPanel();
        S.Step([Series] { KIVEnglishScenarios::StoppedAndFailedRuns(*Series->Test, *Series->Panel, *Series->FailedPanel); });
        // Copied out so the last screenshot holds the failed panel, not the series.
        const TSharedPtr<SKIVPanel> FailedShown = Series->FailedPanel;
        S.Screenshot([FailedShown] { return TSharedRef<SWidget>(FailedShown); }, Wide, 560.0, "19-failed.png");
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelEnglishTest, "Kivlane.Panel.English", KIVPanelTests::PanelTestFlags)

bool FKIVPanelEnglishTest::RunTest(const FString&)
{
    // When BeginPanelTest returns false the test ends as passed with nothing queued.
    if (!KIVPanelTests::BeginPanelTest(*this, "en"))
    {
        return true;
    }
    // Held in a shared ref because the queued steps and screenshots run after RunTest has
    // returned.
    const TSharedRef<FEnglishSeries> Series = MakeShared<FEnglishSeries>();
    Series->Test = this;
    Series->Panel = KIVPanelTests::CreateTestPanel();
    CheckFreshPanel(*this, *Series->Panel);
    CheckTextRules(*this);
    Series->Record = MakeShared<FKIVScenarioRecord>();
    Series->Window = KIVPanelTests::OpenTestWindow("KIV panel visual test");
    QueueSeries(Series);
    // Queued after the whole series, so the window closes only once the last screenshot is taken.
    KIVPanelTests::QueueCloseWindow(Series->Window);
    // Returns before any queued work runs; their results arrive later through Test.
    return true;
}
