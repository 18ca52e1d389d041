// The GITHUB AND NOTION card of the settings page against loopback fakes of both services: a token is
// stored (sealed) only after the service accepted it, checked without writing, and unlinked.
#include "Bridge/KIVPaths.h"
#include "Core/Crypto/SecureStorage.h"
#include "Core/Hooks/Hooks.h"
#include "Net/HttpClient/HttpModule.h"
#include "Net/Testing/FakeHttpServer.h"
#include "Panel/KIVWidgetBuilders.h"
#include "PanelTestFixture.h"
#include "Process/ShellLaunch.h"
#include "Support/ScopedEnvironment.h"
#include "Runner/KIVConnectors.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SEditableTextBox.h"

#include <chrono>
#include <thread>

namespace
{
    const char* const GitHubToken = "ghp_0123456789abcdefghijklmnopqrstuvwxyzAB";

    FString ReadText(const FString& Path)
    {
        std::ifstream In(Path, std::ios::binary);
        return FString(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
}

class FKIVConnectorsSectionTest : public FKIVPanelTest
{
protected:
    FFakeHttpServer Service;
    TUniquePtr<FScopedEnvironment> Environment;

    void SetUp() override
    {
        FKIVPanelTest::SetUp();
        StandIn::Hooks::Get<FSecureStorageHooks>().KeyDir = Root + "/Keys";
        StandIn::Hooks::Get<FKIVConnectorHooks>().GitHubApiBase = Service.GetBaseUrl();
        StandIn::Hooks::Get<FKIVConnectorHooks>().NotionApiBase = Service.GetBaseUrl();
        // npx is looked for on PATH and in the npm prefix: both point into the test's folder.
        std::filesystem::create_directories(Root + "/bin");
        Environment = MakeUnique<FScopedEnvironment>();
        Environment->Set("PATH", Root + "/bin");
        Environment->Set("NPM_CONFIG_PREFIX", Root + "/Npm");
    }

    void TearDown() override
    {
        Environment.reset();
        FKIVPanelTest::TearDown();
    }

    TSharedRef<SKIVPanel> SettingsPanel()
    {
        TSharedRef<SKIVPanel> Panel = MakePanel();
        Panel->BuildSettingsPage();
        return Panel;
    }

    static TArray<FString> Texts(const TSharedRef<SWidget>& Widget)
    {
        TArray<FString> Found;
        KIVEditor::CollectTexts(Widget, Found);
        return Found;
    }

    static bool Shows(const TSharedRef<SWidget>& Widget, const FString& Text)
    {
        const TArray<FString> Found = Texts(Widget);
        return std::find(Found.begin(), Found.end(), Text) != Found.end();
    }

    // The button captioned Label under Root (the first, in page order), or null.
    static TSharedPtr<SButton> Button(const TSharedRef<SWidget>& Root, const FString& Label)
    {
        for (const TSharedRef<SWidget>& Widget : FindWidgets(Root, "SButton"))
        {
            if (Shows(Widget, Label))
            {
                return StaticCastSharedRef<SButton>(Widget);
            }
        }
        return nullptr;
    }

    // The GitHub and Notion card among the settings page's rows.
    static TSharedRef<SWidget> Page(const TSharedRef<SKIVPanel>& Panel)
    {
        FChildren* Rows = Panel->SettingsPageBox->GetChildren();
        for (int32 Index = 0; Index < Rows->Num(); ++Index)
        {
            if (Shows(Rows->GetChildAt(Index), "GITHUB AND NOTION"))
            {
                return Rows->GetChildAt(Index);
            }
        }
        return TSharedRef<SWidget>(Panel->SettingsPageBox);
    }

    static void PasteAndLink(const TSharedRef<SKIVPanel>& Panel, const FString& Token)
    {
        const TArray<TSharedRef<SWidget>> Boxes = FindWidgets(Page(Panel), "SEditableTextBox");
        ASSERT_FALSE(Boxes.empty());
        StaticCastSharedRef<SEditableTextBox>(Boxes.front())->SetText(FText::FromString(Token));
        const TSharedPtr<SButton> Link = Button(Page(Panel), "Link");
        ASSERT_TRUE(Link);
        EXPECT_TRUE(Link->SimulateClick().IsEventHandled());
    }

    // HTTP completions until Done says so (real seconds).
    static bool PumpUntil(const TFunction<bool()>& Done)
    {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Done())
        {
            if (std::chrono::steady_clock::now() > Deadline)
            {
                return false;
            }
            FHttpModule::Get().GetHttpManager().Tick(0.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    static bool PumpUntilMessageChanges(const TSharedRef<SKIVPanel>& Panel)
    {
        const FString Before = Panel->SettingsMessage;
        return PumpUntil([&] { return Panel->SettingsMessage != Before; });
    }

    static FString ConnectorsFile() { return KIVEditor::UserDataDir("connectors.json"); }
};

TEST_F(FKIVConnectorsSectionTest, AnUnlinkedBlockOffersTheTokenFormAndNotionWarnsWithoutNpx)
{
    // A stored token that no longer opens counts as not linked.
    std::filesystem::create_directories(KIVEditor::UserDataDir());
    std::ofstream(ConnectorsFile()) << R"({"version":1,"github":{"token":"bm90IGEgc2VhbGVkIGJsb2I=","account":"old"}})";
    TSharedRef<SKIVPanel> Panel = SettingsPanel();
    const TArray<FString> Shown = Texts(Page(Panel));
    EXPECT_EQ(std::count(Shown.begin(), Shown.end(), "not linked"), 2);
    EXPECT_TRUE(Shows(Page(Panel), "GITHUB AND NOTION"));
    EXPECT_TRUE(Button(Page(Panel), "Create a GitHub token"));
    EXPECT_TRUE(Button(Page(Panel), "Create a Notion integration"));
    EXPECT_FALSE(Button(Page(Panel), "Unlink"));
    EXPECT_FALSE(Button(Page(Panel), "Check the token"));
    EXPECT_EQ(FindWidgets(Page(Panel), "SEditableTextBox").size(), 2u);
    const FString Warning = "Node.js was not found (npx): Notion's server needs it. Install Node.js LTS from "
                            "https://nodejs.org, then reopen Unreal.";
    EXPECT_EQ(std::count(Shown.begin(), Shown.end(), Warning), 1) << "Notion only";

    TArray<FShellLaunchRecord> Opened;
    StandIn::Hooks::Get<FShellLaunchHooks>().Recorder = [&Opened](const FShellLaunchRecord& Launch) {
        Opened.push_back(Launch);
        return true;
    };
    Button(Page(Panel), "Create a GitHub token")->SimulateClick();
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0].Target, "https://github.com/settings/personal-access-tokens/new");

    std::ofstream(Root + "/bin/npx") << "#!/bin/sh\n";
    std::filesystem::permissions(Root + "/bin/npx", std::filesystem::perms::owner_all);
    Panel->BuildSettingsPage();
    EXPECT_FALSE(Shows(Page(Panel), Warning)) << "npx found on PATH";
}

TEST_F(FKIVConnectorsSectionTest, ARefusedTokenIsNeverStored)
{
    struct FCase
    {
        FFakeAnswer Answer;
        FString Message;
    };
    const FCase Cases[] = {
        {FFakeAnswer::Reply(401, "{}"), "The service refused this token (invalid, expired or revoked)."},
        {FFakeAnswer::Reply(500, "oops"), "Unexpected answer from the service (HTTP 500)"},
    };
    for (const FCase& Case : Cases)
    {
        Service.Script("GET", "/user", {Case.Answer});
        TSharedRef<SKIVPanel> Panel = SettingsPanel();
        PasteAndLink(Panel, GitHubToken);
        EXPECT_EQ(Panel->SettingsMessage, "Checking the token with GitHub\u2026");
        ASSERT_TRUE(PumpUntilMessageChanges(Panel));
        EXPECT_EQ(Panel->SettingsMessage, Case.Message);
        EXPECT_FALSE(std::filesystem::exists(ConnectorsFile()));
        EXPECT_TRUE(Shows(TSharedRef<SWidget>(Panel->SettingsPageBox), Case.Message)) << "the rebuilt page shows the message";
        const TArray<TSharedRef<SWidget>> Boxes = FindWidgets(Page(Panel), "SEditableTextBox");
        ASSERT_FALSE(Boxes.empty());
        EXPECT_EQ(StaticCastSharedRef<SEditableTextBox>(Boxes.front())->GetText().ToString(), "")
            << "a pasted token is not kept";
    }

    // An empty box is refused before anything is sent, within the click.
    const size_t Sent = Service.GetRequests().size();
    TSharedRef<SKIVPanel> Panel = SettingsPanel();
    PasteAndLink(Panel, "   ");
    EXPECT_EQ(Panel->SettingsMessage, "Paste the whole token (no spaces).");
    EXPECT_EQ(Service.GetRequests().size(), Sent);
}

TEST_F(FKIVConnectorsSectionTest, LinkCheckAndUnlinkAGitHubToken)
{
    Service.Script("GET", "/user", {FFakeAnswer::Reply(200, R"({"login":"octo"})")});
    TSharedRef<SKIVPanel> Panel = SettingsPanel();
    PasteAndLink(Panel, FString("  ") + GitHubToken + "\n");
    ASSERT_TRUE(PumpUntilMessageChanges(Panel));
    EXPECT_EQ(Panel->SettingsMessage, "GitHub linked (octo). The AI can read it from the next request.");
    ASSERT_EQ(Service.GetRequests().size(), 1u);
    EXPECT_EQ(Service.GetRequests()[0].Header("Authorization"), FString("Bearer ") + GitHubToken) << "sent trimmed";

    const FString Stored = ReadText(ConnectorsFile());
    EXPECT_EQ(Stored.find(GitHubToken), FString::npos) << "the file holds no clear token";
    EXPECT_EQ(KIVEditor::LoadConnector("github").Token, GitHubToken);
    EXPECT_TRUE(Shows(Page(Panel), "linked: octo"));
    EXPECT_TRUE(Button(Page(Panel), "Unlink"));
    EXPECT_FALSE(Button(Page(Panel), "Create a GitHub token"));
    EXPECT_EQ(FindWidgets(Page(Panel), "SEditableTextBox").size(), 1u) << "Notion's box only";

    Button(Page(Panel), "Check the token")->SimulateClick();
    EXPECT_EQ(Panel->SettingsMessage, "Checking\u2026");
    ASSERT_TRUE(PumpUntilMessageChanges(Panel));
    EXPECT_EQ(Panel->SettingsMessage, "GitHub answers: token valid (octo).");
    EXPECT_EQ(ReadText(ConnectorsFile()), Stored) << "a check never writes";

    Service.Script("GET", "/user", {FFakeAnswer::Reply(401, "{}")});
    Button(Page(Panel), "Check the token")->SimulateClick();
    ASSERT_TRUE(PumpUntilMessageChanges(Panel));
    EXPECT_EQ(Panel->SettingsMessage, "The service refused this token (invalid, expired or revoked).");
    EXPECT_EQ(KIVEditor::LoadConnector("github").Token, GitHubToken) << "a failed check unlinks nothing";

    Button(Page(Panel), "Unlink")->SimulateClick();
    EXPECT_EQ(Panel->SettingsMessage, "GitHub unlinked. Revoke the token on the website too if you no longer use it.");
    EXPECT_TRUE(KIVEditor::LoadConnector("github").Token.empty());
    const TArray<FString> Shown = Texts(Page(Panel));
    EXPECT_EQ(std::count(Shown.begin(), Shown.end(), "not linked"), 2);
}

TEST_F(FKIVConnectorsSectionTest, ANotionLinkEndsWithWhatTheIntegrationCanSee)
{
    Service.Script("GET", "/v1/users/me", {FFakeAnswer::Reply(200, R"({"name":"Reader","bot":{"workspace_name":"Studio"}})")});
    Service.Script("POST", "/v1/search", {FFakeAnswer::Reply(200, R"({"results":[{},{}],"has_more":false})")});
    TSharedRef<SKIVPanel> Panel = SettingsPanel();
    const TArray<TSharedRef<SWidget>> Boxes = FindWidgets(Page(Panel), "SEditableTextBox");
    ASSERT_EQ(Boxes.size(), 2u);
    StaticCastSharedRef<SEditableTextBox>(Boxes[1])->SetText(FText::FromString("ntn_0123456789abcdefghijklmnopqrstu"));
    TArray<TSharedRef<SWidget>> Links;
    for (const TSharedRef<SWidget>& Widget : FindWidgets(Page(Panel), "SButton"))
    {
        if (Shows(Widget, "Link"))
        {
            Links.push_back(Widget);
        }
    }
    ASSERT_EQ(Links.size(), 2u);
    StaticCastSharedRef<SButton>(Links[1])->SimulateClick();
    EXPECT_EQ(Panel->SettingsMessage, "Checking the token with Notion\u2026");
    ASSERT_TRUE(PumpUntilMessageChanges(Panel));
    EXPECT_EQ(Panel->SettingsMessage, "Notion linked (Reader \u00b7 Studio). The AI can read it from the next request. "
                                      "The integration can see 2 pages and databases.");
    EXPECT_EQ(KIVEditor::LoadConnector("notion").Account, "Reader \u00b7 Studio");
}

TEST_F(FKIVConnectorsSectionTest, AnAnswerAfterThePanelClosedDoesNothing)
{
    FFakeAnswer Late = FFakeAnswer::Reply(200, R"({"login":"octo"})");
    Late.DelaySeconds = 0.2;
    Service.Script("GET", "/user", {Late});
    if (!KIVEditor::GetSpaceStyle())
    {
        KIVEditor::CreateSpaceStyle();
    }
    TSharedPtr<SKIVPanel> Panel = SNew(SKIVPanel);
    Panel->BuildSettingsPage();
    PasteAndLink(Panel, GitHubToken);
    TWeakPtr<SKIVPanel> Weak = Panel;
    Panel.reset();
    ASSERT_TRUE(Weak.expired());
    ASSERT_TRUE(PumpUntil([this] { return !Service.GetRequests().empty(); }));
    // The answer is on its way for 0.2 s; give its completion time to arrive and run.
    const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    PumpUntil([Until] { return std::chrono::steady_clock::now() > Until; });
    EXPECT_FALSE(std::filesystem::exists(ConnectorsFile())) << "nothing stored for a closed panel";
}
