// The panel tests' shared frame run through the automation runner on the manual clock, in a
// throw-away project: screenshots are captured in the order queued at their own sizes and saved as
// PNGs into the project's captures folder, a failed capture is reported and skips its save, and the
// red-square test image has its exact pixels. The panel's own registered automation tests run here
// too, in that project with the UI up (elsewhere they find no UI and are skipped).
#include "PanelTestFixture.h"

#include "Bridge/KIVBridgeInfo.h"
#include "Bridge/KIVPaths.h"
#include "Core/Automation/AutomationRunner.h"
#include "Core/Files/FileHelper.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Text/Str.h"
#include "Core/Images/ImageUtils.h"
#include "Core/Ticker/EngineLoop.h"
#include "Core/Time/Clock.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Objects/UObject/GarbageCollection.h"
#include "Objects/UObject/Package.h"
#include "Panel/KIVPanelTests.h"

#include <set>

namespace
{
    // An automation test that lives for one gtest, so the runner can run a scripted panel test.
    class FScriptedPanelTest : public FAutomationTestBase
    {
    public:
        FScriptedPanelTest(const FString& Name, TFunction<bool(FAutomationTestBase&)> InBody)
            : FAutomationTestBase(Name, false), Body(std::move(InBody))
        {
        }
        uint32 GetTestFlags() const override { return KIVPanelTests::PanelTestFlags; }
        FString GetBeautifiedTestName() const override { return TestName; }
        bool RunTest(const FString&) override { return Body(*this); }

    private:
        TFunction<bool(FAutomationTestBase&)> Body;
    };

    struct FPicture
    {
        int32 Width = 0;
        int32 Height = 0;
        TArray<FColor> Pixels;
    };

    FPicture LoadPicture(const FString& Path)
    {
        FPicture Picture;
        TArray<uint8> Bytes;
        EXPECT_TRUE(FFileHelper::LoadFileToArray(Bytes, Path)) << Path;
        EXPECT_TRUE(FImageUtils::DecompressImage(Bytes, Picture.Pixels, Picture.Width, Picture.Height)) << Path;
        return Picture;
    }

    size_t DistinctColors(const FPicture& Picture)
    {
        std::set<uint32> Colors;
        for (const FColor& Pixel : Picture.Pixels)
        {
            Colors.insert(uint32(Pixel.A) << 24 | uint32(Pixel.R) << 16 | uint32(Pixel.G) << 8 | Pixel.B);
        }
        return Colors.size();
    }

    class FPanelHarnessTest : public FKIVPanelTest
    {
    public:
        FAutomationTestRunResult RunScripted(const FString& Name, TFunction<bool(FAutomationTestBase&)> Body)
        {
            const FScriptedPanelTest Test(Name, std::move(Body));
            return RunRegistered(Name);
        }

        static FAutomationTestRunResult RunRegistered(const FString& Name)
        {
            const TArray<FAutomationTestInfo> Found = FAutomationTestFramework::Get().GetMatchingTests(Name);
            EXPECT_EQ(Found.size(), 1u) << Name;
            FAutomationRunOptions Options;
            Options.RunFrame = [] { FEngineLoop::Get().Tick(1.0f / 60.0f); };
            return FAutomationRunner::RunTest(Found.front(), Options);
        }

        static TArray<FString> Entries(const FAutomationTestRunResult& Run, EAutomationEventType Type)
        {
            TArray<FString> Found;
            for (const FAutomationExecutionEntry& Entry : Run.ExecutionInfo.Entries)
            {
                if (Entry.Event.Type == Type)
                {
                    Found.push_back(Entry.Event.Message);
                }
            }
            return Found;
        }

        static TArray<FString> Errors(const FAutomationTestRunResult& Run) { return Entries(Run, EAutomationEventType::Error); }
        // A skipped test says why in its information lines.
        static TArray<FString> Notes(const FAutomationTestRunResult& Run) { return Entries(Run, EAutomationEventType::Info); }

        FString Capture(const char* FileName) const { return ProjectDir + "/Saved/KIVPanelTests/" + FileName; }
    };

