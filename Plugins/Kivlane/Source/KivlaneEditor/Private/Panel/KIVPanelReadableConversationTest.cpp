// A long conversation stays readable at every dock size: an 8,114-character reviewed plan and long
// answers leave a compact one-line request header above the transcript, a gap before the composer,
// a usable and clipped transcript, the whole request in the history and a bounded composer; the
// reader can go back to the request without new output pulling the view away, and following resumes
// only when asked. Measured on the laid-out window between the screenshots.
#include "Core/Automation/AutomationTest.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/SWindow.h"

namespace
{
    // Seconds each queued check waits after the step queued before it, so that geometry is read
    // from the layout of the resized window.
    constexpr float CheckDelay = 0.1f;

    // The first request is a title line plus 70 numbered steps of about 110 characters each. This
    // keeps it well above the 7,000-character history check and far beyond the 160-character
    // header limit.
    FString LongPlan()
    {
        FString Plan = "Esegui il piano rivisto: neve sul personaggio pi\u00f9 leggera e realistica.\n\n";
        for (int32 Step = 1; Step <= 70; ++Step)
        {
            Plan += Str::Printf("%d. Ispeziona il materiale neve e il componente esistente. Conserva i sistemi del progetto e verifica i risultati.\n", Step);
        }
        return Plan;
    }

    // Forty paragraphs separated by blank lines, sent as one text event, so the second answer
    // alone makes the transcript long.
    FString SecondAnswer()
    {
        FString Answer;
        for (int32 Check = 1; Check <= 40; ++Check)
        {
            Answer += Str::Printf("Verifica %d: controllo il materiale neve e il componente di accumulo esistente.\n\n", Check);
        }
        return Answer;
    }

    // Twenty identical lines of 52 characters each (51 plus the newline) give 1,040 characters.
    // The draft check requires more than 900 of them to remain in the composer.
    FString LongDraft()
    {
        FString Draft;
        for (int32 Line = 0; Line < 20; ++Line)
        {
            Draft += "Una richiesta lunga da modificare prima di inviare.\n";
        }
        return Draft;
    }

    // Builds the event as a JSON object, so the long answer's newlines do not have to be escaped
    // by hand in a string literal.
    FString TextEvent(const FString& Text)
    {
        return KIVPanelTests::EventLine({{"kind", MakeShared<FJsonValueString>("text")}, {"text", MakeShared<FJsonValueString>(Text)}});
    }

    // Window positions of a widget's top and bottom edges, and its height.
    struct FEdges
    {
        double Top = 0.0;
        double Bottom = 0.0;
        double Height() const { return Bottom - Top; }
    };

    // For a missing widget this returns 0 for both edges and a height of 0, instead of
    // dereferencing null.
    FEdges EdgesOf(const TSharedPtr<SWidget>& Widget)
    {
        if (!Widget)
        {
            return {};
        }
        // Tick-space geometry is the one cached by the last layout pass, which is why every check
        // is queued with a delay.
        const FGeometry& Geometry = Widget->GetTickSpaceGeometry();
        // The top edge is local (0,0) mapped to absolute space and the bottom edge is the local
        // size corner. Only Y is kept.
        return {Geometry.LocalToAbsolute(FVector2D(0.0, 0.0)).Y, Geometry.LocalToAbsolute(Geometry.GetLocalSize()).Y};
    }

    // The composer: the framed request editor around the text box.
    TSharedPtr<SWidget> Composer(const SKIVPanel& Panel)
    {
        // Walks up from the text box through its parents and returns the first SBorder found. If
        // there is none it returns null, and EdgesOf turns that into zero edges.
        for (TSharedPtr<SWidget> Widget = Panel.ComposerBox; Widget; Widget = Widget->GetParentWidget())
        {
            if (Widget->GetTypeAsString() == "SBorder")
            {
                return Widget;
            }
        }
        return nullptr;
    }

    double ScrollOffset(const SKIVPanel& Panel)
    {
        // Returns -1 when there is no active tab or no scroll box, so the reading check's "offset
        // >= 0" test fails.
        return Panel.ActiveTab && Panel.ActiveTab->TranscriptScroll ? Panel.ActiveTab->TranscriptScroll->GetScrollOffset() : -1.0;
    }

    bool IsFollowing(const SKIVPanel& Panel)
    {
        return Panel.ActiveTab && Panel.ActiveTab->bFollowOutput;
    }

    FString ComposerText(const SKIVPanel& Panel)
    {
        // With no composer box the text is empty, so the retained-draft check fails instead of
        // crashing.
        return Panel.ComposerBox ? Panel.ComposerBox->GetText().ToString() : FString();
    }

    void SetComposerText(const SKIVPanel& Panel, const FString& Text)
    {
        if (Panel.ComposerBox)
        {
            Panel.ComposerBox->SetText(FText::FromString(Text));
        }
    }
}

