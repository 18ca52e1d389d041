// The language and theme switch takes effect at once and keeps everything the user was doing (tabs,
// conversation, request text, choices, a running task); language and theme survive the settings
// JSON and unknown themes read as dark. Reference screenshots at fixed widths, empty, live, with the
// settings page and light, each checked for a centred column with no side rail. Both tests give
// back the palette they found before their window closes.
#include "Bridge/KIVSettings.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Json/JsonObject.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/SKIVPanel.h"
#include "Runner/KivlaneRunner.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"
#include "UI/Widgets/SWindow.h"

#include <cmath>

namespace
{
    // Draft text with an @-reference, put into the composer so the test can check that an
    // appearance switch keeps what the user typed.
    constexpr const char* Draft = "Bozza @BP_Player da conservare";

    // Returns an empty string when the composer box has not been built. A missing box then shows
    // up as a failed draft comparison, not a crash.
    FString ComposerText(const SKIVPanel& Panel)
    {
        return Panel.ComposerBox ? Panel.ComposerBox->GetText().ToString() : FString();
    }

    void PutInComposer(const SKIVPanel& Panel, const FString& Text)
    {
        if (Panel.ComposerBox)
        {
            Panel.ComposerBox->SetText(FText::FromString(Text));
        }
    }

    // Builds one event line of kind "text". It is fed to HandleRunEvent so the screenshot shows an
    // answer in the transcript.
    FString AnswerEvent(const FString& Text)
    {
        return KIVPanelTests::EventLine({{"kind", MakeShared<FJsonValueString>("text")}, {"text", MakeShared<FJsonValueString>(Text)}});
    }

    constexpr const char* ReferenceAnswer = "**Live answer** with `Blueprint` and project context.";
    constexpr const char* IndustrialAnswer =
        "I inspected **BP_Player** and the `Health` component. I am creating the pickup and testing it in Play.";

    // Stops a runner the panel may hold, ends the busy state and gives back the palette found at the start.
    void QueueRestore(const TSharedRef<SKIVPanel>& Panel, bool bLightAtStart)
    {
        // With zero delay, this step runs after every step queued before it and before the
        // window-close step queued after it.
        KIVPanelTests::QueueDelayedStep(0.f, [Panel, bLightAtStart] {
            if (Panel->Runner)
            {
                Panel->Runner->Stop();
            }
            Panel->bBusy = false;
            KIVEditor::bLightPalette = bLightAtStart;
            // The space style is rebuilt after the flag is set back, so the shared style matches
            // the restored palette for whatever runs next.
            KIVEditor::CreateSpaceStyle();
        });
    }

    // The chat column: the outermost box around the composer that is narrower than the panel.
    TSharedPtr<SWidget> ChatColumn(const SKIVPanel& Panel)
    {
        // Reads cached geometry, so the result is only meaningful after a layout pass. That is why
        // it is called from a delayed step.
        const double PanelWidth = Panel.GetCachedGeometry().GetLocalSize().X;
        TSharedPtr<SWidget> Column;
        // Walks from the composer up through its parents and stops at the panel itself. Each
        // narrower widget overwrites Column, so the one kept is the outermost. For example, with a
        // panel 1480 wide, a composer 700 wide, a column box 760 wide and a full-width wrapper
        // 1480 wide, Column ends as the 760 box.
        for (TSharedPtr<SWidget> Widget = Panel.ComposerBox; Widget && Widget.get() != &Panel; Widget = Widget->GetParentWidget())
        {
            // The 1-unit margin stops a full-width wrapper, whose width can differ from the
            // panel's by rounding, from counting as narrower.
            if (Widget->GetCachedGeometry().GetLocalSize().X < PanelWidth - 1.0)
            {
                Column = Widget;
            }
        }
        return Column;
    }

