// "/RC" from the composer: a separate confirmation, the launch recorded as an argument list (no shell),
// the session kept in the conversation, and refusals that change nothing.
#include "Bridge/KIVBridgeInfo.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Panel/KIVWidgetBuilders.h"
#include "PanelTestFixture.h"
#include "Process/ChildProcess.h"
#include "UI/Framework/Dialogs/MessageDialog.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"
#include "Support/ScopedEnvironment.h"

// Fixture that runs panels outside test mode with a scratch environment, a configured executable
// script and a launch recorder. This lets "/RC" requests be checked without starting any real
// process.
class FKIVRemoteControlTest : public FKIVPanelTest
{
protected:
    // Holds the changed environment variables; resetting it in TearDown restores them.
    TUniquePtr<FScopedEnvironment> Environment;
    // Every launch the process hook receives, in order. The recorder returns true, so each launch
    // counts as started.
    TArray<FProcLaunch> Launches;

    void SetUp() override
    {
        FKIVPanelTest::SetUp();
        // Test mode is turned off because a panel in test mode never starts remote control, as
        // AHeadlessPanelNeverStartsIt shows.
        KIVEditor::SetPanelTestMode(false);
        Environment = MakeUnique<FScopedEnvironment>();
        // The config, home and PATH variables all point inside the scratch Root, so lookups cannot
        // reach the real user's files.
        Environment->Set("CLAUDE_CONFIG_DIR", Root + "/Claude");
        Environment->Set("USERPROFILE", Root + "/Home");
        Environment->Set("PATH", Root + "/bin");
        const FString Claude = Root + "/bin/claude";
        std::filesystem::create_directories(Root + "/bin");
        // A shell script that exits 0, made executable for its owner, becomes the configured
        // executable path.
        std::ofstream(Claude) << "#!/bin/sh\nexit 0\n";
        std::filesystem::permissions(Claude, std::filesystem::perms::owner_all);
        FKIVSettings Settings = KIVEditor::LoadUserSettings();
        Settings.ClaudePath = Claude;
        // Full permissions are switched on in the saved settings so the test can show that the
        // launch still carries no "bypassPermissions" argument.
        Settings.bFullPermissions = true;
        ASSERT_TRUE(KIVEditor::SaveUserSettings(Settings));
        StandIn::Hooks::Get<FProcessHooks>().LaunchRecorder = [this](const FProcLaunch& Launch) {
            Launches.push_back(Launch);
            return true;
        };
    }

    void TearDown() override
    {
        // Panels are released before the bridge lock is deleted and the environment is restored,
        // so nothing they do while going away sees the real environment.
        Panels.clear();
        KIVEditor::DeleteBridgeLock();
        Environment.reset();
        FKIVPanelTest::TearDown();
    }

    // Writes the bridge info and a bridge lock, which the panel takes as a running bridge. Without
    // them, a confirmed request is refused with a notice.
    static void StartBridge()
    {
        FKIVBridgeInfo Bridge;
        Bridge.Port = 45872;
        Bridge.Token = "0123456789abcdef0123456789abcdef";
        ASSERT_TRUE(Bridge.SaveBridgeJson());
        Bridge.WriteBridgeLock();
    }

    // Scripts the answer to the next confirmation dialog, then puts Text in the composer and
    // presses send, as a user would.
    static void Send(const TSharedRef<SKIVPanel>& Panel, const FString& Text, EAppReturnType::Type Answer)
    {
        StandIn::Hooks::Get<FMessageDialogHooks>().ScriptedAnswers = {Answer};
        Panel->ComposerBox->SetText(FText::FromString(Text));
        Panel->OnSendClicked();
    }

    // Counts the message dialogs shown so far, taken from the dialog hook's records.
    static int32 Dialogs() { return int32(StandIn::Hooks::Get<FMessageDialogHooks>().Records.size()); }

    // Returns the texts of the active tab's transcript in widget order, so the last one is the
    // newest notice.
    static TArray<FString> Transcript(const TSharedRef<SKIVPanel>& Panel)
    {
        TArray<FString> Texts;
        KIVEditor::CollectTexts(TSharedRef<SWidget>(Panel->ActiveTab->TranscriptList), Texts);
        return Texts;
    }

    static FString Composer(const TSharedRef<SKIVPanel>& Panel) { return Panel->ComposerBox->GetText().ToString(); }
};

