// The browser view: only its own page may read frames and send input; input reaches the widgets.
#include "UITestSupport.h"

#include "Core/Images/ImageUtils.h"
#include "Core/Text/Str.h"
#include "Core/Ticker/EngineLoop.h"
#include "UI/BrowserView/BrowserView.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>

namespace
{
    // Runs frames until the request answers: the view's game-thread work happens in frames.
    template <class F>
    auto WhileTicking(F&& Request)
    {
        auto Future = std::async(std::launch::async, std::forward<F>(Request));
        for (int32 Frame = 0; Frame < 2000 && Future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready; ++Frame)
        {
            FEngineLoop::Get().Tick(1.f / 60.f);
        }
        return Future.get();
    }
}

class FBrowserViewTest : public FUITest
{
protected:
    void SetUp() override
    {
        FUITest::SetUp();
        Window = OpenWindow(SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Left)
            [
                SAssignNew(Button, SButton).Text(FText::FromString("Go")).OnClicked_Lambda([this] {
                    ++Clicks;
                    return FReply::Handled();
                })
            ], FVector2D(320.0, 200.0));
        FGlobalTabmanager::Get()->SetRootWindow(Window);
        Drops = std::filesystem::temp_directory_path() / ("kiv-ui-drops-" + std::to_string(::getpid()));
        FString Error;
        ASSERT_TRUE(View.Start({0, Drops.string()}, Error)) << Error;
    }

    void TearDown() override
    {
        View.Stop();
        FGlobalTabmanager::Get()->SetRootWindow(nullptr);
        std::filesystem::remove_all(Drops);
        FUITest::TearDown();
    }

    httplib::Headers Authorised() const { return {{"X-Kiv-Token", View.GetToken()}}; }

    TSharedPtr<SWindow> Window;
    TSharedPtr<SButton> Button;
    std::atomic<int32> Clicks = 0;
    std::filesystem::path Drops;
    FBrowserView View;
};

TEST_F(FBrowserViewTest, RefusesOtherHostsOriginsAndRequestsWithoutTheToken)
{
    httplib::Client Client("127.0.0.1", View.GetPort());
    const auto Page = Client.Get("/");
    ASSERT_TRUE(Page);
    EXPECT_EQ(Page->status, 200);
    EXPECT_NE(Page->body.find(View.GetToken()), FString::npos) << "the page carries its session token";

    struct FCase
    {
        const char* Name;
        const char* Method;
        const char* Path;
        httplib::Headers Headers;
    };
    const FString Token = View.GetToken();
    const FCase Refused[] = {
        {"a rebinding host name", "GET", "/", {{"Host", Str::Printf("attacker.example:%d", View.GetPort())}}},
        {"no token", "GET", "/frame?since=0", {}},
        {"a wrong token", "GET", "/frame?since=0", {{"X-Kiv-Token", "00"}}},
        {"input from another origin", "POST", "/input", {{"X-Kiv-Token", Token}, {"Origin", "http://attacker.example"}}},
        {"a picture without the token", "GET", "/picture?id=1", {}},
        {"input with an empty origin", "POST", "/input", {{"X-Kiv-Token", Token}, {"Origin", ""}}},
        {"two hosts, the first this one",
         "GET",
         "/",
         {{"Host", Str::Printf("127.0.0.1:%d", View.GetPort())}, {"Host", "attacker.example"}}},
    };
    for (const FCase& Case : Refused)
    {
        const auto Result = FString(Case.Method) == "GET"
                                ? Client.Get(Case.Path, Case.Headers)
                                : Client.Post(Case.Path, Case.Headers, "{\"events\":[]}", "application/json");
        ASSERT_TRUE(Result) << Case.Name;
        EXPECT_EQ(Result->status, 403) << Case.Name;
    }
    const auto Bad = Client.Post("/input", Authorised(), "not json", "application/json");
    ASSERT_TRUE(Bad);
    EXPECT_EQ(Bad->status, 400);
    // Input is small: a larger body is refused before it is read.
    const auto Large = Client.Post("/input", Authorised(), FString((1 << 20) + 1, ' '), "application/json");
    ASSERT_TRUE(Large);
    EXPECT_EQ(Large->status, 413);
}

