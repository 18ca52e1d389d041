// The panel tests' shared frame. Latent steps hold shared references to the window and to whatever
// their functions captured (the panel), so both live until the last step that uses them has run.
#include "Panel/KIVPanelTests.h"
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVSettings.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Images/ImageUtils.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Editor/World/Actor.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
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

    bool SavePng(int32 Width, int32 Height, const TArray<FColor>& Pixels, const FString& Path)
    {
        TArray<uint8> Png;
        return FImageUtils::PNGCompressImageArray(Width, Height, Pixels, Png) && FFileHelper::SaveArrayToFile(Png, Path);
    }

    bool SaveAsset(UBlueprint* Blueprint)
    {
        FSavePackageArgs Args;
        return UPackage::SavePackage(Blueprint->GetOutermost(), Blueprint, nullptr, Args);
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
        QueueDelayedStep(ShowDelay, [Window, MakeContent, Size, Prepare] {
            if (Prepare)
            {
                Prepare();
            }
            Window->SetContent(MakeContent());
            Window->Resize(FVector2D(static_cast<float>(Size.X), static_cast<float>(Size.Y)));
        });
        QueueDelayedStep(CaptureDelay, [&Test, Window, FileName] { CaptureAndSave(Test, Window, FileName); });
    }

    void QueueCloseWindow(const TSharedRef<SWindow>& Window)
    {
        QueueDelayedStep(CloseDelay, [Window] {
            Window->RequestDestroyWindow();
            KIVEditor::SetUiLanguageOverride(FString());
        });
    }

    void QueueDelayedStep(float Delay, TFunction<void()> Function)
    {
        ADD_LATENT_AUTOMATION_COMMAND(FDelayedFunctionLatentCommand(std::move(Function), Delay));
    }

    void SkipCheck(FAutomationTestBase& Test, const FString& Check, const FString& Reason)
    {
        Test.MarkSkipped("Skipped \"" + Check + "\": " + Reason);
    }

    FString EventLine(std::initializer_list<std::pair<const char*, TSharedPtr<FJsonValue>>> Fields)
    {
        const TSharedPtr<FJsonObject> Event = MakeShared<FJsonObject>();
        for (const auto& [Key, Value] : Fields)
        {
            Event->SetField(Key, Value);
        }
        return KIVEditor::JsonToString(Event, false);
    }

    void FeedEvents(SKIVPanel& Panel, std::initializer_list<FString> Lines)
    {
        for (const FString& Line : Lines)
        {
            Panel.HandleRunEvent(Line);
        }
    }

    void StartSyntheticTask(SKIVPanel& Panel, const FString& Request, const FString& Mode)
    {
        Panel.Task.Tab = Panel.ActiveTab;
        Panel.Task.Mode = Mode;
        Panel.MakeUserBubble(Request, {});
        Panel.bBusy = true;
        Panel.RunningTab = Panel.ActiveTab;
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

    UBlueprint* CreateTestBlueprint(const FString& Name)
    {
        UPackage* Package = CreatePackage(FixtureFolder + Name);
        UBlueprint* Blueprint = Package ? FKismetEditorUtilities::CreateBlueprint(AActor::StaticClass(), Package, FName(Name),
                                                                                  BPTYPE_Normal, UBlueprint::StaticClass(),
                                                                                  UBlueprintGeneratedClass::StaticClass())
                                        : nullptr;
        if (!Blueprint)
        {
            return nullptr;
        }
        IAssetRegistry::Get().AssetCreated(Blueprint);
        SaveAsset(Blueprint);
        return Blueprint;
    }

    bool AddBoolVariableAndSave(UBlueprint* Blueprint, const FString& VariableName)
    {
        FEdGraphPinType Boolean;
        Boolean.PinCategory = UEdGraphSchema_K2::PC_Boolean;
        FBlueprintEditorUtils::AddMemberVariable(Blueprint, FName(VariableName), Boolean, FString());
        FKismetEditorUtilities::CompileBlueprint(Blueprint);
        return SaveAsset(Blueprint);
    }

    bool HasTestVariable(const FString& VariableName)
    {
        const UBlueprint* Blueprint = LoadObject<UBlueprint>(nullptr, FixtureBlueprintPath);
        return Blueprint && FBlueprintEditorUtils::FindNewVariableIndex(Blueprint, FName(VariableName)) != INDEX_NONE;
    }
}
