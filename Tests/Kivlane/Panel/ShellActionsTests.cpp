// What the panel shell's own buttons do: the header's settings button and the settings page's back
// button open and close the page, and the update page's website button opens the live service's address.
#include "PanelTestFixture.h"

#include "Core/Hooks/Hooks.h"
#include "Process/ShellLaunch.h"
#include "Support/ScopedEnvironment.h"
#include "UI/Widgets/SImage.h"

// The settings button's single icon changes colour while the page is open. Each click is handled
// and toggles bSettingsOpen.
TEST_F(FKIVPanelTest, TheSettingsButtonOpensAndClosesThePageAndItsIconFollows)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    const TSharedPtr<SButton> Settings = ButtonShowing(Panel, "Settings");
    ASSERT_TRUE(Settings);
    const TArray<TSharedRef<SWidget>> Icons = FindWidgets(Settings, "SImage");
    ASSERT_EQ(Icons.size(), 1u);
    // Reads Icons[0] on every call. Matching colours after each click show the same SImage is
    // recoloured rather than replaced.
    const auto IconHex = [&Icons] { return Hex(StaticCastSharedRef<SImage>(Icons[0])->GetColorAndOpacity()); };
    EXPECT_EQ(IconHex(), "C8C8C8FF");

    EXPECT_TRUE(Settings->SimulateClick().IsEventHandled());
    EXPECT_TRUE(Panel->bSettingsOpen);
    EXPECT_EQ(IconHex(), "E8873AFF");
    EXPECT_TRUE(Settings->SimulateClick().IsEventHandled());
    EXPECT_FALSE(Panel->bSettingsOpen) << "a second click closes the page";
    EXPECT_EQ(IconHex(), "C8C8C8FF");

    // The page is reopened so its back button exists to be found and clicked.
    Settings->SimulateClick();
    const TSharedPtr<SButton> Back = ButtonShowing(Panel, "Back to the chat");
    ASSERT_TRUE(Back);
    EXPECT_TRUE(Back->SimulateClick().IsEventHandled());
    EXPECT_FALSE(Panel->bSettingsOpen);
}

TEST_F(FKIVPanelTest, OpenTheWebsiteOpensTheLiveServiceAddress)
{
    // The scoped variable gives the live address. The recorder stores each shell launch instead of
    // opening it, and returns true as a successful launch.
    FScopedEnvironment Live("KIVLANE_LIVE_URL", "https://content.example.invalid/");
    TArray<FShellLaunchRecord> Launches;
    StandIn::Hooks::Get<FShellLaunchHooks>().Recorder = [&Launches](const FShellLaunchRecord& Launch) {
        Launches.push_back(Launch);
        return true;
    };
    TSharedRef<SKIVPanel> Panel = MakePanel();
    const TSharedPtr<SButton> Website = ButtonShowing(Panel->BuildUpdateRequiredPage(), "Open the website");
    ASSERT_TRUE(Website);
    EXPECT_TRUE(Website->SimulateClick().IsEventHandled());
    ASSERT_EQ(Launches.size(), 1u);
    EXPECT_EQ(Launches[0].Kind, EShellLaunchKind::Url);
    // The launched target drops the trailing slash from the variable's value and has no
    // parameters.
    EXPECT_EQ(Launches[0].Target, "https://content.example.invalid");
    EXPECT_EQ(Launches[0].Params, "");
}
