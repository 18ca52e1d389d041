// The panel tests' shared frame. Latent steps hold shared references to the window and to whatever
// their functions captured (the panel), so both live until the last step that uses them has run.
#include "Panel/KIVPanelTests.h"
#include "Bridge/KIVSettings.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Images/ImageUtils.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/SKIVPanel.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Widgets/SWindow.h"

namespace
{
    constexpr float ShowDelay = 0.05f;
    constexpr float CaptureDelay = 0.7f;
    constexpr float CloseDelay = 0.1f;
    const FVector2D TestWindowSize(760.0, 740.0);

    constexpr int32 RedSquareSide = 96;
    constexpr int32 RedSquareFirst = 20;
    constexpr int32 RedSquareLength = 56;

    void QueueDelayed(float Delay, TFunction<void()> Function)
    {
        ADD_LATENT_AUTOMATION_COMMAND(FDelayedFunctionLatentCommand(std::move(Function), Delay));
    }

    bool SavePng(int32 Width, int32 Height, const TArray<FColor>& Pixels, const FString& Path)
    {
        TArray<uint8> Png;
        return FImageUtils::PNGCompressImageArray(Width, Height, Pixels, Png) && FFileHelper::SaveArrayToFile(Png, Path);
    }

    void CaptureAndSave(FAutomationTestBase& Test, const TSharedRef<SWindow>& Window, const FString& FileName)
    {
        TArray<FColor> Pixels;
        FIntVector Size;
        const bool bCaptured = FSlateApplication::Get().TakeScreenshot(Window->GetContent(), Pixels, Size);
        Test.TestTrue("Capture " + FileName, bCaptured);
        if (bCaptured)
        {
            const FString Path = FPaths::Combine(KIVPanelTests::CapturesDir(), FileName);
            Test.TestTrue("Save " + FileName, SavePng(Size.X, Size.Y, Pixels, Path));
        }
    }
}

namespace KIVPanelTests
{
    bool BeginPanelTest(FAutomationTestBase& Test, const FString& Language)
    {
        if (!FSlateApplication::IsInitialized() || FPaths::ProjectDir().empty())
        {
            Test.MarkSkipped("Skipped: the panel tests need the editor's UI and an open project for their captures.");
            return false;
        }
        KIVEditor::CreateSpaceStyle();
        KIVEditor::SetUiLanguageOverride(Language);
        return true;
    }

    TSharedRef<SKIVPanel> CreateTestPanel()
    {
        KIVEditor::SetPanelTestMode(true);
        TSharedRef<SKIVPanel> Panel = SNew(SKIVPanel);
        KIVEditor::SetPanelTestMode(false);
        Panel->Settings = FKIVSettings();
        Panel->Settings.bCheckpoints = true;
        Panel->Provider = "claude";
        return Panel;
    }

    TSharedRef<SWindow> OpenTestWindow(const FString& Title)
    {
        TSharedRef<SWindow> Window = SNew(SWindow).Title(FText::FromString(Title)).ClientSize(TestWindowSize);
        return FSlateApplication::Get().AddWindow(Window, true);
    }

    void QueueScreenshot(FAutomationTestBase& Test, const TSharedRef<SWindow>& Window,
                         const TFunction<TSharedRef<SWidget>()>& MakeContent, const FVector2D& Size,
                         const FString& FileName, const TFunction<void()>& Prepare)
    {
        QueueDelayed(ShowDelay, [Window, MakeContent, Size, Prepare] {
            if (Prepare)
            {
                Prepare();
            }
            Window->SetContent(MakeContent());
            Window->Resize(FVector2D(static_cast<float>(Size.X), static_cast<float>(Size.Y)));
        });
        QueueDelayed(CaptureDelay, [&Test, Window, FileName] { CaptureAndSave(Test, Window, FileName); });
    }

    void QueueCloseWindow(const TSharedRef<SWindow>& Window)
    {
        QueueDelayed(CloseDelay, [Window] {
            Window->RequestDestroyWindow();
            KIVEditor::SetUiLanguageOverride(FString());
        });
    }

    FString CapturesDir()
    {
        const FString Dir = FPaths::Combine(FPaths::ProjectSavedDir(), CapturesFolderName);
        IFileManager::Get().MakeDirectory(Dir, true);
        return FPaths::ConvertRelativePathToFull(Dir);
    }

    FString WriteRedSquareImage()
    {
        const FString Path = FPaths::Combine(CapturesDir(), RedSquareFileName);
        TArray<FColor> Pixels(RedSquareSide * RedSquareSide, FColor(255, 255, 255, 255));
        for (int32 Row = RedSquareFirst; Row < RedSquareFirst + RedSquareLength; ++Row)
        {
            for (int32 Column = RedSquareFirst; Column < RedSquareFirst + RedSquareLength; ++Column)
            {
                Pixels[Row * RedSquareSide + Column] = FColor(255, 0, 0, 255);
            }
        }
        SavePng(RedSquareSide, RedSquareSide, Pixels, Path);
        return Path;
    }
}