namespace KIVPanelTests
{
    // Runs after each resize. It reads the cached sizes of the panel, transcript, header and
    // composer, logs them, and asserts that every threshold below holds at the current window
    // size.
    void CheckConversationLayout(FAutomationTestBase& Test, const SKIVPanel& Panel)
    {
        const FVector2D PanelSize = Panel.GetCachedGeometry().GetLocalSize();
        const FEdges Transcript = EdgesOf(Panel.ChatBodyBox);
        const FEdges Header = EdgesOf(Panel.RequestHeaderBox);
        const FEdges ComposerEdges = EdgesOf(Composer(Panel));
        Test.AddInfo(Str::Printf("Layout: panel %.0f x %.0f, transcript height %.0f, header height %.0f", PanelSize.X, PanelSize.Y,
                                 Transcript.Height(), Header.Height()));
        // A header that wrapped the multi-line plan would be taller than 48.
        Test.TestTrue("Request header stays on one compact line", Header.Height() <= 48.0);
        // The 1-unit tolerance absorbs rounding when the transcript starts exactly at the header's
        // bottom edge.
        Test.TestTrue("Request header is above the transcript, not over it", Transcript.Top + 1.0 >= Header.Bottom);
        // Requires at least 5 units between the transcript's bottom and the composer's top. A
        // missing composer has a top of 0 and fails this check.
        Test.TestTrue("Transcript ends before composer with a visible gap", ComposerEdges.Top >= Transcript.Bottom + 5.0);
        // The 130 minimum applies at every size this runs at, including the 760 x 540 short dock.
        Test.TestTrue("Conversation retains usable height", Transcript.Height() > 130.0);
        // Only ClipToBoundsAlways passes. Any other clipping mode, or a missing body box, adds the
        // error.
        if (!Panel.ChatBodyBox || Panel.ChatBodyBox->GetClipping() != EWidgetClipping::ClipToBoundsAlways)
        {
            Test.AddError("Transcript cannot paint outside its viewport: The two values are not equal.");
        }
        // The first anchor holds the first request. A length over 7,000 shows the plan was stored
        // without being shortened.
        Test.TestTrue("Full plan is preserved in history", Panel.ActiveTab && !Panel.ActiveTab->RequestAnchors.empty()
                                                                && Str::Len(Panel.ActiveTab->RequestAnchors[0].Text) > 7000);
    }
}

namespace
{
    // Runs after the tall screenshot. It checks the layout, then expects request 0 to be the top
    // request with a header text of at most 160 characters and no newline.
    void HeaderChecks(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        KIVPanelTests::CheckConversationLayout(Test, Panel);
        // Recomputed here so that TopRequestIndex and TopRequestText reflect the current layout
        // before they are compared.
        Panel.UpdateTopRequest();
        Test.TestEqual("Long request has a compact context header", Panel.TopRequestIndex, 0);
        Test.TestTrue("Header never contains the whole plan",
                      Str::Len(Panel.TopRequestText) <= 160 && !Str::Contains(Panel.TopRequestText, "\n"));
    }

    // Runs on the 760 x 540 dock with the 1,040-character draft. A composer under 170 tall and a
    // transcript over 90 show the composer is bounded, and more than 900 characters in the box
    // show the draft was kept.
    void DraftAndScrollBackChecks(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        Test.AddInfo(Str::Printf("Long draft: composer height %.0f, transcript height %.0f", EdgesOf(Composer(Panel)).Height(),
                                 EdgesOf(Panel.ChatBodyBox).Height()));
        Test.TestTrue("Long draft has a bounded composer in a short dock", EdgesOf(Composer(Panel)).Height() < 170.0);
        Test.TestTrue("Transcript remains readable with a long draft", EdgesOf(Panel.ChatBodyBox).Height() > 90.0);
        Test.TestTrue("Draft text is retained, not truncated", Str::Len(ComposerText(Panel)) > 900);
        // Clearing the draft before the next tall screenshot lets that window lay out with an
        // empty composer.
        SetComposerText(Panel, FString());
        // Jumping back to the request must turn following off. The next check relies on that
        // state.
        Panel.ScrollToMessage();
        Test.TestFalse("Reading the original request pauses following", IsFollowing(Panel));
    }

