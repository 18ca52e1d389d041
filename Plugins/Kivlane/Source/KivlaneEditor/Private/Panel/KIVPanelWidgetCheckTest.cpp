// What a run that built a HUD must show: the widget checks of its change report over a faulty and a
// correct Widget Blueprint, the report as the "What changed" card of a finished Agent turn, the
// composer's one-line context card, and the branch read from a repository's .git/HEAD.
#include "Bridge/KIVPaths.h"
#include "Context/KIVAssetSnapshot.h"
#include "Context/KIVChangeReport.h"
#include "Context/KIVEditorContext.h"
#include "Context/KIVWidgetPreview.h"
#include "Core/Automation/AutomationLatentCommand.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonValue.h"
#include "Core/Text/Str.h"
#include "Domains/UMG/Blueprint/UserWidget.h"
#include "Domains/UMG/Blueprint/WidgetTree.h"
#include "Domains/UMG/Components/CanvasPanel.h"
#include "Domains/UMG/Components/CanvasPanelSlot.h"
#include "Domains/UMG/Components/TextBlock.h"
#include "Domains/UMG/Editor/WidgetBlueprint.h"
#include "Editor/Engine/EditorEngine.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/UObject/Casts.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SWindow.h"

#include <limits>

namespace
{
    constexpr const char* WidgetFixtureFolder = "/Game/KIVWidgetCheck/";
    constexpr const char* BrokenName = "WBP_KIVCheckBroken";
    constexpr const char* GoodName = "WBP_KIVCheckGood";
    constexpr const char* BrokenPreviewName = "widget-broken-1280.png";
    constexpr const char* GoodPreviewName = "widget-good-1920.png";
    constexpr const char* ReportFolderName = "widget-changes";
    constexpr const char* FakeRepoName = "fake-repo";
    constexpr const char* FakeBranch = "feature/boss-ai";
    constexpr float CleanUpDelay = 0.1f;

    struct FCheckText
    {
        const char* Name;
        FVector2D Position;
        int32 FontSize;
    };

    // One text far to the right of any screen and one too small to read beside a correct one.
    const FCheckText BrokenTexts[] = {
        {"HealthText", {80.0, 60.0}, 24},
        {"LostText", {4000.0, 60.0}, 24},
        {"TinyText", {80.0, 200.0}, 3},
    };
    const FCheckText GoodTexts[] = {
        {"HealthText", {80.0, 60.0}, 24},
    };
}

namespace KIVPanelTests
{
    // A canvas text block showing "Health 100", auto-sized, at Position with the font size given.
    void AddCheckText(UWidgetTree* WidgetTree, UCanvasPanel* Canvas, const FString& Name, const FVector2D& Position, int32 FontSize)
    {
        UTextBlock* Text = WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), FName(Name));
        if (!Text)
        {
            return;
        }
        Text->SetText(FText::FromString("Health 100"));
        FSlateFontInfo Font = Text->GetFont();
        Font.Size = float(FontSize);
        Text->SetFont(Font);
        if (UCanvasPanelSlot* Slot = Canvas->AddChildToCanvas(Text))
        {
            Slot->SetPosition(Position);
            Slot->SetAutoSize(true);
        }
    }

    // A new Widget Blueprint /Game/KIVWidgetCheck/<Name> whose tree has a canvas "Root" filled by Build,
    // compiled and left unsaved; null when it cannot be made.
    UWidgetBlueprint* CreateCheckWidget(const FString& Name, const TFunction<void(UWidgetTree*, UCanvasPanel*)>& Build)
    {
        UPackage* Package = CreatePackage(FString(WidgetFixtureFolder) + Name);
        UBlueprint* Made = Package ? FKismetEditorUtilities::CreateBlueprint(UUserWidget::StaticClass(), Package, FName(Name),
                                                                             BPTYPE_Normal, UWidgetBlueprint::StaticClass(),
                                                                             UWidgetBlueprintGeneratedClass::StaticClass())
                                   : nullptr;
        auto* Blueprint = Cast<UWidgetBlueprint>(Made);
        if (!Blueprint || !Blueprint->WidgetTree)
        {
            return nullptr;
        }
        auto* Root = Blueprint->WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName("Root"));
        if (!Root)
        {
            return nullptr;
        }
        Blueprint->WidgetTree->RootWidget = Root;
        Build(Blueprint->WidgetTree, Root);
        FKismetEditorUtilities::CompileBlueprint(Blueprint);
        Package->SetDirtyFlag(false);
        return Blueprint;
    }
}

