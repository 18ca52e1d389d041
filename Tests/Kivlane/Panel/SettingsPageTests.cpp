// The settings page: its rows, the edits that write settings.json and bridge.json, and the update page's
// buttons.
#include "PanelTestFixture.h"

#include "Bridge/KIVBridgeInfo.h"
#include "Core/Files/FileHooks.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Text/Str.h"
#include "Panel/KIVUpdatePage.h"
#include "Panel/KIVWidgetBuilders.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SCheckBox.h"

#include <sstream>

namespace
{
    bool HasText(const TSharedRef<SWidget>& Widget, const FString& Text)
    {
        TArray<FString> Texts;
        KIVEditor::CollectTexts(Widget, Texts);
        return std::find(Texts.begin(), Texts.end(), Text) != Texts.end();
    }

    // Reads a whole file into a string. A file that does not exist gives an empty string, so a
    // find on it reports npos.
    FString ReadFile(const FString& Path)
    {
        std::ifstream In(Path);
        std::stringstream Text;
        Text << In.rdbuf();
        return Text.str();
    }

    // Installs a move hook that returns true for any move whose destination file name equals
    // FileName, so replacing that file fails. The pointer is captured as given, so it must outlive
    // the hook. The hook stays in place until Hooks::ResetAll.
    void FailReplacing(const char* FileName)
    {
        StandIn::Hooks::Get<FFileHooks>().FailMove = [FileName](const FString& Dest, const FString&) {
            return FPaths::GetCleanFilename(Dest) == FileName;
        };
    }

    // The page's rows: header, appearance, guide, updates, language, AI, tests, project, Blender,
    // GitHub and Notion, generation, skills, about; no C++ status in this build.
    constexpr int32 BaseRows = 13;
}

class FKIVSettingsPageTest : public FKIVPanelTest
{
public:
    // A panel that writes its files, with its settings page open.
    TSharedRef<SKIVPanel> MakeOpenPanel()
    {
        // Test mode is turned off first, so the page's edits really write settings.json and
        // bridge.json under the test's folders.
        KIVEditor::SetPanelTestMode(false);
        TSharedRef<SKIVPanel> Panel = MakePanel();
        Panel->ToggleSettings();
        return Panel;
    }

    // The .kivlane folder is created before writing, because the stream does not create
    // directories. The token is 40 'a' characters. Only protectedMode varies between calls.
    void WriteBridgeJson(bool bProtected)
    {
        std::filesystem::create_directories(ProjectDir + "/.kivlane");
        std::ofstream(ProjectDir + "/.kivlane/bridge.json")
            << "{\"port\": 8123, \"path\": \"/mcp\", \"token\": \"" << FString(40, 'a') << "\", \"protectedMode\": "
            << (bProtected ? "true" : "false") << "}";
    }

    FString BridgeJson() const { return ReadFile(ProjectDir + "/.kivlane/bridge.json"); }
};

// A plain build has BaseRows children, and repeated builds replace them rather than adding more. A
// non-empty SettingsMessage adds one row at index 2.
TEST_F(FKIVSettingsPageTest, EveryBuildShowsOneSetOfRows)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->ToggleSettings();
    ASSERT_TRUE(Panel->SettingsPageBox);
    EXPECT_EQ(Panel->SettingsPageBox->GetChildren()->Num(), BaseRows);
    Panel->BuildSettingsPage();
    Panel->BuildSettingsPage();
    EXPECT_EQ(Panel->SettingsPageBox->GetChildren()->Num(), BaseRows) << "a rebuild replaces the rows";

    Panel->SettingsMessage = "Saved.";
    Panel->BuildSettingsPage();
    ASSERT_EQ(Panel->SettingsPageBox->GetChildren()->Num(), BaseRows + 1);
    EXPECT_TRUE(HasText(Panel->SettingsPageBox->GetChildren()->GetChildAt(2), "Saved.")) << "under the appearance row";
    EXPECT_TRUE(HasText(Panel->SettingsPageBox, "PROJECT GUIDE FOR THE COMMUNITY (PDF)"));
    EXPECT_TRUE(HasText(Panel->SettingsPageBox, "\u2014")) << "no update manifest is known";
}

