// A task started from the panel runs a fake agent program as a real child process: the panel's tick
// drives it, its journal and run record are written, and stopping it kills the whole process tree.
#include "RunnerFixture.h"

#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"

#include <csignal>

namespace
{
    class FKIVPanelRunTest : public KIVRunnerTest::FRunnerFixture
    {
    protected:
        TSharedPtr<SKIVPanel> Panel;

        void SetUp() override
        {
            FRunnerFixture::SetUp();
            FSlateApplication::Create();
            KIVEditor::CreateSpaceStyle();
            KIVEditor::SetPanelTestMode(false);
            Panel = SNew(SKIVPanel);
        }

        void TearDown() override
        {
            Panel.reset();
            KIVEditor::ReleaseSpaceStyle();
            FSlateApplication::Shutdown();
            FRunnerFixture::TearDown();
        }

        void Tick() { Panel->Tick(Panel->GetTickSpaceGeometry(), FPlatformTime::Seconds(), 0.016f); }

        TArray<FString> Transcript() const
        {
            TArray<FString> Texts;
            KIVEditor::CollectTexts(Panel->ActiveTab->TranscriptList, Texts);
            return Texts;
        }
    };

    TEST_F(FKIVPanelRunTest, AStartedTaskRunsUntilItIsStoppedWithItsWholeProcessTree)
    {
        // The fake starts a grandchild that would outlive a stop that only ended the program itself.
        UsePrograms(FakeProgram("claude", Str::Printf("printf '%%s\\n' '%s'\n"
                                                      "sleep 60 &\n"
                                                      "echo $! > \"$here/grandchild.pid\"\n"
                                                      "wait\n",
                                                      KIVRunnerTest::ClaudeInit)));
        Panel->Mode = "ask";
        Panel->ComposerBox->SetText(FText::FromString("Explain the level"));
        Panel->OnSendClicked();
        ASSERT_TRUE(Panel->bBusy) << Str::Join(Transcript(), "\n");
        ASSERT_TRUE(Panel->Runner);
        const FString RunFolder = Panel->Runner->RunFolder;
        const FString PidFile = Temp / "bin/grandchild.pid";
        ASSERT_TRUE(PumpUntil([&] {
            Tick();
            return Exists(PidFile) && Str::Contains(Read(RunFolder + "/events.jsonl"), "\"kind\":\"init\"");
        }));
        EXPECT_EQ(Panel->Task.View->Model, "fake-claude");
        const pid_t Grandchild = pid_t(Str::Atoi(Read(PidFile)));
        ASSERT_GT(Grandchild, 0);

        EXPECT_EQ(Panel->ActiveTab->Conversation.turns.size(), 1u);
        EXPECT_EQ(Panel->ActiveTab->Conversation.turns[0].run, Panel->Runner->RunId);
        EXPECT_TRUE(Exists(KIVEditor::ConversationPath(Panel->ActiveTab->Conversation.id)));

        Panel->OnSendClicked();
        EXPECT_FALSE(Panel->bBusy);
        EXPECT_EQ(Panel->StatusText, "Stopped");
        EXPECT_EQ(ReadJson(RunFolder + "/run.json")->GetStringField("status"), "cancelled");
        EXPECT_TRUE(PumpUntil([Grandchild] { return ::kill(Grandchild, 0) != 0; }, 10.0)) << "the grandchild was left running";
        const FString Texts = Str::Join(Transcript(), "\n");
        ASSERT_EQ(Panel->ActiveTab->RequestAnchors.size(), 1u);
        EXPECT_EQ(Panel->ActiveTab->RequestAnchors[0].Text, "Explain the level") << "the request's bubble";
        EXPECT_TRUE(Str::Contains(Texts, "Task stopped. Changes already made are not undone"));
        EXPECT_TRUE(Str::Contains(Texts, "Stopped \u00b7 0 steps"));
    }
}