namespace
{
    template <size_t Count>
    UWidgetBlueprint* CreateFixture(const char* Name, const FCheckText (&Texts)[Count])
    {
        return KIVPanelTests::CreateCheckWidget(Name, [&Texts](UWidgetTree* Tree, UCanvasPanel* Canvas) {
            for (const FCheckText& Text : Texts)
            {
                KIVPanelTests::AddCheckText(Tree, Canvas, Text.Name, Text.Position, Text.FontSize);
            }
        });
    }

    // The faulty widget drawn on the smaller screen: its lost and its tiny text are named, its correct
    // one is not. The correct widget drawn on the larger screen has no problem at all.
    void PreviewChecks(FAutomationTestBase& Test, UWidgetBlueprint* Broken, UWidgetBlueprint* Good)
    {
        const FString Captures = KIVPanelTests::CapturesDir();
        IFileManager::Get().MakeDirectory(Captures, true);
        TArray<FString> Problems;
        Test.TestTrue("The widget is drawn at 1280x720",
                      KIVEditor::RenderWidgetPreview(Broken, 1280, 720, FPaths::Combine(Captures, BrokenPreviewName), Problems));
        const FString P = Str::Join(Problems, "\n");
        Test.TestTrue("The text far to the right is off screen: " + P, Str::Contains(P, "LostText: off screen"));
        Test.TestTrue("The 3 pt text is too small to read: " + P, Str::Contains(P, "TinyText: text too small"));
        Test.TestFalse("The correct text is not flagged: " + P, Str::Contains(P, "HealthText"));

        TArray<FString> GoodProblems;
        Test.TestTrue("The good widget is drawn",
                      KIVEditor::RenderWidgetPreview(Good, 1920, 1080, FPaths::Combine(Captures, GoodPreviewName), GoodProblems));
        Test.TestEqual("A correct widget has no problems", int32(GoodProblems.size()), 0);
    }

    // The run created the faulty widget: its start-of-run snapshot is the new-asset mark alone.
    TSharedPtr<FJsonObject> BuildRunReport(const UWidgetBlueprint& Broken)
    {
        FKIVAssetSnapshot Before;
        Before.Package = Broken.GetOutermost()->GetName();
        Before.bNew = true;
        return KIVEditor::BuildChangeReport({Before}, {}, FPaths::Combine(KIVPanelTests::CapturesDir(), ReportFolderName), 4);
    }

    // Widgets are drawn in the editor's world; a run without the editor engine draws none.
    bool CanPreviewWidgets()
    {
        return GEditor && GEditor->GetEditorWorldContext().World();
    }

    void ReportChecks(FAutomationTestBase& Test, const FJsonObject& Report, const UWidgetBlueprint& Broken)
    {
        const FJsonArray* Assets = nullptr;
        const TSharedPtr<FJsonObject> First = Report.TryGetArrayField("assets", Assets) && !Assets->empty() && (*Assets)[0]
                                                  ? (*Assets)[0]->AsObject()
                                                  : nullptr;
        bool bNew = false;
        Test.TestTrue("The report lists the widget the run created",
                      First && First->GetStringField("asset") == Broken.GetOutermost()->GetName() &&
                          First->TryGetBoolField("new", bNew) && bNew);
        if (!CanPreviewWidgets())
        {
            return;
        }
        const FJsonArray* Previews = nullptr;
        const FJsonArray* Checks = nullptr;
        Test.TestEqual("Two previews: 1920x1080 and 1280x720",
                       First && First->TryGetArrayField("previews", Previews) ? int32(Previews->size()) : 0, 2);
        Test.TestTrue("The checks list the problems", First && First->TryGetArrayField("checks", Checks) && Checks->size() > 1);
    }