    TEST_F(FPanelHarnessTest, ScreenshotsRunInOrderAtTheirOwnSizes)
    {
        TArray<FString> Steps;
        TWeakPtr<SWindow> WeakWindow;
        const FAutomationTestRunResult Run = RunScripted("KivlaneHarness.Screenshots", [&](FAutomationTestBase& Test) {
            if (!KIVPanelTests::BeginPanelTest(Test, "it"))
            {
                return true;
            }
            const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
            Test.TestTrue("Headless panel", Panel->bHeadless);
            Test.TestEqual("Provider", Panel->Provider, FString("claude"));
            const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("Kivlane harness");
            WeakWindow = Window;
            KIVPanelTests::QueueScreenshot(Test, Window, [Panel, &Steps] {
                Steps.push_back("wide content");
                return TSharedRef<SWidget>(Panel);
            }, FVector2D(760.0, 740.0), "harness-wide.png");
            KIVPanelTests::QueueScreenshot(Test, Window, [Panel, &Steps] {
                Steps.push_back("narrow content");
                return TSharedRef<SWidget>(Panel);
            }, FVector2D(420.0, 600.0), "harness-narrow.png", [&Steps] { Steps.push_back("narrow prepare"); });
            KIVPanelTests::QueueCloseWindow(Window);
            return true;
        });
        EXPECT_EQ(Run.Result, EAutomationTestResult::Success) << Str::Join(Errors(Run), "\n");
        EXPECT_EQ(Steps, (TArray<FString>{"wide content", "narrow prepare", "narrow content"}));
        const std::pair<const char*, FVector2D> Expected[] = {{"harness-wide.png", {760.0, 740.0}},
                                                              {"harness-narrow.png", {420.0, 600.0}}};
        for (const auto& [FileName, Size] : Expected)
        {
            const FPicture Picture = LoadPicture(Capture(FileName));
            EXPECT_EQ(Picture.Width, static_cast<int32>(Size.X)) << FileName;
            EXPECT_EQ(Picture.Height, static_cast<int32>(Size.Y)) << FileName;
            EXPECT_GT(DistinctColors(Picture), 3u) << FileName << " is blank";
        }
        // The application destroys a window at the end of its next frame.
        FEngineLoop::Get().Tick(1.0f / 60.0f);
        EXPECT_EQ(WeakWindow.lock(), nullptr) << "the closing step destroys the window";
        EXPECT_FALSE(KIVEditor::IsItalianUi()) << "the closing step gives the language back to the settings";
    }

    TEST_F(FPanelHarnessTest, FailedCaptureIsReportedAndNotSaved)
    {
        StandIn::Hooks::Get<FScreenshotHooks>().bFail = true;
        const FAutomationTestRunResult Run = RunScripted("KivlaneHarness.FailedCapture", [](FAutomationTestBase& Test) {
            if (!KIVPanelTests::BeginPanelTest(Test, "en"))
            {
                return true;
            }
            const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
            const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("Kivlane harness");
            KIVPanelTests::QueueScreenshot(Test, Window, [Panel] { return TSharedRef<SWidget>(Panel); },
                                           FVector2D(300.0, 200.0), "never.png");
            KIVPanelTests::QueueCloseWindow(Window);
            return true;
        });
        EXPECT_EQ(Run.Result, EAutomationTestResult::Fail);
        const TArray<FString> Found = Errors(Run);
        ASSERT_EQ(Found.size(), 1u) << Str::Join(Found, "\n");
        EXPECT_TRUE(Str::Contains(Found[0], "Capture never.png")) << Found[0];
        EXPECT_FALSE(std::filesystem::exists(Capture("never.png")));
    }

    TEST_F(FPanelHarnessTest, WithoutAProjectThePanelTestsAreSkipped)
    {
        FPaths::SetProjectFilePath(FString());
        const FAutomationTestRunResult Run = RunScripted("KivlaneHarness.NoProject", [](FAutomationTestBase& Test) {
            if (KIVPanelTests::BeginPanelTest(Test, "en"))
            {
                Test.AddError("ran without a project");
            }
            return true;
        });
        EXPECT_EQ(Run.Result, EAutomationTestResult::Skipped);
        EXPECT_TRUE(Errors(Run).empty());
    }

    // The changes test takes checkpoints and deletes assets, the image test stores a conversation and
    // runs an agent with the user's settings: with the user's own data folder (or project) they do
    // nothing and say so.
    TEST_F(FPanelHarnessTest, ProjectChangingTestsSkipOutsideAScratchProject)
    {
        FPlatformMisc::SetEnvironmentVar("KIVLANE_DATA", "/var/lib/kivlane-user-data");
        for (const char* Name : {"Kivlane.Panel.Changes", "Kivlane.Panel.RealImage"})
        {
            const FAutomationTestRunResult Run = RunRegistered(Name);
            EXPECT_EQ(Run.Result, EAutomationTestResult::Skipped) << Name;
            EXPECT_TRUE(Errors(Run).empty()) << Name << ": " << Str::Join(Errors(Run), "\n");
            EXPECT_FALSE(std::filesystem::exists(KIVEditor::ProjectDataDir("runs"))) << Name;
            EXPECT_FALSE(std::filesystem::exists(KIVEditor::UserDataDir())) << Name;
        }
        EXPECT_FALSE(std::filesystem::exists(ProjectDir + "/Content/KIVPanelChangeTest"));
    }

