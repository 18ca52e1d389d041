// The maintenance page and the service status behind it: a stored hold shows at start, wins over every
// other page, follows the service's answer without a rebuild, and unreadable answers change nothing.
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVTokens.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Ticker/Ticker.h"
#include "Knowledge/KIVServiceStatus.h"
#include "Net/HttpClient/HttpModule.h"
#include "Net/Testing/FakeHttpServer.h"
#include "Panel/KIVWidgetBuilders.h"
#include "PanelTestFixture.h"
#include "Process/ShellLaunch.h"
#include "Support/ScopedEnvironment.h"
#include "UI/Widgets/SButton.h"

#include <chrono>
#include <thread>

// Fixture that points the service status checks at a local fake HTTP server through
// KIVLANE_LIVE_URL, so status answers can be scripted.
class FKIVServiceStatusTest : public FKIVPanelTest
{
protected:
    // Serves the scripted answers and keeps every request, which the timing test counts.
    FFakeHttpServer Service;
    TUniquePtr<FScopedEnvironment> Environment;

    void SetUp() override
    {
        FKIVPanelTest::SetUp();
        Environment = MakeUnique<FScopedEnvironment>();
        // The fake service speaks plain HTTP on this machine, which only a test may allow.
        StandIn::Hooks::Get<FKIVTrustHooks>().bAllowLoopbackHttp = true;
        Environment->Set("KIVLANE_LIVE_URL", Service.GetBaseUrl() + "/");
    }

    // The environment is restored before the base fixture tears down.
    void TearDown() override
    {
        Environment.reset();
        FKIVPanelTest::TearDown();
    }

    // Writes a status file where the panel reads it at start, creating the user data folder first.
    static void StoreStatus(const FString& Json)
    {
        std::filesystem::create_directories(KIVEditor::UserDataDir());
        std::ofstream(KIVEditor::UserDataDir("service-status.json")) << Json;
    }

    // Asks the service and waits until its answer was taken in.
    void Refresh(const FFakeAnswer& Answer)
    {
        // Queues one answer for the next GET. The completion callback sets bHandled, and the test
        // fails if that does not happen within 20 seconds.
        Service.Script("GET", "/service-status.json", {Answer});
        bool bHandled = false;
        KIVEditor::RefreshServiceStatus([&bHandled] { bHandled = true; });
        ASSERT_TRUE(PumpUntil([&bHandled] { return bHandled; }));
    }

    // Lets the HTTP client deliver answers until Done holds or Wait has passed; tells whether Done holds.
    static bool PumpUntil(const TFunction<bool()>& Done, std::chrono::milliseconds Wait = std::chrono::seconds(20))
    {
        const auto Deadline = std::chrono::steady_clock::now() + Wait;
        while (!Done() && std::chrono::steady_clock::now() < Deadline)
        {
            // HTTP answers are delivered only when the manager ticks, so the loop ticks it every 2
            // ms. Done is checked once more at the end, so an answer that arrives at the last
            // moment still counts.
            FHttpModule::Get().GetHttpManager().Tick(0.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return Done();
    }

    // Returns every text in Widget's tree, in order.
    static TArray<FString> Texts(const TSharedRef<SWidget>& Widget)
    {
        TArray<FString> Found;
        KIVEditor::CollectTexts(Widget, Found);
        return Found;
    }
};

TEST_F(FKIVServiceStatusTest, NothingKnownMeansAvailable)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    EXPECT_FALSE(KIVEditor::IsServicePaused());
    // Page 0 is the normal body; the later tests show that page 3 is the maintenance page.
    EXPECT_EQ(Panel->BodyPageIndex(), 0);
    EXPECT_EQ(Panel->ConnectionStatusText().ToString(), "Kivlane Connected");
}

TEST_F(FKIVServiceStatusTest, AStoredHoldShowsTheMaintenancePageBeforeEveryOther)
{
    StoreStatus(R"({"paused":true,"message":"Back at 10:00."})");
    TSharedRef<SKIVPanel> Panel = MakePanel();
    // The settings page is opened, yet the maintenance page is the one shown.
    Panel->ToggleSettings();
    EXPECT_EQ(Panel->BodyPageIndex(), 3) << "maintenance wins over the settings page";
    EXPECT_EQ(Panel->ConnectionStatusText().ToString(), "Kivlane suspended \u00b7 maintenance");
    // The hold colour is F3C57A at full alpha.
    EXPECT_EQ(Hex(Panel->ConnectionColor()), "F3C57AFF");

    const TSharedRef<SWidget> View = Panel->BuildServiceStatusView();
    EXPECT_EQ(Texts(View), (TArray<FString>{"Maintenance", "Back at 10:00.",
                                            "Disconnected. Availability is checked automatically; stopped tasks remain paused.",
                                            "Service status", "Refresh"}));

    TArray<FShellLaunchRecord> Opened;
    StandIn::Hooks::Get<FShellLaunchHooks>().Recorder = [&Opened](const FShellLaunchRecord& Launch) {
        Opened.push_back(Launch);
        return true;
    };
    // Clicking the view's first button opens the base URL plus "/status", which the shell launch
    // hook records.
    StaticCastSharedRef<SButton>(FindWidgets(View, "SButton").front())->SimulateClick();
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0].Target, Service.GetBaseUrl() + "/status");

    // Changing the language after the view is built changes the title at the next read, with no
    // rebuild.
    KIVEditor::SetUiLanguageOverride("it");
    EXPECT_EQ(Texts(View)[0], "Manutenzione") << "the title follows the language at paint";
}

