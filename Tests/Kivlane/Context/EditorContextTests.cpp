/*
 * Tests the editor context that travels with a request. The pure tests cover the text block added
 * to prompts, short names, the focus label, the card and details text in English and Italian, the
 * search for a git branch and the recent-assets list. With a started editor, they check how open
 * assets and selected actors are captured and what the kiv_editor_context tool answers. The live
 * fixture registers asset editors whose activation times the test chooses. On teardown it reports
 * each close to the subsystem before stopping the editor.
 */
#include "ContextTestSupport.h"

#include "Context/KIVContextLogTools.h"
#include "Context/KIVEditorContext.h"
#include "Context/KIVRecentAssets.h"
#include "Core/Misc/Guid.h"
#include "Core/Text/Str.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Engine/EditorStartup.h"
#include "Editor/Subsystems/AssetEditorSubsystem.h"
#include "Editor/World/Actor.h"
#include "Editor/World/World.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

namespace
{
    // Items use the "path (class)" and "label (class)" shapes that the formatters parse.
    FKIVEditorContext Sample()
    {
        FKIVEditorContext Context;
        Context.Level = "/Game/Maps/Arena";
        Context.SelectedAssets = {"/Game/Boss/BP_Boss (Blueprint)", "/Game/UI/WBP_HUD (WidgetBlueprint)"};
        Context.SelectedActors = {"Boss2 (BP_Boss_C)"};
        return Context;
    }

    // An asset editor whose last activation the test chooses.
    class FTimedEditor : public IAssetEditorInstance
    {
    public:
        // GetLastActivationTime returns the time the test supplies, which orders the open assets.
        // Focusing and closing do nothing.
        FTimedEditor(const char* InName, double InTime) : Name(InName), Time(InTime) {}
        FName GetEditorName() const override { return Name; }
        void FocusWindow(UObject*) override {}
        bool CloseWindow() override { return true; }
        double GetLastActivationTime() const override { return Time; }

    private:
        FName Name;
        double Time;
    };
}

class FKivEditorContext : public FContextTest
{
};

TEST_F(FKivEditorContext, TheBlockListsEachNonEmptyPartUnderItsHeader)
{
    // An empty context gives an empty block, so nothing is added to the prompt. Otherwise the
    // block starts with two newlines and gives the level, the Content Browser selection and the
    // level selection each their own "- " line.
    EXPECT_EQ(KIVEditor::FormatEditorContextBlock(FKIVEditorContext()), "");
    EXPECT_EQ(KIVEditor::FormatEditorContextBlock(Sample()),
              "\n\nEditor context when the request was sent (resolve \"this\", \"questo\", \"selected\", "
              "\"selezionato\", \"open\" with it, and inspect these assets before answering or changing anything "
              "about them):\n- Open level: /Game/Maps/Arena\n- Selected in the Content Browser: /Game/Boss/BP_Boss "
              "(Blueprint), /Game/UI/WBP_HUD (WidgetBlueprint)\n- Selected in the level: Boss2 (BP_Boss_C)");
}

