// A whole request with an attached picture, as the user sends it from a normal panel: the agent must
// see the picture, and the turn, its run journal and the stored conversation must be complete enough
// to reopen it from the history. KIVLANE_TEST_PANEL_PROVIDER names a real provider to ask; without it
// a fake agent program of the plug-in's test content decodes the picture and names its colour. It
// stores a conversation and runs an agent, so it runs on a scratch copy of a project only.
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSettings.h"
#include "Context/KIVConversations.h"
#include "Core/Automation/AutomationLatentCommand.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "Runner/KIVRunnerTestHarness.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"

#include <optional>

namespace
{
    constexpr const char* ProviderVariable = "KIVLANE_TEST_PANEL_PROVIDER";
    constexpr const char* Question = "What color is the square in the attached image? Answer with one word.";
    constexpr const char* FakeFolderName = "panel-real-image";
    constexpr double WaitSeconds = 300.0;

    // What the waiting step needs, and what it puts back at the end.
    struct FImageRun
    {
        TSharedPtr<SKIVPanel> Panel;
        FString Provider;
        double Deadline = 0.0;
        // The user settings as they were before the fake program was set; none for a real provider.
        std::optional<FKIVSettings> KeptSettings;
    };

    FString FakeFolder()
    {
        return FPaths::Combine(KIVEditor::SavedTestsDir(), FakeFolderName);
    }

    // Points the settings' Claude program at the fake that names the picture's colour.
    bool UseFakeAgent(FAutomationTestBase& Test, FImageRun& Run)
    {
        IFileManager::Get().MakeDirectory(FakeFolder(), true);
        FKIVSettings Changed = KIVEditor::LoadUserSettings();
        Run.KeptSettings = Changed;
        Changed.ClaudePath = KIVEditor::WriteFakeProvider(FakeFolder(), "claude", KIVEditor::ReadTestScript("image-claude.sh"));
        return Test.TestTrue("Fake agent program written", !Changed.ClaudePath.empty()) &&
               Test.TestTrue("Fake agent program chosen", KIVEditor::SaveUserSettings(Changed));
    }

    void PutBack(const FImageRun& Run)
    {
        if (Run.KeptSettings)
        {
            KIVEditor::SaveUserSettings(*Run.KeptSettings);
            IFileManager::Get().DeleteDirectory(FakeFolder(), false, true);
        }
        KIVEditor::SetUiLanguageOverride(FString());
    }

    void CheckFinishedTurn(FAutomationTestBase& Test, const FImageRun& Run)
    {
        SKIVPanel& Panel = *Run.Panel;
        const FString Answer = Panel.Task.AnswerText;
        Test.TestTrue("The provider saw a red square: " + Str::Left(Answer, 120), Str::Contains(Answer, "red", ESearchCase::IgnoreCase));
        const FKIVConversation Conversation = Panel.ActiveTab ? Panel.ActiveTab->Conversation : FKIVConversation();
        const bool bOneTurn = Conversation.turns.size() == 1;
        const FString RunId = bOneTurn ? Conversation.turns[0].run : FString();
        Test.TestTrue("The turn has its run", bOneTurn && !RunId.empty());
        Test.TestTrue("The turn keeps its image", bOneTurn && Conversation.turns[0].images.size() == 1);
        Test.TestTrue("Journal written", !RunId.empty() && FPaths::FileExists(KIVEditor::ProjectDataDir("runs/" + RunId + "/events.jsonl")));
        FKIVConversation Stored;
        Test.TestTrue("Conversation saved", KIVEditor::LoadConversation(Conversation.id, Stored));

        const TSharedRef<SKIVPanel> Reopened = KIVPanelTests::CreateTestPanel();
        Reopened->OpenConversation(Conversation.id);
        const TSharedPtr<FKIVChatTab> Tab = Reopened->ActiveTab;
        Test.TestTrue("It opens again from the history", Tab && Str::EqualsIgnoreCase(Tab->Conversation.id, Conversation.id) &&
                                                             Tab->RequestAnchors.size() == 1 && !Reopened->Task.View);
        Test.AddInfo(Str::Printf("%s answered: %s", Run.Provider.c_str(), Str::Left(Answer, 200).c_str()));

        KIVEditor::DeleteConversation(Conversation.id);
        if (!RunId.empty())
        {
            IFileManager::Get().DeleteDirectory(KIVEditor::ProjectDataDir("runs/" + RunId), false, true);
        }
        IFileManager::Get().DeleteDirectory(Panel.AttachmentsDir(), false, true);
    }

    // Ticks the panel, which stands in no window, each frame until its task ended or the deadline passed.
    void QueueWaitForAnswer(FAutomationTestBase& Test, const TSharedPtr<FImageRun>& Run)
    {
        ADD_LATENT_AUTOMATION_COMMAND(FFunctionLatentCommand([&Test, Run] {
            SKIVPanel& Panel = *Run->Panel;
            Panel.Tick(FGeometry(), FSlateApplication::Get().GetCurrentTime(), 0.f);
            const bool bTimedOut = FPlatformTime::Seconds() >= Run->Deadline;
            if (Panel.bBusy && !bTimedOut)
            {
                return false;
            }
            if (Panel.bBusy)
            {
                Panel.StopTask();
                Test.TestTrue("Finished before the timeout", false);
            }
            else
            {
                CheckFinishedTurn(Test, *Run);
            }
            PutBack(*Run);
            return true;
        }));
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelRealImageTest, "Kivlane.Panel.RealImage", KIVPanelTests::PanelTestFlags)

bool FKIVPanelRealImageTest::RunTest(const FString&)
{
    if (!KIVPanelTests::BeginPanelTest(*this, "en"))
    {
        return true;
    }
    const TSharedPtr<FImageRun> Run = MakeShared<FImageRun>();
    Run->Provider = FPlatformMisc::GetEnvironmentVariable(ProviderVariable);
    if (!KIVPanelTests::RequireScratchProject(*this) || (Run->Provider.empty() && !UseFakeAgent(*this, *Run)))
    {
        PutBack(*Run);
        return true;
    }
    if (Run->Provider.empty())
    {
        AddInfo(Str::Printf("%s is not set: a fake agent program that names the picture's colour answers.", ProviderVariable));
        Run->Provider = "claude";
    }

    KIVEditor::SetPanelTestMode(false);
    Run->Panel = SNew(SKIVPanel);
    SKIVPanel& Panel = *Run->Panel;
    Panel.NewChat();
    Panel.Provider = Run->Provider;
    Panel.Mode = "ask";
    FString Error;
    TestTrue("Image attached", Panel.AddImageAttachment(KIVPanelTests::WriteRedSquareImage(), Error));
    Panel.ComposerBox->SetText(FText::FromString(Question));
    Panel.SubmitRequest();
    if (!TestTrue("The request started", Panel.bBusy))
    {
        TArray<FString> Shown;
        KIVEditor::CollectTexts(Panel.ActiveTab->TranscriptList, Shown);
        AddInfo("The panel shows: " + Str::Join(Shown, " | "));
        PutBack(*Run);
        return true;
    }
    Run->Deadline = FPlatformTime::Seconds() + WaitSeconds;
    QueueWaitForAnswer(*this, Run);
    return true;
}