TEST_F(FKIVServiceStatusTest, TheServicesAnswerReplacesTheStatusAndIsKept)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    // The view is built before any answer arrives; the later checks read this same widget.
    const TSharedRef<SWidget> View = Panel->BuildServiceStatusView();

    // A 200 answer with paused:true switches to the maintenance page and shows its message.
    Refresh(FFakeAnswer::Reply(200, R"({"paused":true,"message":"Upgrading the servers."})"));
    EXPECT_EQ(Panel->BodyPageIndex(), 3);
    EXPECT_EQ(Texts(View)[1], "Upgrading the servers.") << "shown without a rebuild";
    // peek() gives EOF for a missing or empty file, so anything else means the answer was written
    // to disk.
    EXPECT_NE(std::ifstream(KIVEditor::UserDataDir("service-status.json")).peek(), EOF) << "kept for the next start";

    // Answers that say nothing readable leave the last known status.
    for (const FFakeAnswer& Unreadable : {FFakeAnswer::Reply(500, "{}"), FFakeAnswer::Reply(200, "<html>"),
                                          FFakeAnswer::Reply(200, R"({"message":"no flag"})")})
    {
        // An error code, a body that is not JSON, and JSON without the paused flag all leave the
        // hold as it was.
        Refresh(Unreadable);
        EXPECT_TRUE(KIVEditor::IsServicePaused()) << Unreadable.Body;
    }

    // paused:false returns to page 0 and empties the message line.
    Refresh(FFakeAnswer::Reply(200, R"({"paused":false})"));
    EXPECT_EQ(Panel->BodyPageIndex(), 0);
    EXPECT_EQ(Texts(View)[1], "");
}

TEST_F(FKIVServiceStatusTest, ChecksRunByThemselvesEveryMinuteWhileHeldAndEveryHalfHourOtherwise)
{
    // Three answers are queued in order: hold, available, and hold again.
    Service.Script("GET", "/service-status.json",
                   {FFakeAnswer::Reply(200, R"({"paused":true,"message":"Hold."})"), FFakeAnswer::Reply(200, R"({"paused":false})"),
                    FFakeAnswer::Reply(200, R"({"paused":true,"message":"Again."})")});
    // Counts the requests the fake server has received.
    const auto Asked = [this] { return int32(Service.GetRequests().size()); };

    KIVEditor::StartServiceStatusChecks();
    // Starting the checks asks the service right away.
    EXPECT_TRUE(PumpUntil([] { return KIVEditor::IsServicePaused(); })) << "asked at start";

    // While the service is held, one 60-second tick is enough for the next ask.
    FTSTicker::GetCoreTicker().Tick(60.f);
    EXPECT_TRUE(PumpUntil([] { return !KIVEditor::IsServicePaused(); })) << "asked again a minute later while held";
    EXPECT_EQ(Asked(), 2);

    // Ticks for minutes 2 to 30 pass while the service is available, and none of them asks.
    for (int32 Minute = 2; Minute <= 30; ++Minute)
    {
        FTSTicker::GetCoreTicker().Tick(60.f);
    }
    // Done never holds, so this only pumps for 300 ms, which gives any stray request time to reach
    // the server.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(Asked(), 2) << "an available service is not asked every minute";

    // This tick comes 30 minutes after the answer that said the service was available, so the
    // third ask is made.
    FTSTicker::GetCoreTicker().Tick(60.f);
    EXPECT_TRUE(PumpUntil([] { return KIVEditor::IsServicePaused(); })) << "asked half an hour after the last answer";
    KIVEditor::StopServiceStatusChecks();
    // After the checks are stopped, another tick makes no request, so the count stays 3.
    FTSTicker::GetCoreTicker().Tick(60.f);
    EXPECT_EQ(Asked(), 3) << "no checks after they were stopped";
}