TEST_F(FKivEditorContext, ShortNamesFocusLabelCardAndDetails)
{
    // A short name drops the last " (class)" suffix and then keeps what follows the last slash.
    // "Door (Left)" keeps its inner parentheses, and a name with neither stays as it is.
    const std::pair<const char*, const char*> Names[] = {
        {"/Game/Boss/BP_Boss (Blueprint)", "BP_Boss"},
        {"Boss2 (BP_Boss_C)", "Boss2"},
        {"Door (Left) (StaticMeshActor)", "Door (Left)"},
        {"A/B (Actor)", "B"},
        {"plain", "plain"},
    };
    for (const auto& [Item, Short] : Names)
    {
        EXPECT_EQ(KIVEditor::ContextItemShortName(Item), Short) << Item;
    }
    FKIVEditorContext Context = Sample();
    // The label names the first selected asset and counts the others as "+1". The card joins the
    // map's short name, the branch and that label.
    EXPECT_EQ(KIVEditor::EditorContextFocusLabel(Context), "BP_Boss +1");
    EXPECT_EQ(KIVEditor::EditorContextCardText(Context, "main"),
              "Map: Arena  \xC2\xB7  Branch: main  \xC2\xB7  Selected: BP_Boss +1");
    Context.SelectedAssets.clear();
    // With no assets, the label falls back to the first actor's short name.
    EXPECT_EQ(KIVEditor::EditorContextFocusLabel(Context), "Boss2") << "only an actor: it names the actor";
    // The card is empty when there is no context and no branch; a branch alone gives only its own
    // part.
    EXPECT_EQ(KIVEditor::EditorContextCardText(FKIVEditorContext(), ""), "");
    EXPECT_EQ(KIVEditor::EditorContextCardText(FKIVEditorContext(), "dev"), "Branch: dev");
    // Details list only the non-empty parts, here the level and the actor.
    EXPECT_EQ(KIVEditor::EditorContextDetailsText(Context),
              "Editor context sent with your request (\"this\" means the first asset):\nLevel: /Game/Maps/Arena\n"
              "Actor: Boss2 (BP_Boss_C)");
    // Under the Italian override, the map and selection labels are translated, while "Branch"
    // stays the same.
    KIVEditor::SetUiLanguageOverride("it");
    EXPECT_EQ(KIVEditor::EditorContextCardText(Context, "main"),
              "Mappa: Arena  \xC2\xB7  Branch: main  \xC2\xB7  Selezionato: Boss2");
    EXPECT_EQ(KIVEditor::EditorContextDetailsText(FKIVEditorContext()),
              "Contesto dell'editor inviato con la richiesta (\"questo\" è il primo asset):");
}

// GitBranchName looks for .git/HEAD from the folder upward. A "ref: refs/heads/" line, with "ref"
// in any case, gives the branch with its slashes. A 40-character hash gives its first 7
// characters, and other text is returned as it is. A HEAD three folders up is found and one four
// folders up is not. An empty folder gives an empty name.
TEST_F(FKivEditorContext, GitBranchIsFoundUpToThreeFoldersUp)
{
    struct FCase
    {
        const char* Head;
        const char* Below;
        const char* Branch;
    };
    const FCase Cases[] = {
        {"ref: refs/heads/feature/boss-ai\n", "Game", "feature/boss-ai"},
        {"REF: refs/heads/main", "", "main"},
        {"0123456789abcdef0123456789abcdef01234567\n", "a", "0123456"},
        {"abc", "", "abc"},
        {"ref: refs/heads/deep\n", "a/b/c", "deep"},
        {"ref: refs/heads/too-deep\n", "a/b/c/d", ""},
    };
    int32 Index = 0;
    for (const FCase& Case : Cases)
    {
        // Each case gets its own repo so no HEAD from an earlier case is found.
        const FString Repo = Root + "/repo" + std::to_string(Index++);
        WriteFile(Repo + "/.git/HEAD", Case.Head);
        const FString Folder = Repo + (*Case.Below ? "/" + FString(Case.Below) : FString());
        std::filesystem::create_directories(Folder);
        EXPECT_EQ(KIVEditor::GitBranchName(Folder), Case.Branch) << Case.Below;
    }
    EXPECT_EQ(KIVEditor::GitBranchName(""), "");
}