    TEST_F(FPanelHarnessTest, RedSquareImageHasItsExactPixels)
    {
        const FString Path = KIVPanelTests::WriteRedSquareImage();
        EXPECT_EQ(Path, Capture("red-square.png"));
        const FPicture Picture = LoadPicture(Path);
        ASSERT_EQ(Picture.Width, 96);
        ASSERT_EQ(Picture.Height, 96);
        const FColor Red(255, 0, 0, 255);
        const FColor White(255, 255, 255, 255);
        const auto At = [&](int32 Column, int32 Row) { return Picture.Pixels[Row * 96 + Column]; };
        EXPECT_EQ(std::count(Picture.Pixels.begin(), Picture.Pixels.end(), Red), 3136);
        EXPECT_EQ(std::count(Picture.Pixels.begin(), Picture.Pixels.end(), White), 6080);
        EXPECT_EQ(At(19, 19), White);
        EXPECT_EQ(At(20, 20), Red);
        EXPECT_EQ(At(75, 75), Red);
        EXPECT_EQ(At(76, 76), White);
    }
}

namespace
{
    // The panel's automation tests as registered by the editor module, by full name.
    TArray<FString> RegisteredPanelTests()
    {
        TArray<FString> Names;
        for (const FAutomationTestInfo& Info :
             FAutomationTestFramework::Get().GetMatchingTests("Kivlane.Panel.+Kivlane.Appearance.+Kivlane.BackgroundAgents.Panel"))
        {
            Names.push_back(Info.FullTestPath);
        }
        return Names;
    }

    // As in the editor, time is real and the project's bridge is up: a task started from a panel runs an
    // agent program (a fake, which never calls the bridge back) that takes real seconds, and finds the
    // bridge's record.
    class FPanelAutomationTest : public FPanelHarnessTest, public testing::WithParamInterface<FString>
    {
    protected:
        void SetUp() override
        {
            FPanelHarnessTest::SetUp();
            FClock::Get().SetReal();
            FKIVBridgeInfo Bridge;
            Bridge.Port = 45871;
            Bridge.Token = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
            ASSERT_TRUE(Bridge.SaveBridgeJson());
            Bridge.WriteBridgeLock();
        }

        void TearDown() override
        {
            KIVEditor::DeleteBridgeLock();
            FPanelHarnessTest::TearDown();
        }
    };

    // Twice in the same editor session, as a person reruns a test: whatever the first run leaves in
    // memory or on disk must not make the second fail.
    TEST_P(FPanelAutomationTest, PassesTwiceInAProject)
    {
        FString SkipNotes;
        for (const char* Attempt : {"first run", "second run"})
        {
            const FAutomationTestRunResult Run = RunRegistered(GetParam());
            for (const FString& Error : Errors(Run))
            {
                ADD_FAILURE() << Attempt << ": " << Error;
            }
            EXPECT_NE(Run.Result, EAutomationTestResult::Fail) << Attempt;
            if (Run.Result == EAutomationTestResult::Skipped)
            {
                SkipNotes = Str::Join(Notes(Run), "\n");
            }
        }
        if (!SkipNotes.empty())
        {
            GTEST_SKIP() << GetParam() << " could not check everything here:\n" << SkipNotes;
        }
    }

    // Until the panel registers a test there is nothing to instantiate.
    GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FPanelAutomationTest);
    INSTANTIATE_TEST_SUITE_P(Registered, FPanelAutomationTest, testing::ValuesIn(RegisteredPanelTests()),
                             [](const testing::TestParamInfo<FString>& Info) { return Str::Replace(Info.param, ".", "_"); });
}

namespace
{
    TEST_F(FPanelHarnessTest, FixtureBlueprintIsSavedAndKeepsItsVariable)
    {
        UBlueprint* Blueprint = KIVPanelTests::CreateTestBlueprint("BP_KIVChangeTest");
        ASSERT_NE(Blueprint, nullptr);
        EXPECT_TRUE(std::filesystem::exists(ProjectDir + "/Content/KIVPanelChangeTest/BP_KIVChangeTest.uasset"));
        EXPECT_FALSE(KIVPanelTests::HasTestVariable("bHarnessFlag"));
        EXPECT_TRUE(KIVPanelTests::AddBoolVariableAndSave(Blueprint, "bHarnessFlag"));
        EXPECT_TRUE(KIVPanelTests::HasTestVariable("bHarnessFlag"));
        EXPECT_FALSE(KIVPanelTests::HasTestVariable("Missing"));
        EXPECT_EQ(KIVPanelTests::CreateTestBlueprint("BP_KIVChangeTest"), nullptr) << "the name is taken";
        // The fixture leaves the object model as it found it.
        Blueprint->GetOutermost()->MarkAsGarbage();
        CollectGarbage();
    }
}
