// What a Debug run must show once it ends: the mode's predicates, team phases and effort, the editor
// context a request carries, the snapshot diff and the picture of a Blueprint an agent changed, the
// run's change report, and a finished Debug turn in a live panel.
#include "Bridge/KIVAutoEffort.h"
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVTeamPhases.h"
#include "Context/KIVAssetSnapshot.h"
#include "Context/KIVChangeReport.h"
#include "Context/KIVEditorContext.h"
#include "Context/KIVGraphPicture.h"
#include "Core/Automation/AutomationLatentCommand.h"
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
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Graph/K2/K2Node_CallFunction.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "Panel/KIVComposerLabels.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/KIVRunView.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SWindow.h"

#include <set>

namespace
{
    // Removed before the fixture is made and again after the screenshots. The Blueprint is created
    // at "/Game/KIVDiffTest/BP_KIVDiffTest".
    constexpr const char* FixtureFolder = "/Game/KIVDiffTest/";
    constexpr const char* FixtureName = "BP_KIVDiffTest";
    // Written in the captures folder, after any leftover copy is deleted, so an older file cannot
    // pass the picture checks.
    constexpr const char* PictureName = "changed-graph.png";
    // The decoded picture must have exactly this width.
    constexpr int32 PictureWidth = 1280;
    // At least this many distinct sampled colours must be found for the picture to count as drawn.
    constexpr int32 MinPictureColors = 8;
    constexpr int32 PixelStride = 97;
    // Sampling stops once this many distinct colours are found, because more cannot change the
    // verdict.
    constexpr size_t EnoughColors = 64;
    // Seconds the latent command waits before removing the fixture folder.
    constexpr float CleanUpDelay = 0.1f;

    // Checks the mode helpers directly, without a panel.
    void ModeChecks(FAutomationTestBase& Test)
    {
        Test.TestTrue("Agent and Debug change the project, Ask and Plan do not",
                      KIVEditor::IsEditMode("agent") && KIVEditor::IsEditMode("debug") && !KIVEditor::IsEditMode("plan") &&
                          !KIVEditor::IsEditMode("ask"));
        Test.TestEqual("Debug label", KIVEditor::ModeLabel("debug"), FString("Debug"));
        TArray<FString> Phases;
        for (const FKIVTeamPhase& Phase : KIVEditor::BuildTeamPhases("debug", true, true))
        {
            // Flattened to "provider:mode:phase" and joined with commas, so the expected string
            // checks the order as well as the members.
            Phases.push_back(Phase.Provider + ":" + Phase.Mode + ":" + Phase.Phase);
        }
        Test.TestEqual("Team debugs in the build phase", Str::Join(Phases, ","),
                       FString("codex:plan:plan,claude:debug:build,codex:agent:review"));
        Test.TestEqual("Debug effort: high", KIVEditor::ChooseAutoEffort("debug", "the jump feels wrong", FString()), FString("high"));
        // The Italian request is expected to raise the effort above the plain debug request, per
        // the test label.
        Test.TestEqual("Debug of an unsolved problem: xhigh",
                       KIVEditor::ChooseAutoEffort("debug", "il salto ancora non funziona", FString()), FString("xhigh"));
    }