TEST_F(FKivEditorContext, RecentAssetsMoveToTheFrontAndKeepTwenty)
{
    // The GUID keeps these names from matching entries already in the list, so the counts below
    // see only this test's assets.
    const FString Unique = FGuid::NewGuid().ToString();
    KIVEditor::NoteRecentAssets({"/Game/A" + Unique + " (Blueprint)", "/Game/B" + Unique + " (Blueprint)"});
    // Noting a path again, even in other letter case, moves it to the front with the new spelling
    // and leaves a single entry.
    KIVEditor::NoteRecentAssets({"/game/a" + Unique + " (Blueprint)"});
    TArray<FString> Recent = KIVEditor::GetRecentAssets();
    ASSERT_GE(Recent.size(), 2u);
    // Each entry starts with a 6-character prefix, ':' at index 2 and a space at index 5, before
    // the asset text.
    EXPECT_EQ(Recent[0].substr(6), "/game/a" + Unique + " (Blueprint)");
    EXPECT_EQ(Recent[1].substr(6), "/Game/B" + Unique + " (Blueprint)");
    EXPECT_EQ(Recent[0][2], ':');
    EXPECT_EQ(Recent[0][5], ' ');
    EXPECT_EQ(std::count_if(Recent.begin(), Recent.end(), [&](const FString& E) { return Str::Contains(E, "/game/a" + Unique); }), 1);
    TArray<FString> Many;
    // Twenty-one new entries overflow the limit of 20. The newest, -20, ends up first; -0 falls
    // off, so -1 is last.
    for (int32 Index = 0; Index < 21; ++Index)
    {
        Many.push_back(Unique + "-" + std::to_string(Index));
    }
    KIVEditor::NoteRecentAssets(Many);
    Recent = KIVEditor::GetRecentAssets();
    ASSERT_EQ(Recent.size(), 20u);
    EXPECT_EQ(Recent.front().substr(6), Unique + "-20");
    EXPECT_EQ(Recent.back().substr(6), Unique + "-1");
}

class FKivEditorContextLive : public FContextTest
{
protected:
    void SetUp() override
    {
        FContextTest::SetUp();
        // Each test gets a newly started editor and uses its editor world to spawn actors.
        Editor = StandIn::Editor::StartEditor();
        ASSERT_NE(Editor, nullptr);
        World = Editor->GetEditorWorldContext().World();
    }

    void TearDown() override
    {
        // Reports each close to the subsystem, pairing Opened and Instances by index, before the
        // instances owned here are destroyed.
        if (auto* Editors = Editor->GetEditorSubsystem<UAssetEditorSubsystem>())
        {
            for (size_t Index = 0; Index < Opened.size(); ++Index)
            {
                Editors->NotifyAssetClosed(Opened[Index], Instances[Index].get());
            }
        }
        Editor->SelectNone(false);
        StandIn::Editor::StopEditor();
        FContextTest::TearDown();
    }

    AActor* SpawnActor(const FString& Label)
    {
        AActor* Actor = World->SpawnActor<AActor>();
        // The second argument false is passed unchanged. Selecting the actor with true adds it to
        // the selection, so a capture lists it.
        Actor->SetActorLabel(Label, false);
        Editor->SelectActor(Actor, true, false);
        return Actor;
    }

    void Open(UObject* Asset, const char* EditorName, double ActivationTime)
    {
        // Instances owns the editor object and the subsystem gets a raw pointer to it. Opened
        // keeps the asset at the same index for teardown.
        Instances.push_back(MakeUnique<FTimedEditor>(EditorName, ActivationTime));
        Editor->GetEditorSubsystem<UAssetEditorSubsystem>()->NotifyAssetOpened(Asset, Instances.back().get());
        Opened.push_back(Asset);
    }

    UEditorEngine* Editor = nullptr;
    UWorld* World = nullptr;
    TArray<UObject*> Opened;
    TArray<TUniquePtr<FTimedEditor>> Instances;
};

