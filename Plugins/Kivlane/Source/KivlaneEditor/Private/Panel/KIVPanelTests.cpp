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
#include "Core/Json/JsonValue.h"
#include "Core/Text/Str.h"
#include "Editor/World/Actor.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/ObjectTools.h"
#include "Objects/Packages/PackageTools.h"
#include "Objects/UObject/ObjectIterator.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/SKIVPanel.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Widgets/SWindow.h"

#include <algorithm>
#include <filesystem>

namespace
{
    // Shared helpers for the panel's automation tests. They gate a test on the editor UI or on a
    // scratch project, build a panel in test mode and open a window. They also queue latent steps
    // that set the window's content, capture it to a PNG and close the window. Other helpers feed
    // the panel JSON run events, begin a turn without a runner, write a small test image, and
    // create, change, check and remove a saved Blueprint fixture. QueueCloseWindow also clears the
    // language override that BeginPanelTest set.
    constexpr float ShowDelay = 0.05f;
    // The capture waits longer than the show step, giving the new content time to be laid out and
    // drawn.
    constexpr float CaptureDelay = 0.7f;
    constexpr float CloseDelay = 0.1f;
    const FVector2D TestWindowSize(760.0, 740.0);

    // The image is RedSquareSide pixels square with a red block of RedSquareLength starting at
    // RedSquareFirst. With 96, 20 and 56, rows and columns 20 to 75 are red, leaving a 20-pixel
    // white border.
    constexpr int32 RedSquareSide = 96;
    constexpr int32 RedSquareFirst = 20;
    constexpr int32 RedSquareLength = 56;

    bool SavePng(int32 Width, int32 Height, const TArray<FColor>& Pixels, const FString& Path)
    {
        TArray<uint8> Png;
        // Returns false if either the compression or the file write fails.
        return FImageUtils::PNGCompressImageArray(Width, Height, Pixels, Png) && FFileHelper::SaveArrayToFile(Png, Path);
    }

    bool SaveAsset(UBlueprint* Blueprint)
    {
        FSavePackageArgs Args;
        // Saves the Blueprint's outermost package with default save arguments.
        return UPackage::SavePackage(Blueprint->GetOutermost(), Blueprint, nullptr, Args);
    }

    // Whether Path lies inside the folder Parent, both made absolute and normal first.
    bool IsInside(const FString& Path, const std::filesystem::path& Parent)
    {
        std::error_code Error;
        const std::filesystem::path Child = std::filesystem::weakly_canonical(Path, Error);
        const std::filesystem::path Folder = std::filesystem::weakly_canonical(Parent, Error);
        if (Error || Folder.empty())
        {
            return false;
        }
        // Compares path components, so the folder must be a leading prefix and the child strictly
        // deeper. With Folder /tmp, /tmp/p is inside, while /tmp itself and /tmpx are not.
        const auto [FolderEnd, ChildAt] = std::mismatch(Folder.begin(), Folder.end(), Child.begin(), Child.end());
        return FolderEnd == Folder.end() && ChildAt != Child.end();
    }

    void CaptureAndSave(FAutomationTestBase& Test, const TSharedRef<SWindow>& Window, const FString& FileName)
    {
        TArray<FColor> Pixels;
        FIntVector Size;
        // Captures the window's content widget. A failed capture is recorded as a test failure,
        // and then nothing is saved.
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
        // Without Slate or an open project, the test is marked skipped rather than failed.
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
        // Test mode is on only while the panel is constructed. Settings are then reset, with
        // checkpoints on and provider claude.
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
        // The window is added and shown at once, then returned for the content and capture steps.
        return FSlateApplication::Get().AddWindow(Window, true);
    }

    void QueueScreenshot(FAutomationTestBase& Test, const TSharedRef<SWindow>& Window,
                         const TFunction<TSharedRef<SWidget>()>& MakeContent, const FVector2D& Size,
                         const FString& FileName, const TFunction<void()>& Prepare)
    {
        // Prepare runs before MakeContent, so it can set up state that the content reads.
        QueueDelayedStep(ShowDelay, [Window, MakeContent, Size, Prepare] {
            if (Prepare)
            {
                Prepare();
            }
            Window->SetContent(MakeContent());
            Window->Resize(FVector2D(static_cast<float>(Size.X), static_cast<float>(Size.Y)));
        });
        // Test is captured by reference, so the test object must outlive this queued step.
        QueueDelayedStep(CaptureDelay, [&Test, Window, FileName] { CaptureAndSave(Test, Window, FileName); });
    }

    void QueueCloseWindow(const TSharedRef<SWindow>& Window)
    {
        QueueDelayedStep(CloseDelay, [Window] {
            Window->RequestDestroyWindow();
            // Resets the language override that BeginPanelTest set.
            KIVEditor::SetUiLanguageOverride(FString());
        });
    }