// The cases run one after another on the same stored value. One +1 reaching 4 means the limit
// starts at 3. Then: 4 plus three presses stops at 5; 5 minus three gives 2; 2 minus four stops at
// 1; 1 plus one gives 2.
TEST_F(FKIVSettingsPageTest, TheCompileLimitStaysWithinOneToFive)
{
    TSharedRef<SKIVPanel> Panel = MakeOpenPanel();
    const struct
    {
        int32 Step;
        int32 Presses;
        int32 Expected;
    } Cases[] = {{1, 1, 4}, {1, 3, 5}, {-1, 3, 2}, {-1, 4, 1}, {1, 1, 2}};
    for (const auto& Case : Cases)
    {
        for (int32 Press = 0; Press < Case.Presses; ++Press)
        {
            Panel->StepCompileLimit(Case.Step);
        }
        EXPECT_EQ(KIVEditor::LoadUserSettings().CppMaxCompileAttempts, Case.Expected);
    }
    // After all twelve presses, no message row has been added and no rows have piled up.
    EXPECT_EQ(Panel->SettingsPageBox->GetChildren()->Num(), BaseRows) << "each press rebuilds the page once";
}

TEST_F(FKIVSettingsPageTest, AFailedSettingsSaveSaysWhy)
{
    TSharedRef<SKIVPanel> Panel = MakeOpenPanel();
    FailReplacing("settings.json");
    const TArray<TSharedRef<SWidget>> Boxes = FindWidgets(Panel->SettingsPageBox, "SCheckBox");
    ASSERT_FALSE(Boxes.empty());
    // Box 0 controls bFullPermissions. With settings.json unreplaceable, the stored value stays
    // false and the error text begins with the move failure.
    StaticCastSharedRef<SCheckBox>(Boxes[0])->ToggleCheckedState();
    EXPECT_FALSE(KIVEditor::LoadUserSettings().bFullPermissions);
    EXPECT_TRUE(Str::StartsWith(Panel->SettingsMessage, "The settings could not be saved: Cannot replace")) << Panel->SettingsMessage;
    EXPECT_EQ(Panel->SettingsPageBox->GetChildren()->Num(), BaseRows + 1) << "the page shows the failure";

    StandIn::Hooks::ResetAll();
    // The failure rebuilt the page, so the checkbox is looked up again instead of reusing Boxes.
    StaticCastSharedRef<SCheckBox>(FindWidgets(Panel->SettingsPageBox, "SCheckBox")[0])->ToggleCheckedState();
    EXPECT_TRUE(KIVEditor::LoadUserSettings().bFullPermissions);
}

TEST_F(FKIVSettingsPageTest, ProtectedModeAsksForARestartOnlyOnceSaved)
{
    TSharedRef<SKIVPanel> Panel = MakeOpenPanel();
    const FString Restart = "Restart Unreal to apply protected mode.";

    // With no bridge.json, nothing is saved and no file is created, so the restart request must
    // not appear.
    Panel->SetProtectedMode(true);
    EXPECT_NE(Panel->SettingsMessage, Restart) << "without bridge.json nothing was stored";
    EXPECT_FALSE(std::filesystem::exists(ProjectDir + "/.kivlane/bridge.json"));

    WriteBridgeJson(false);
    FailReplacing("bridge.json");
    // With replacing bridge.json failing, the file on disk keeps "protectedMode": false and the
    // message reports the failure.
    Panel->SetProtectedMode(true);
    EXPECT_TRUE(Str::StartsWith(Panel->SettingsMessage, "Protected mode could not be saved: Cannot replace")) << Panel->SettingsMessage;
    EXPECT_NE(BridgeJson().find("\"protectedMode\": false"), FString::npos);

    StandIn::Hooks::ResetAll();
    // Only a successful save sets the restart message, and the page then shows the protected-mode
    // state.
    Panel->SetProtectedMode(true);
    EXPECT_EQ(Panel->SettingsMessage, Restart);
    FKIVBridgeInfo Stored;
    ASSERT_TRUE(KIVEditor::LoadBridgeJson(Stored));
    EXPECT_TRUE(Stored.bProtectedMode);
    EXPECT_TRUE(HasText(Panel->SettingsPageBox, "off (protected mode)"));
}

// UpdatePageButtons turns a state number into three flags. Only states 0 to 5 turn on any button;
// 6 and -1 get none.
TEST(UpdatePage, EachStateOffersTheActionThatFits)
{
    const struct
    {
        int32 State;
        bool bRestart, bRetry, bWebsite;
    } Cases[] = {
        {0, false, true, false}, {1, false, false, false}, {2, false, false, false}, {3, true, false, false},
        {4, false, true, true},  {5, false, false, true},  {6, false, false, false}, {-1, false, false, false},
    };
    for (const auto& Case : Cases)
    {
        const FKIVUpdatePageButtons Buttons = KIVEditor::UpdatePageButtons(Case.State);
        EXPECT_EQ(Buttons.bRestart, Case.bRestart) << Case.State;
        EXPECT_EQ(Buttons.bRetry, Case.bRetry) << Case.State;
        EXPECT_EQ(Buttons.bWebsite, Case.bWebsite) << Case.State;
    }
}