    // Checks the text a request carries about the editor and the composer's focus label, using
    // hand-filled contexts.
    void ContextChecks(FAutomationTestBase& Test)
    {
        FKIVEditorContext Context;
        Context.Level = "/Game/Maps/Arena";
        Context.SelectedAssets = {"/Game/Boss/BP_Boss (Blueprint)", "/Game/UI/WBP_HUD (WidgetBlueprint)"};
        Context.SelectedActors = {"Boss2 (BP_Boss_C)"};
        const FString Block = KIVEditor::FormatEditorContextBlock(Context);
        bool bAll = true;
        // Each fragment must appear, ignoring case. The last one requires the word this in double
        // quotes somewhere in the block.
        for (const char* Expected : {"Open level: /Game/Maps/Arena",
                                     "Selected in the Content Browser: /Game/Boss/BP_Boss (Blueprint), /Game/UI/WBP_HUD (WidgetBlueprint)",
                                     "Boss2 (BP_Boss_C)", "\"this\""})
        {
            bAll = bAll && Str::Contains(Block, Expected, ESearchCase::IgnoreCase);
        }
        Test.TestTrue("The request names the level, the selection and the actors", bAll);
        // The first selected asset's short name plus the count of the others: two selected assets
        // give "BP_Boss +1".
        Test.TestEqual("Composer label: the first selected asset", KIVEditor::EditorContextFocusLabel(Context), FString("BP_Boss +1"));

        FKIVEditorContext Editing;
        Editing.OpenAssets = {"/Game/AI/BT_Boss (BehaviorTree)"};
        // With nothing selected, the label falls back to the open asset's short name.
        Test.TestEqual("Without a selection: the asset editor in focus", KIVEditor::EditorContextFocusLabel(Editing), FString("BT_Boss"));
        const FKIVEditorContext Empty;
        // An empty context must yield both an empty block and an empty label.
        Test.TestTrue("Nothing selected or open: nothing added",
                      KIVEditor::FormatEditorContextBlock(Empty).empty() && KIVEditor::EditorContextFocusLabel(Empty).empty());
    }

    UBlueprint* CreateFixture()
    {
        // A null package yields a null Blueprint, which RunTest reports and stops on.
        UPackage* Package = CreatePackage(FString(FixtureFolder) + FixtureName);
        return Package ? FKismetEditorUtilities::CreateBlueprint(AActor::StaticClass(), Package, FName(FixtureName), BPTYPE_Normal)
                       : nullptr;
    }

    // The edit an agent would make: a Health variable and a Print String node in the event graph.
    UK2Node_CallFunction* EditAsAnAgent(UBlueprint& Blueprint, UEdGraph& EventGraph)
    {
        FEdGraphPinType Real;
        // Real with the Double subcategory is the double-precision float pin type.
        Real.PinCategory = UEdGraphSchema_K2::PC_Real;
        Real.PinSubCategory = UEdGraphSchema_K2::PC_Double;
        FBlueprintEditorUtils::AddMemberVariable(&Blueprint, FName("Health"), Real, FString());
        // MakeNode and Finalize bracket the node's creation. The default value is set after
        // Finalize, once the pins have been made.
        FGraphNodeCreator<UK2Node_CallFunction> Creator(EventGraph);
        UK2Node_CallFunction* Print = Creator.MakeNode(false);
        const UClass* Library = FindObject<UClass>(nullptr, "/Script/Engine.KismetSystemLibrary");
        // If the library class is not found, SetFromFunction receives null.
        Print->SetFromFunction(Library ? Library->FindFunctionByName("PrintString") : nullptr);
        Print->NodePosX = 320;
        Print->NodePosY = 40;
        Creator.Finalize();
        if (UEdGraphPin* Text = Print->FindPin(FName("InString")))
        {
            Text->DefaultValue = "Phase 2";
        }
        // Compiled here so that the After snapshot, like the Before one, is taken of a compiled
        // Blueprint.
        FKismetEditorUtilities::CompileBlueprint(&Blueprint);
        return Print;
    }

    // Every failure message carries the whole joined diff, so a failing run shows what was
    // actually listed.
    void DiffChecks(FAutomationTestBase& Test, const TSharedPtr<FJsonObject>& Diff)
    {
        TArray<FString> Lines;
        for (const TSharedPtr<FJsonValue>& Line : Diff->GetArrayField("lines"))
        {
            Lines.push_back(Line ? Line->AsString() : FString());
        }
        const FString Joined = Str::Join(Lines, "\n");
        Test.TestTrue("The new variable is listed: " + Joined, Str::Contains(Joined, "+ variable Health", ESearchCase::IgnoreCase));
        // The added variable must appear once, as a new variable, and not also as a changed
        // default.
        Test.TestFalse("A new variable is not listed again as a default: " + Joined,
                       Str::Contains(Joined, "default Health", ESearchCase::IgnoreCase));
        // The graph line must name the graph, the node count and the start of the new node's
        // title.
        Test.TestTrue("The new node is listed by its title: " + Joined,
                      Str::Contains(Joined, "~ EventGraph: +1 nodes (Print", ESearchCase::IgnoreCase));
    }