    void ReadingChecks(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        // An offset between 0 and 40 means the view is at the top, where the first request sits.
        // The -1 returned for a missing scroll box fails this check.
        const double Offset = ScrollOffset(Panel);
        Test.TestTrue("Full original request remains reachable", Offset >= 0.0 && Offset < 40.0);
        // A new text event and a notice arrive while the reader is at the top. The offset must
        // stay the same, within 0.0001.
        Panel.HandleRunEvent(R"({"kind":"text","text":"Nuova verifica mentre rileggi il piano."})");
        Panel.AppendNotice("Verifica aggiunta alla conversazione.");
        Test.TestEqual("New AI text and notices do not steal the reader's position", ScrollOffset(Panel), Offset, 0.0001);
        // The done event followed by FinishTask completes the turn. Following stays off until
        // FollowTranscript is called explicitly.
        Panel.HandleRunEvent(R"({"kind":"done","ok":true,"text":"Riepilogo della prova di layout."})");
        Panel.FinishTask(0);
        Test.TestFalse("Task completion does not resume following by itself", IsFollowing(Panel));
        Panel.FollowTranscript();
        Test.TestTrue("Latest reply explicitly resumes following", IsFollowing(Panel));
    }

    void BottomCheck(FAutomationTestBase& Test, const SKIVPanel& Panel)
    {
        const TSharedPtr<SScrollBox> Scroll = Panel.ActiveTab ? Panel.ActiveTab->TranscriptScroll : nullptr;
        // After FollowTranscript, the end offset may exceed the current offset by less than 4. A
        // missing scroll box fails the check.
        Test.TestTrue("Final reply is reachable at the bottom", Scroll && Scroll->GetScrollOffsetOfEnd() - Scroll->GetScrollOffset() < 4.0);
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelReadableConversationTest, "Kivlane.Panel.ReadableConversation", KIVPanelTests::PanelTestFlags)

bool FKIVPanelReadableConversationTest::RunTest(const FString&)
{
    // When BeginPanelTest declines, the test returns true and ends without running any of the
    // steps below.
    if (!KIVPanelTests::BeginPanelTest(*this, "it"))
    {
        return true;
    }
    const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
    Panel->Mode = "agent";
    // Starts an agent-mode turn with the long plan as the request, then feeds two answers: a short
    // one and the 40-paragraph one.
    KIVPanelTests::BeginTestTurn(*Panel, "agent", LongPlan());
    KIVPanelTests::FeedEvents(*Panel, {
        R"({"kind":"text","text":"Ho letto il piano completo. Sto controllando il materiale neve e il componente di accumulo prima di modificarli.\n\nLa conversazione resta leggibile: il piano \u00e8 nella cronologia e il campo di scrittura ha uno spazio separato."})",
        TextEvent(SecondAnswer()),
    });

    const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("Kivlane readable conversation - synthetic preview");
    const auto Show = [Panel] { return TSharedRef<SWidget>(Panel); };
    // Step is a plain function pointer. Only free functions and captureless lambdas such as Layout
    // can be passed, and Panel is captured to keep the widget alive until the delayed step runs.
    const auto Check = [this, Panel](void (*Step)(FAutomationTestBase&, SKIVPanel&)) {
        KIVPanelTests::QueueDelayedStep(CheckDelay, [this, Panel, Step] { Step(*this, *Panel); });
    };
    const auto Layout = [](FAutomationTestBase& Test, SKIVPanel& Shown) { KIVPanelTests::CheckConversationLayout(Test, Shown); };
    const FVector2D Tall(914.0, 974.0);
    const FVector2D Short(760.0, 540.0);
    // This first screenshot also passes a step that turns following on, so the checks start from
    // the latest output.
    KIVPanelTests::QueueScreenshot(*this, Window, Show, Tall, "conversation-long-plan-wide.png", [Panel] { Panel->FollowTranscript(); });
    Check(&HeaderChecks);
    KIVPanelTests::QueueScreenshot(*this, Window, Show, FVector2D(400.0, 740.0), "conversation-long-plan-narrow.png");
    Check(Layout);
    KIVPanelTests::QueueScreenshot(*this, Window, Show, Short, "conversation-long-plan-short.png");
    Check(Layout);
    // The draft is set through the screenshot's hook, so the short dock is captured with the long
    // draft in the composer.
    KIVPanelTests::QueueScreenshot(*this, Window, Show, Short, "conversation-draft-short.png",
                                   [Panel] { SetComposerText(*Panel, LongDraft()); });
    Check(&DraftAndScrollBackChecks);
    // Tall again after the scroll-back, so the reading checks look at the full request.
    KIVPanelTests::QueueScreenshot(*this, Window, Show, Tall, "conversation-full-request.png");
    Check(&ReadingChecks);
    KIVPanelTests::QueueScreenshot(*this, Window, Show, FVector2D(760.0, 740.0), "conversation-final-reply.png");
    Check([](FAutomationTestBase& Test, SKIVPanel& Shown) { BottomCheck(Test, Shown); });
    // Every queued step does its work later. RunTest itself returns true as soon as they are all
    // queued.
    KIVPanelTests::QueueCloseWindow(Window);
    return true;
}
