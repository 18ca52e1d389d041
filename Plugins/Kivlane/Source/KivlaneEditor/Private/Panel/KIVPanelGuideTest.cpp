// When the project guide can be started from the panel, and two Italian reference screenshots: the
// settings page with its guide card, and a finished guide request with the guide's card. The guide
// itself (the project scan and the PDF writer) is not in this build, so the finished guide is shown
// from a fixture and the test says so.
#include "Core/Automation/AutomationTest.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Platform/PlatformMisc.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SWindow.h"

namespace
{
    constexpr const char* GuideRequest = "Create Guide PDF: documentazione professionale del progetto PanelDev";
    constexpr const char* GuideAnswer = "# PanelDev: progetto di prova\n\n## Panoramica\n"
                                        "Un progetto con **BP_GuideHero** e un componente di stamina.";
    constexpr const char* GuideFileName = "Guida Kivlane - PanelDev - 2026-09-29 1200.pdf";

    void CheckWhenAGuideCanStart(FAutomationTestBase& Test, SKIVPanel& Panel)
    {
        Test.TestTrue("The project can be documented from any tab, even an empty one", Panel.CanDocumentProject());
        Panel.bGuidePrinting = true;
        Test.TestFalse("Not while a PDF prints", Panel.CanDocumentProject());
        Panel.bGuidePrinting = false;
        Panel.bBusy = true;
        Test.TestFalse("Not while a request runs", Panel.CanDocumentProject());
        Panel.bBusy = false;
        const TSharedPtr<FKIVChatTab> Active = Panel.ActiveTab;
        Panel.ActiveTab.reset();
        Test.TestFalse("Not without a tab", Panel.CanDocumentProject());
        Panel.ActiveTab = Active;
    }

    // The guide request's turn ends completed and its tab gets the card of a written guide.
    void FinishGuideRequest(SKIVPanel& Panel)
    {
        Panel.bSettingsOpen = false;
        KIVPanelTests::BeginTestTurn(Panel, "ask", GuideRequest);
        KIVPanelTests::FeedEvents(Panel, {KIVPanelTests::EventLine({{"kind", MakeShared<FJsonValueString>("done")},
                                                                    {"ok", MakeShared<FJsonValueBoolean>(true)},
                                                                    {"text", MakeShared<FJsonValueString>(GuideAnswer)}})});
        Panel.Task.bDoneOk = true;
        Panel.FinishTask(0);
        Panel.ShowGuideCard(Panel.ActiveTab, true, FPaths::Combine(FPlatformMisc::GetDesktopDir(), GuideFileName),
                            FString("Guida PDF creata sul Desktop: ") + GuideFileName);
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelGuideTest, "Kivlane.Panel.Guide", KIVPanelTests::PanelTestFlags)

bool FKIVPanelGuideTest::RunTest(const FString&)
{
    if (!KIVPanelTests::BeginPanelTest(*this, "it"))
    {
        return true;
    }
    const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
    CheckWhenAGuideCanStart(*this, *Panel);

    const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("Kivlane guida PDF");
    const auto ShowPanel = [Panel] { return TSharedRef<SWidget>(Panel); };
    KIVPanelTests::QueueScreenshot(*this, Window, ShowPanel, FVector2D(560.0, 760.0), "guida-impostazioni.png", [Panel] {
        Panel->bSettingsOpen = true;
        Panel->BuildSettingsPage();
    });
    KIVPanelTests::QueueScreenshot(*this, Window, ShowPanel, FVector2D(560.0, 520.0), "guida-creata.png",
                                   [Panel] { FinishGuideRequest(*Panel); });
    KIVPanelTests::QueueCloseWindow(Window);
    MarkSkipped("The project guide (the project scan and the PDF writer) is not available in this build of Kivlane: "
                "the finished guide of guida-creata.png is a fixture, no guide was written.");
    return true;
}