    FKIVEditorContext ArenaContext()
    {
        FKIVEditorContext Context;
        Context.Level = "/Game/Maps/Arena";
        Context.SelectedAssets = {"/Game/UI/WBP_HUD (WidgetBlueprint)"};
        return Context;
    }

    void FinishedAgentTurn(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Report)
    {
        KIVPanelTests::BeginTestTurn(Panel, "agent", "Redesign the HUD");
        Report->SetStringField("kind", "changes");
        Panel.HandleRunEvent(KIVEditor::JsonToString(Report, false));
        Panel.FinishTask(-1);
    }

    void PanelPart(FAutomationTestBase& Test, const TSharedPtr<FJsonObject>& Report)
    {
        const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
        FinishedAgentTurn(*Panel, Report);
        const FString Card = KIVEditor::EditorContextCardText(ArenaContext(), "main");
        Test.TestEqual("Header line", Card, FString("Map: Arena  \xC2\xB7  Branch: main  \xC2\xB7  Selected: WBP_HUD"));
        Panel->ContextCard = Card;
        // The panel would replace the card with the live editor's context at its next poll; the capture
        // shows the card just checked.
        Panel->NextContextTime = std::numeric_limits<double>::infinity();
        const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("Kivlane widget check");
        KIVPanelTests::QueueScreenshot(Test, Window, [Panel] { return TSharedRef<SWidget>(Panel); }, FVector2D(760.0, 1000.0),
                                       "widget-check-card.png");
        KIVPanelTests::QueueCloseWindow(Window);
    }

    // The lookup starts in a folder that does not exist below the repository and walks up to it.
    void BranchCheck(FAutomationTestBase& Test)
    {
        const FString Repo = FPaths::Combine(KIVPanelTests::CapturesDir(), FakeRepoName);
        const FString GitDir = FPaths::Combine(Repo, ".git");
        const bool bWritten = IFileManager::Get().MakeDirectory(GitDir, true) &&
                              FFileHelper::SaveStringToFile(FString("ref: refs/heads/") + FakeBranch + "\n",
                                                            FPaths::Combine(GitDir, "HEAD"));
        Test.TestTrue("Fake repository written", bWritten);
        Test.TestEqual("Branch from .git/HEAD", KIVEditor::GitBranchName(FPaths::Combine(Repo, "Game")), FString(FakeBranch));
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelWidgetCheckTest, "Kivlane.Panel.WidgetCheck", KIVPanelTests::PanelTestFlags)

bool FKIVPanelWidgetCheckTest::RunTest(const FString&)
{
    if (!KIVPanelTests::BeginPanelTest(*this, "en"))
    {
        return true;
    }
    // An earlier run in this session, or one that ended early, leaves the fixtures behind: their names
    // must be free before the test makes them again.
    KIVPanelTests::RemoveFixtureFolder(WidgetFixtureFolder);
    UWidgetBlueprint* Broken = CreateFixture(BrokenName, BrokenTexts);
    if (!TestNotNull("Widget Blueprints created", Broken))
    {
        return false;
    }
    UWidgetBlueprint* Good = CreateFixture(GoodName, GoodTexts);
    if (!TestNotNull("Good widget", Good))
    {
        return false;
    }
    if (CanPreviewWidgets())
    {
        PreviewChecks(*this, Broken, Good);
    }
    else
    {
        MarkSkipped("Widget previews and their layout checks are not available in this run: there is no editor world to "
                    "draw the widgets in, so they are not drawn at 1920x1080 or 1280x720 and the change report carries no "
                    "previews.");
    }

    if (const TSharedPtr<FJsonObject> Report = BuildRunReport(*Broken); TestNotNull("Report", Report))
    {
        ReportChecks(*this, *Report, *Broken);
        PanelPart(*this, Report);
    }
    BranchCheck(*this);
    // The fixtures go once the panel that shows their change report has been captured.
    ADD_LATENT_AUTOMATION_COMMAND(FDelayedFunctionLatentCommand([] { KIVPanelTests::RemoveFixtureFolder(WidgetFixtureFolder); }, CleanUpDelay));
    return true;
}