TEST_F(FBrowserViewTest, FramesShowTheLaidOutWindowAndClicksReachItsWidgets)
{
    const auto Frame = WhileTicking([this] {
        httplib::Client Client("127.0.0.1", View.GetPort());
        return Client.Get("/frame?since=0", Authorised());
    });
    ASSERT_TRUE(Frame);
    ASSERT_EQ(Frame->status, 200);
    const nlohmann::json Json = nlohmann::json::parse(Frame->body);
    EXPECT_EQ(Json["window"].get<uint64>(), Window->GetId());
    EXPECT_EQ(Json["width"].get<double>(), 320.0);
    const FSlateRect ButtonRect = Rect(Button);
    bool bLabelFound = false;
    for (const nlohmann::json& Element : Json["elements"])
    {
        if (Element["t"] == "text" && Element["s"] == "Go")
        {
            bLabelFound = true;
            EXPECT_TRUE(ButtonRect.ContainsPoint(FVector2D(Element["x"].get<double>(), Element["y"].get<double>())));
        }
    }
    EXPECT_TRUE(bLabelFound);

    const FVector2D Centre = Button->GetCachedGeometry().GetAbsolutePositionAtCoordinates(FVector2D(0.5, 0.5));
    const nlohmann::json Input = {{"window", Window->GetId()},
                                  {"events", {{{"type", "down"}, {"x", Centre.X}, {"y", Centre.Y}, {"button", 0}},
                                              {{"type", "up"}, {"x", Centre.X}, {"y", Centre.Y}, {"button", 0}}}}};
    // Input is applied on the game thread, and answered only then.
    int32 ClicksWhenAnswered = -1;
    const auto Posted = WhileTicking([&] {
        httplib::Client Client("127.0.0.1", View.GetPort());
        auto Result = Client.Post("/input", Authorised(), Input.dump(), "application/json");
        ClicksWhenAnswered = Clicks;
        return Result;
    });
    ASSERT_TRUE(Posted);
    EXPECT_EQ(Posted->status, 204);
    EXPECT_EQ(ClicksWhenAnswered, 1);
}

TEST_F(FBrowserViewTest, ScreenshotIsAPngOfTheWindowsSize)
{
    const auto Shot = WhileTicking([this] {
        httplib::Client Client("127.0.0.1", View.GetPort());
        return Client.Get(("/screenshot.png?token=" + View.GetToken()).c_str());
    });
    ASSERT_TRUE(Shot);
    ASSERT_EQ(Shot->status, 200);
    TArray<FColor> Pixels;
    int32 Width = 0, Height = 0;
    ASSERT_TRUE(FImageUtils::DecompressImage(TArray<uint8>(Shot->body.begin(), Shot->body.end()), Pixels, Width, Height));
    EXPECT_EQ(Width, 320);
    EXPECT_EQ(Height, 200);
    EXPECT_TRUE(std::any_of(Pixels.begin(), Pixels.end(), [&](const FColor& P) { return P != Pixels[0]; })) << "not blank";
}

TEST_F(FBrowserViewTest, DroppedFilesKeepOnlyTheirOwnNameInsideTheDropFolder)
{
    TArray<FString> Received;
    struct FDropTarget : public SBorder
    {
        TArray<FString>* Out = nullptr;
        FReply OnDrop(const FGeometry&, const FDragDropEvent& Event) override
        {
            const TSharedPtr<FExternalDragOperation> Files = Event.GetOperationAs<FExternalDragOperation>();
            *Out = Files ? Files->GetFiles() : TArray<FString>();
            return FReply::Handled();
        }
    };
    TSharedRef<FDropTarget> Target = SNew(FDropTarget);
    Target->Out = &Received;
    Window->SetContent(Target);
    Window->LayoutWindow();

    httplib::Client Client("127.0.0.1", View.GetPort());
    const nlohmann::json Drop = {{"window", Window->GetId()}, {"x", 10}, {"y", 10}, {"name", "../../escape.txt"}, {"data", "aGk="}};
    const auto Posted = Client.Post("/drop", Authorised(), Drop.dump(), "application/json");
    ASSERT_TRUE(Posted);
    EXPECT_EQ(Posted->status, 204);
    FEngineLoop::Get().Tick(1.f / 60.f);
    ASSERT_EQ(Received.size(), 1u);
    const std::filesystem::path Saved(Received[0]);
    EXPECT_EQ(Saved.filename(), "escape.txt");
    EXPECT_EQ(Saved.parent_path().parent_path(), Drops);
    EXPECT_TRUE(std::filesystem::exists(Saved));
}

// A page polling for frames puts the editor in the foreground, at the full frame rate; once no page has
// asked for a while, it is back at the background rate.
TEST_F(FBrowserViewTest, PollingPageKeepsTheFullFrameRateUntilItStops)
{
    FEngineLoop& Loop = FEngineLoop::Get();
    EXPECT_EQ(Loop.GetPacedFrameRate(60.0, 15.0), 15.0) << "no page yet";
    const auto Frame = WhileTicking([this] {
        httplib::Client Client("127.0.0.1", View.GetPort());
        return Client.Get("/frame?since=0", Authorised());
    });
    ASSERT_TRUE(Frame);
    ASSERT_EQ(Frame->status, 200);
    EXPECT_EQ(Loop.GetPacedFrameRate(60.0, 15.0), 60.0) << "a page has just polled";

    FClock::Get().Advance(10.0);
    EXPECT_EQ(Loop.GetPacedFrameRate(60.0, 15.0), 60.0) << "a page between polls";
    FClock::Get().Advance(10.0);
    EXPECT_EQ(Loop.GetPacedFrameRate(60.0, 15.0), 15.0) << "the page stopped polling";
    View.Stop();
    EXPECT_EQ(Loop.GetPacedFrameRate(60.0, 15.0), 15.0);
}