    void QueueDelayedStep(float Delay, TFunction<void()> Function)
    {
        // Latent commands run one after another; each waits Delay seconds and then calls Function.
        ADD_LATENT_AUTOMATION_COMMAND(FDelayedFunctionLatentCommand(std::move(Function), Delay));
    }

    // Builds one compact JSON event line from key and value pairs; a repeated key keeps its last
    // value.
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
            // Lines go through HandleRunEvent in order, as if the runner had emitted them.
            Panel.HandleRunEvent(Line);
        }
    }

    // Sets the task, busy and running-tab state that StartRequest sets, without a runner or a
    // recorded turn, so events can be fed to the active tab.
    void BeginTestTurn(SKIVPanel& Panel, const FString& Mode, const FString& Prompt)
    {
        Panel.Task = FKIVTaskState();
        Panel.Task.Tab = Panel.ActiveTab;
        Panel.Task.Mode = Mode;
        Panel.MakeUserBubble(Prompt, {});
        Panel.bBusy = true;
        Panel.RunningTab = Panel.ActiveTab;
    }

    // For example, key "steps" with one pair ("Read", "done") gives
    // {"kind":"workflow","steps":[{"text":"Read","state":"done"}]}.
    FString MakeWorkflowEvent(const FString& Key, const TArray<std::pair<FString, FString>>& Items)
    {
        FJsonArray List;
        for (const auto& [Text, State] : Items)
        {
            const TSharedPtr<FJsonObject> Item = MakeShared<FJsonObject>();
            Item->SetStringField("text", Text);
            Item->SetStringField("state", State);
            List.push_back(MakeShared<FJsonValueObject>(Item));
        }
        const TSharedPtr<FJsonObject> Event = MakeShared<FJsonObject>();
        Event->SetStringField("kind", "workflow");
        Event->SetArrayField(Key, List);
        return KIVEditor::JsonToString(Event, false);
    }

    FString CapturesDir()
    {
        // Creates the folder under the project's Saved folder on every call and returns it as a
        // full path.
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
        // The path is returned even if the save failed.
        SavePng(RedSquareSide, RedSquareSide, Pixels, Path);
        return Path;
    }

    UBlueprint* CreateTestBlueprint(const FString& Name)
    {
        UPackage* Package = CreatePackage(FixtureFolder + Name);
        // An Actor-based Blueprint is created only if the package was. It is registered with the
        // asset registry and saved before being returned.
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
        // Adds a boolean member variable and compiles; the result reports only whether the save
        // succeeded.
        FBlueprintEditorUtils::AddMemberVariable(Blueprint, FName(VariableName), Boolean, FString());
        FKismetEditorUtilities::CompileBlueprint(Blueprint);
        return SaveAsset(Blueprint);
    }

    bool HasTestVariable(const FString& VariableName)
    {
        const UBlueprint* Blueprint = LoadObject<UBlueprint>(nullptr, FixtureBlueprintPath);
        // Loads the fixture Blueprint by its path and returns false when it cannot be loaded or
        // lacks the variable.
        return Blueprint && FBlueprintEditorUtils::FindNewVariableIndex(Blueprint, FName(VariableName)) != INDEX_NONE;
    }

    void RemoveFixtureFolder(const FString& Folder)
    {
        // Packages are collected first and deleted only after the iterator is done.
        TArray<UPackage*> Packages;
        for (TObjectIterator<UPackage> It; It; ++It)
        {
            if (Str::StartsWith(It->GetName(), Folder))
            {
                Packages.push_back(*It);
            }
        }
        for (UPackage* Package : Packages)
        {
            // Fixtures are referenced by nothing outside the test; forcing keeps a stray reference
            // from holding the name.
            if (UObject* Asset = Package->FindAssetInPackage())
            {
                // Deletes without showing a confirmation.
                ObjectTools::ForceDeleteObjects({Asset}, false);
            }
            else
            {
                UPackageTools::DiscardPackage(Package);
            }
        }
        constexpr std::string_view GameRoot = "/Game/";
        // Strips the leading /Game/ to map the folder onto Content, so /Game/Fixtures/ becomes
        // <Content>/Fixtures/. Folder must start with /Game/.
        const FString Relative = Str::Mid(Folder, static_cast<int32>(GameRoot.size()));
        // Deletes the whole folder tree and does not require it to exist.
        IFileManager::Get().DeleteDirectory(FPaths::Combine(FPaths::ProjectContentDir(), Relative), false, true);
    }

    bool RequireScratchProject(FAutomationTestBase& Test)
    {
        std::error_code Error;
        const std::filesystem::path Temporary = std::filesystem::temp_directory_path(Error);
        // Runs only when both the project folder and the user data folder lie inside the system
        // temporary folder.
        if (!Error && IsInside(KIVEditor::ProjectDirFull(), Temporary) && IsInside(KIVEditor::UserDataDir(), Temporary))
        {
            return true;
        }
        Test.MarkSkipped("Skipped: this test changes the project and runs only on a scratch copy of it in the temporary "
                         "folder, with KIVLANE_DATA there too.");
        return false;
    }
}