TEST_F(FKIVRemoteControlTest, ConfirmedStartKeepsTheSessionAndNeverSkipsPermissions)
{
    StartBridge();
    TSharedRef<SKIVPanel> Panel = MakePanel();
    // Surrounding spaces and lower case are accepted: "  /rc " counts as the command.
    Send(Panel, "  /rc ", EAppReturnType::Yes);
    EXPECT_EQ(Dialogs(), 1);
    ASSERT_EQ(Launches.size(), 1u);
    const TArray<FString>& Args = Launches[0].Arguments;
    // The launch is an executable with an argument list, not cmd.exe, and it has no
    // "bypassPermissions" even though full permissions are saved.
    EXPECT_EQ(std::find(Args.begin(), Args.end(), "bypassPermissions"), Args.end());
    EXPECT_NE(Launches[0].Executable, "cmd.exe");

    const FKIVConversation& Conversation = Panel->ActiveTab->Conversation;
    ASSERT_TRUE(Conversation.sessions);
    FString Session;
    ASSERT_TRUE(Conversation.sessions->TryGetStringField("claude", Session));
    // A new session id of 36 characters is stored under the "claude" key and passed as one of the
    // launch arguments.
    EXPECT_EQ(Session.size(), 36u);
    EXPECT_NE(std::find(Args.begin(), Args.end(), Session), Args.end()) << "the window runs that session";
    // A conversation with no turns gets the title "Remote Control", and the composer is cleared.
    EXPECT_EQ(Conversation.title, "Remote Control");
    EXPECT_EQ(Composer(Panel), "");
    const TArray<FString> Notices = Transcript(Panel);
    ASSERT_FALSE(Notices.empty());
    EXPECT_TRUE(Str::StartsWith(Notices.back(), "Remote Control started in a new window")) << Notices.back();

    // A conversation with requests keeps its title; a session it has is handed over.
    FKIVConversationTurn Turn;
    // A turn and a custom title are added, to show that an existing conversation keeps both.
    Turn.prompt = "earlier";
    Panel->ActiveTab->Conversation.turns.push_back(Turn);
    Panel->ActiveTab->Conversation.title = "My work";
    // The long form "/remote-control" is the same command, and the second launch reuses the stored
    // session.
    Send(Panel, "/remote-control", EAppReturnType::Yes);
    ASSERT_EQ(Launches.size(), 2u);
    EXPECT_NE(std::find(Launches[1].Arguments.begin(), Launches[1].Arguments.end(), Session), Launches[1].Arguments.end());
    EXPECT_EQ(Panel->ActiveTab->Conversation.title, "My work");
}

TEST_F(FKIVRemoteControlTest, ADeclinedOrRefusedStartChangesNothing)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    const size_t NoticesBefore = Transcript(Panel).size();
    // When the user declines, one dialog is shown, nothing is launched, and both the composer text
    // and the transcript stay as they were.
    Send(Panel, "/RC", EAppReturnType::No);
    EXPECT_EQ(Dialogs(), 1);
    EXPECT_TRUE(Launches.empty());
    EXPECT_EQ(Composer(Panel), "/RC");
    EXPECT_EQ(Transcript(Panel).size(), NoticesBefore);

    // No bridge in this project: the refusal is a notice, and the request text stays.
    Send(Panel, "/RC", EAppReturnType::Yes);
    // The dialog is still shown and answered Yes; the refusal comes after it. That is why two
    // dialogs are expected in all at the end.
    EXPECT_TRUE(Launches.empty());
    EXPECT_EQ(Composer(Panel), "/RC");
    const TSharedPtr<FJsonObject>& Sessions = Panel->ActiveTab->Conversation.sessions;
    // No session is recorded: either there is no sessions object, or it has nothing under
    // "claude".
    EXPECT_FALSE(Sessions && Sessions->HasField("claude"));
    EXPECT_EQ(Transcript(Panel).back(), "The Kivlane bridge is not running in this project. Restart Unreal.");

    // While a task runs the command does nothing at all, not even ask.
    StartBridge();
    // bBusy is set by hand only around this send and cleared right after.
    Panel->bBusy = true;
    Send(Panel, "/RC", EAppReturnType::Yes);
    Panel->bBusy = false;
    // The count is still two: the busy panel neither asks nor launches, even though the bridge is
    // now present.
    EXPECT_EQ(Dialogs(), 2);
    EXPECT_TRUE(Launches.empty());
}

TEST_F(FKIVRemoteControlTest, AHeadlessPanelNeverStartsIt)
{
    StartBridge();
    // Test mode is switched on before the panel is made. Such a panel shows no dialog and launches
    // nothing, even with a bridge.
    KIVEditor::SetPanelTestMode(true);
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Send(Panel, "/RC", EAppReturnType::Yes);
    EXPECT_EQ(Dialogs(), 0);
    EXPECT_TRUE(Launches.empty());
}