    // Distinct colours of every 97th pixel, up to 64: enough to tell a drawn graph from a blank frame.
    void PictureChecks(FAutomationTestBase& Test, const FString& Path)
    {
        TArray<uint8> Png;
        TArray<FColor> Pixels;
        int32 Width = 0;
        int32 Height = 0;
        const bool bLoaded = FFileHelper::LoadFileToArray(Png, Path) && FImageUtils::DecompressImage(Png, Pixels, Width, Height);
        // If the file is missing or does not decode, one failing check is recorded and the pixel
        // checks are skipped.
        if (!Test.TestTrue("The picture loads", bLoaded))
        {
            return;
        }
        std::set<uint32> Colors;
        // Example: a 1280 by 720 frame has 921600 pixels, so at most 9502 pixels are sampled, with
        // indices 0 to 921597.
        for (size_t Index = 0; Index < Pixels.size() && Colors.size() < EnoughColors; Index += PixelStride)
        {
            const FColor& Pixel = Pixels[Index];
            // Alpha, red, green and blue are packed into one value, so the set counts distinct
            // colours including alpha.
            Colors.insert(uint32(Pixel.A) << 24 | uint32(Pixel.R) << 16 | uint32(Pixel.G) << 8 | Pixel.B);
        }
        Test.TestTrue("The picture shows a graph, not a blank frame",
                      Width == PictureWidth && Colors.size() >= size_t(MinPictureColors));
    }

    // True only for exactly one asset with exactly one graph whose "image" string names a file
    // that exists. Each step is null-checked, and && stops at the first failure.
    bool ReportDrawsTheGraph(const FJsonObject& Report)
    {
        const FJsonArray* Assets = nullptr;
        const FJsonArray* Graphs = nullptr;
        FString Image;
        return Report.TryGetArrayField("assets", Assets) && Assets->size() == 1 && (*Assets)[0] &&
               (*Assets)[0]->AsObject() && (*Assets)[0]->AsObject()->TryGetArrayField("graphs", Graphs) &&
               Graphs->size() == 1 && (*Graphs)[0] && (*Graphs)[0]->AsObject() &&
               (*Graphs)[0]->AsObject()->TryGetStringField("image", Image) && IFileManager::Get().FileExists(Image);
    }

    // A successful "done" run event whose text has a root cause, a fix and a verification,
    // serialised the way HandleRunEvent receives it.
    FString DoneEvent()
    {
        const TSharedPtr<FJsonObject> Done = MakeShared<FJsonObject>();
        Done->SetStringField("kind", "done");
        Done->SetBoolField("ok", true);
        Done->SetStringField("text", "**Root cause**: Phase2WalkSpeed was never applied.\n\n**Fix**: Set Max Walk Speed on phase "
                                     "change. **Verification**: the reproduction now passes.");
        return KIVEditor::JsonToString(Done, false);
    }