TEST_F(FKivEditorContextLive, CaptureListsOpenAssetsByFocusAndSelectedActors)
{
    // An eight-character GUID prefix keeps the package names from clashing with earlier runs.
    const FString Id = FGuid::NewGuid().ToString().substr(0, 8);
    UObject* Old = NewObject<UObject>(CreatePackage("/Game/Ctx/Old" + Id), FName("Old" + Id), RF_Public);
    UObject* Recent = NewObject<UObject>(CreatePackage("/Game/Ctx/Recent" + Id), FName("Recent" + Id), RF_Public);
    UObject* Engine = NewObject<UObject>(CreatePackage("/Engine/Ctx/E" + Id), FName("E" + Id), RF_Public);
    Open(Old, "GenericAssetEditor", 10.0);
    Open(Recent, "GenericAssetEditor", 20.0);
    Open(Engine, "GenericAssetEditor", 30.0);
    SpawnActor("Boss2");
    SpawnActor("Door (Left)");

    const FKIVEditorContext Context = KIVEditor::CaptureEditorContext();
    // Open assets are ordered newest activation first. The /Engine asset is left out although it
    // was activated last.
    EXPECT_EQ(Context.OpenAssets, (TArray<FString>{"/Game/Ctx/Recent" + Id + " (Object)", "/Game/Ctx/Old" + Id + " (Object)"}));
    EXPECT_EQ(Context.SelectedActors, (TArray<FString>{"Boss2 (Actor)", "Door (Left) (Actor)"}));
    EXPECT_TRUE(Context.SelectedAssets.empty());
    // With no selected assets, the focus label is built from the open assets instead: the newest
    // one plus a count of the rest.
    EXPECT_EQ(KIVEditor::EditorContextFocusLabel(Context), "Recent" + Id + " +1");
}

TEST_F(FKivEditorContextLive, TheToolDescribesActorsEditorsAndDroppedAssets)
{
    const FString Id = FGuid::NewGuid().ToString().substr(0, 8);
    UBlueprint* Blueprint = FKismetEditorUtilities::CreateBlueprint(
        AActor::StaticClass(), CreatePackage("/Game/Ctx/BP_" + Id), FName("BP_" + Id), BPTYPE_Normal);
    ASSERT_NE(Blueprint, nullptr);
    Open(Blueprint, "BlueprintEditor", 5.0);
    SpawnActor("Crate");
    KIVEditor::NoteRecentAssets({"/Game/Ctx/Dropped" + Id + " (Blueprint)"});

    // Passing nullptr gives the tool no arguments. Answer fails the test if the result is an error
    // or not a JSON object.
    const TSharedPtr<FJsonObject> Answer = FContextTest::Answer(KIVEditor::HandleContextLogTool("kiv_editor_context", nullptr));
    TArray<FString> Keys;
    for (const FJsonMember& Member : Answer->Values)
    {
        Keys.push_back(Member.Key);
    }
    EXPECT_EQ(Keys, (TArray<FString>{"level", "selectedAssets", "openAssets", "blueprintEditors", "selectedActors",
                                     "playInEditor", "droppedOnPanel", "tip"}))
        << "no Content Browser and no level viewport here: their keys are left out";
    const TSharedPtr<FJsonObject> Actor = Answer->GetArrayField("selectedActors")[0]->AsObject();
    EXPECT_EQ(Actor->GetStringField("label"), "Crate");
    EXPECT_EQ(Actor->GetStringField("class"), AActor::StaticClass()->GetPathName());
    // The actor stands at the origin, and each whole coordinate is written without a decimal.
    EXPECT_EQ(KIVEditor::JsonToString(Actor->GetObjectField("location"), false), "{\"x\":0,\"y\":0,\"z\":0}");
    const TSharedPtr<FJsonObject> Editor0 = Answer->GetArrayField("blueprintEditors")[0]->AsObject();
    EXPECT_EQ(Editor0->GetStringField("asset"), Blueprint->GetPathName());
    EXPECT_EQ(Editor0->GetStringField("editor"), "BlueprintEditor");
    // selectedNodes is present even though nothing in the graph is selected.
    EXPECT_TRUE(Editor0->HasField("selectedNodes"));
    EXPECT_FALSE(Answer->GetBoolField("playInEditor"));
    // droppedOnPanel lists recent assets in the same prefixed form as GetRecentAssets.
    EXPECT_EQ(Answer->GetArrayField("droppedOnPanel")[0]->AsString().substr(6), "/Game/Ctx/Dropped" + Id + " (Blueprint)");
}

TEST(KivContextVectors, RoundHalfUpToOneDecimal)
{
    // 1.25 rounds up to 1.3, -3.04 becomes -3 and is written whole, and 100 stays 100.
    EXPECT_EQ(KIVEditor::JsonToString(KIVEditor::VectorToJson(1.25, -3.04, 100), false), "{\"x\":1.3,\"y\":-3,\"z\":100}");
}