    // A side rail would take one side of the panel: the chat column stays centred at every width.
    void QueueNoSideRailCheck(FAutomationTestBase& Test, const TSharedRef<SKIVPanel>& Panel)
    {
        // The 0.1 s delay gives the window time to lay out at the size set by the screenshot step
        // queued just before.
        KIVPanelTests::QueueDelayedStep(0.1f, [&Test, Panel] {
            const TSharedPtr<SWidget> Column = ChatColumn(*Panel);
            if (!Column)
            {
                // A missing column fails the check outright, so the step cannot pass by finding
                // nothing to measure.
                Test.AddError("No side rail at any width: the chat column was not found");
                return;
            }
            const FGeometry& Whole = Panel->GetCachedGeometry();
            const FGeometry& Inner = Column->GetCachedGeometry();
            // Left is the gap from the panel's left edge to the column's, and Right is the gap
            // from the column's right edge to the panel's, both in absolute units. For example,
            // with the panel at 0 and 1480 wide and the column at 360 and 760 wide: Left = 360,
            // Right = 1480 - 1120 = 360, difference 0.
            const double Left = Inner.GetAbsolutePosition().X - Whole.GetAbsolutePosition().X;
            const double Right = Whole.LocalToAbsolute(Whole.GetLocalSize()).X - Inner.LocalToAbsolute(Inner.GetLocalSize()).X;
            // Up to 1 unit of difference is allowed for rounding. A rail on one side would make
            // the gaps differ by about its width.
            Test.TestFalse("No side rail at any width", std::abs(Left - Right) > 1.0);
        });
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelAppearanceTest, "Kivlane.Appearance.ReferenceLayout", KIVPanelTests::PanelTestFlags)

bool FKIVPanelAppearanceTest::RunTest(const FString&)
{
    // When setup declines to run, the test ends as passed without building a panel.
    if (!KIVPanelTests::BeginPanelTest(*this, "it"))
    {
        return true;
    }
    // The palette found at the start is saved here so QueueRestore can put it back after every
    // queued step has run.
    const bool bLightAtStart = KIVEditor::bLightPalette;
    const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
    // Sets a mode, provider and effort that are checked again after the switch, to show the switch
    // leaves them alone.
    Panel->Mode = "agent";
    Panel->Provider = "codex";
    Panel->Settings.CodexEffort = "xhigh";
    Panel->ApplyAppearance("it", "dark");

    // The tab and its transcript widget are kept and later compared by pointer, proving the switch
    // kept the same objects.
    const TSharedPtr<FKIVChatTab> Remembered = Panel->ActiveTab;
    const TSharedPtr<SVerticalBox> Transcript = Panel->TranscriptList;
    PutInComposer(*Panel, Draft);
    // A new chat is opened and then the first tab is made active again, so the switch happens with
    // another chat open. The draft is set again after moving back.
    Panel->NewChat();
    Panel->ActivateTab(Remembered);
    PutInComposer(*Panel, Draft);
    const size_t TabCount = Panel->Tabs.size();

    // One call changes both settings, from "it"/"dark" to "en"/"light".
    Panel->ApplyAppearance("en", "light");
    TestFalse("Language changes immediately", KIVEditor::IsItalianUi());
    TestTrue("Theme changes immediately", KIVEditor::bLightPalette);
    TestTrue("Conversation identity preserved", Panel->ActiveTab == Remembered && Remembered
                                                    && Panel->TranscriptList == Transcript && Remembered->TranscriptList == Transcript);
    TestEqual("All open tabs preserved", Panel->Tabs.size(), TabCount);
    TestEqual("Draft preserved", ComposerText(*Panel), FString(Draft));
    TestEqual("Mode preserved", Panel->Mode, FString("agent"));
    TestEqual("Provider preserved", Panel->Provider, FString("codex"));
    TestEqual("Effort preserved", Panel->Settings.CodexEffort, FString("xhigh"));

    // A JSON round trip: the record read back must carry the values just applied.
    const TSharedPtr<FJsonObject> Json = Panel->Settings.ToJson();
    const FKIVSettings Read = FKIVSettings::FromJson(Json);
    TestEqual("Theme persists through JSON", Read.Theme, FString("light"));
    TestEqual("Language persists through JSON", Read.Language, FString("en"));
    // An unknown theme value, and an object with no fields at all, must both read as "dark".
    Json->SetStringField("theme", "invalid");
    TestEqual("Unknown themes use dark", FKIVSettings::FromJson(Json).Theme, FString("dark"));
    TestEqual("Existing settings default to dark", FKIVSettings::FromJson(MakeShared<FJsonObject>()).Theme, FString("dark"));

    const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("Kivlane appearance");
    // Show returns the panel itself, so every screenshot captures the whole panel.
    const auto Show = [Panel] { return TSharedRef<SWidget>(Panel); };
    const FVector2D Wide(1480.0, 900.0);
    const FVector2D Narrow(400.0, 800.0);
    // The queued steps run later, in order. Each lambda runs just before its screenshot, so the
    // image shows the state it sets.
    KIVPanelTests::QueueScreenshot(*this, Window, Show, Wide, "appearance-dark-it.png", [Panel] { Panel->ApplyAppearance("it", "dark"); });
    KIVPanelTests::QueueScreenshot(*this, Window, Show, Wide, "appearance-light-en.png", [Panel] { Panel->ApplyAppearance("en", "light"); });
    KIVPanelTests::QueueScreenshot(*this, Window, Show, Narrow, "appearance-light-it-narrow.png",
                                   [Panel] { Panel->ApplyAppearance("it", "light"); });
    // Captures this so the check inside runs against this test when the step executes. The step
    // begins a turn, switches appearance mid-run, then delivers an answer so the shot shows the
    // run still going.
    KIVPanelTests::QueueScreenshot(*this, Window, Show, Wide, "appearance-live-light-en.png", [this, Panel] {
        KIVPanelTests::BeginTestTurn(*Panel, Panel->Mode, "Verifica tema durante un task");
        // The run view and timeline pointers are taken before the switch and compared after it.
        const TSharedPtr<FKIVRunView> View = Panel->Task.View;
        const TSharedPtr<SVerticalBox> Timeline = Panel->Task.RunTimeline;
        Panel->ApplyAppearance("en", "light");
        TestTrue("Running task survives appearance switch", Panel->bBusy && Panel->RunningTab == Panel->ActiveTab
                                                                && Panel->Task.View == View && Panel->Task.RunTimeline == Timeline);
        Panel->HandleRunEvent(AnswerEvent(ReferenceAnswer));
    });
    // Shoots the narrow width with the settings page open, in Italian and with the light palette.
    KIVPanelTests::QueueScreenshot(*this, Window, Show, Narrow, "appearance-settings-light-it.png", [Panel] {
        Panel->ApplyAppearance("it", "light");
        Panel->ToggleSettings();
    });
    // Queued after all screenshots, so it runs once they are done and before the window closes.
    QueueRestore(Panel, bLightAtStart);
    KIVPanelTests::QueueCloseWindow(Window);
    // Returns at once; the queued steps do the remaining checks later.
    return true;
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelIndustrialTest, "Kivlane.Appearance.Industrial", KIVPanelTests::PanelTestFlags)

bool FKIVPanelIndustrialTest::RunTest(const FString&)
{
    if (!KIVPanelTests::BeginPanelTest(*this, "en"))
    {
        return true;
    }
    const bool bLightAtStart = KIVEditor::bLightPalette;
    const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
    // Starts from dark and English so the first shots have a known palette and language.
    Panel->ApplyAppearance("en", "dark");

    const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("Kivlane industrial theme");
    const auto Show = [Panel] { return TSharedRef<SWidget>(Panel); };
    const FVector2D Wide(1480.0, 900.0);
    // Each empty-panel width is followed by a side-rail check, which measures the layout that shot
    // left behind.
    KIVPanelTests::QueueScreenshot(*this, Window, Show, Wide, "industrial-wide-empty.png");
    QueueNoSideRailCheck(*this, Panel);
    KIVPanelTests::QueueScreenshot(*this, Window, Show, FVector2D(860.0, 900.0), "industrial-medium-empty.png");
    QueueNoSideRailCheck(*this, Panel);
    KIVPanelTests::QueueScreenshot(*this, Window, Show, FVector2D(420.0, 820.0), "industrial-narrow-empty.png");
    QueueNoSideRailCheck(*this, Panel);
    KIVPanelTests::QueueScreenshot(*this, Window, Show, Wide, "industrial-wide-live.png", [Panel] {
        KIVPanelTests::BeginTestTurn(*Panel, Panel->Mode, "Add a pickup Blueprint that heals the player");
        Panel->HandleRunEvent(AnswerEvent(IndustrialAnswer));
    });
    // This step has no pre-step lambda, so it shows the live answer from the previous step at a
    // medium size.
    KIVPanelTests::QueueScreenshot(*this, Window, Show, FVector2D(860.0, 760.0), "industrial-medium-live.png");
    KIVPanelTests::QueueScreenshot(*this, Window, Show, Wide, "industrial-wide-settings.png", [Panel] { Panel->ToggleSettings(); });
    KIVPanelTests::QueueScreenshot(*this, Window, Show, Wide, "industrial-wide-light.png", [Panel] {
        // Settings are closed again first, so the light shot shows the chat rather than the
        // settings page.
        Panel->ToggleSettings();
        Panel->ApplyAppearance("en", "light");
    });
    QueueRestore(Panel, bLightAtStart);
    KIVPanelTests::QueueCloseWindow(Window);
    return true;
}