    // Replays the end of a Debug run: the turn starts, the done event arrives, then the report
    // arrives as a "changes" event, and the task finishes with 0. The caller's report object is
    // modified, since its "kind" field is set here.
    void FinishedDebugTurn(SKIVPanel& Panel, const TSharedPtr<FJsonObject>& Report)
    {
        KIVPanelTests::BeginTestTurn(Panel, "debug", "The boss walks in phase 2: make it run");
        Panel.HandleRunEvent(DoneEvent());
        Report->SetStringField("kind", "changes");
        Panel.HandleRunEvent(KIVEditor::JsonToString(Report, false));
        Panel.FinishTask(0);
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelDebugChangesTest, "Kivlane.Panel.DebugChanges", KIVPanelTests::PanelTestFlags)

bool FKIVPanelDebugChangesTest::RunTest(const FString&)
{
    // When BeginPanelTest declines, the test returns true without running any checks.
    if (!KIVPanelTests::BeginPanelTest(*this, "en"))
    {
        return true;
    }
    ModeChecks(*this);
    const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
    // Set directly so that SupportsSubAgents is asked about Debug mode.
    Panel->Mode = "debug";
    TestTrue("Debug takes agents", Panel->SupportsSubAgents());
    ContextChecks(*this);

    // A run that ended early, or an earlier run of this test in the same session, leaves the fixture
    // behind: its name must be free before the test makes it again.
    KIVPanelTests::RemoveFixtureFolder(FixtureFolder);
    UBlueprint* Blueprint = CreateFixture();
    if (!TestNotNull("Test Blueprint created", Blueprint))
    {
        return false;
    }
    // Compiled before the Before snapshot, so the two snapshots differ only by the edit made in
    // EditAsAnAgent.
    FKismetEditorUtilities::CompileBlueprint(Blueprint);
    const FKIVAssetSnapshot Before = KIVEditor::SnapshotAsset(Blueprint, false);
    // The first ubergraph page is taken as the event graph; an empty list stops the test.
    UEdGraph* EventGraph = Blueprint->UbergraphPages.empty() ? nullptr : Blueprint->UbergraphPages.front();
    if (!TestNotNull("Event graph", EventGraph))
    {
        return false;
    }
    const UK2Node_CallFunction* Print = EditAsAnAgent(*Blueprint, *EventGraph);
    const FKIVAssetSnapshot After = KIVEditor::SnapshotAsset(Blueprint, false);
    // A null result means no change, as the check below on two identical snapshots relies on.
    const TSharedPtr<FJsonObject> Diff = KIVEditor::DiffAssetSnapshots(Before, After);
    if (!TestNotNull("A change is reported", Diff))
    {
        return false;
    }
    DiffChecks(*this, Diff);
    TestNull("No change, no report",
             KIVEditor::DiffAssetSnapshots(KIVEditor::SnapshotAsset(Blueprint, false), KIVEditor::SnapshotAsset(Blueprint, false)));

    const FString Picture = FPaths::Combine(KIVPanelTests::CapturesDir(), PictureName);
    // Deleted without complaint if it does not exist, so the checks only see a picture written by
    // this run.
    IFileManager::Get().Delete(Picture, false, true, true);
    // The new Print node's GUID is the only node id passed with the graph.
    TestTrue("The changed graph is drawn", KIVEditor::RenderGraphPicture(EventGraph, {Print->NodeGuid}, Picture));
    PictureChecks(*this, Picture);

    // Built from the Before snapshot, against the Blueprint in its current, edited state.
    const TSharedPtr<FJsonObject> Report = KIVEditor::BuildChangeReport(
        {Before}, {"/Game/Data/DT_Items"}, FPaths::Combine(KIVPanelTests::CapturesDir(), "changes"), 4);
    if (!TestNotNull("Run report", Report))
    {
        return false;
    }
    TestTrue("The report draws the changed graph", ReportDrawsTheGraph(*Report));
    // The fixture's package is marked clean after the edits.
    Blueprint->GetOutermost()->SetDirtyFlag(false);

    FinishedDebugTurn(*Panel, Report);
    const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("Kivlane what changed");
    // Each capture takes a widget from its lambda and a size, and is queued so it runs after this
    // function returns.
    KIVPanelTests::QueueScreenshot(*this, Window, [Panel] { return TSharedRef<SWidget>(Panel); }, FVector2D(760.0, 1000.0),
                                   "debug-what-changed.png");
    KIVPanelTests::QueueScreenshot(*this, Window, [Panel] { return Panel->MakeModeMenu(); }, FVector2D(270.0, 300.0),
                                   "mode-menu-debug.png");
    // The window close is queued after both screenshots.
    KIVPanelTests::QueueCloseWindow(Window);
    // The fixture goes once the panel that shows its change report has been captured.
    ADD_LATENT_AUTOMATION_COMMAND(FDelayedFunctionLatentCommand([] { KIVPanelTests::RemoveFixtureFolder(FixtureFolder); }, CleanUpDelay));
    return true;
}
