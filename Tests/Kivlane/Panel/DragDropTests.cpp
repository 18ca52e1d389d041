// Assets and actors dropped on the composer become "@" mentions and recently dropped items.
#include "PanelTestFixture.h"

#include "Context/KIVRecentAssets.h"
#include "Core/Text/Str.h"
#include "Editor/DragDrop/ActorDragDropOp.h"
#include "Editor/DragDrop/AssetDragDropOp.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Engine/EditorStartup.h"
#include "Editor/World/Actor.h"
#include "Editor/World/World.h"
#include "Objects/UObject/Class.h"
#include "Panel/KIVMentionSources.h"
#include "UI/Input/DragAndDrop.h"
#include "UI/Input/Keys.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"

namespace
{
    FAssetData AssetAt(const FString& PackageName, const FString& ClassName = "World")
    {
        FAssetData Asset;
        Asset.PackageName = FName(PackageName);
        Asset.PackagePath = FName(FPaths::GetPath(PackageName));
        Asset.AssetName = FName(FPaths::GetCleanFilename(PackageName));
        Asset.AssetClassPath = FTopLevelAssetPath(FName("/Script/Engine"), FName(ClassName));
        return Asset;
    }

    FDragDropEvent DropAt(const TSharedRef<FDragDropOperation>& Operation, const FVector2D& Point = FVector2D())
    {
        return FDragDropEvent(FPointerEvent(0, Point, Point, {}, EKeys::LeftMouseButton, 0.f, FModifierKeysState()), Operation);
    }
}

class FKIVDragDropTest : public FKIVPanelTest
{
public:
    void SetUp() override
    {
        FKIVPanelTest::SetUp();
        Panel = MakePanel();
        // A fresh composer box starts each test with empty text, so the expected texts below are
        // the whole composer content.
        Panel->ComposerBox = SNew(SMultiLineEditableTextBox);
        // Marking the composer hovered lets drops count as landing on it;
        // ADropCountsOnlyOverTheComposer clears the flag to test the other case.
        Panel->ComposerBox->SetHovered(true);
    }

    FString ComposerText() const { return Panel->ComposerBox->GetText().ToString(); }

    TSharedPtr<SKIVPanel> Panel;
};

// Of 27 dragged assets, the cube under /Engine and the logo under /Kivlane are dropped, and the 25
// crates under the lowercase /game root are kept. The cap then keeps only the first 20 in drag
// order, so the targets run from Crate00 to Crate19.
TEST_F(FKIVDragDropTest, ADragGivesAtMostTwentyProjectAssetsInItsOrder)
{
    TArray<FAssetData> Assets = {AssetAt("/Engine/BasicShapes/Cube", "StaticMesh"), AssetAt("/Kivlane/Icons/Logo", "Texture2D")};
    for (int32 Index = 0; Index < 25; ++Index)
    {
        // %02d pads the index, giving Crate00 to Crate24, so the expected labels are fixed
        // strings.
        Assets.push_back(AssetAt(Str::Printf("/game/Props/Crate%02d", Index), "StaticMesh"));
    }
    const TArray<FKIVMentionTarget> Targets = KIVEditor::MentionTargetsFromDrag(DropAt(FAssetDragDropOp::New(Assets)));
    ASSERT_EQ(Targets.size(), 20u);
    EXPECT_EQ(Targets.front().Label, "Crate00");
    // The mention path is the package name, a dot, then the asset name, as in an object path.
    EXPECT_EQ(Targets.front().Path, "/game/Props/Crate00.Crate00");
    EXPECT_EQ(Targets.front().ClassName, "StaticMesh");
    EXPECT_EQ(Targets.back().Label, "Crate19");

    // A drag with only engine content offers nothing to mention, so drag-over is left unhandled.
    const FDragDropEvent EngineOnly = DropAt(FAssetDragDropOp::New({AssetAt("/Engine/BasicShapes/Cube", "StaticMesh")}));
    EXPECT_FALSE(Panel->OnDragOver(FGeometry(), EngineOnly).IsEventHandled()) << "engine content is refused";
    // An external text drag is not an asset or actor operation, so the drop is not handled.
    EXPECT_FALSE(Panel->OnDrop(FGeometry(), DropAt(FExternalDragOperation::NewText("text"))).IsEventHandled());
}

TEST_F(FKIVDragDropTest, DroppedItemsBecomeTokensAfterTheTextAndRecentAssetsActorLast)
{
    UEditorEngine* Editor = StandIn::Editor::StartEditor();
    ASSERT_NE(Editor, nullptr);
    AActor* Lamp = Editor->GetEditorWorldContext().World()->SpawnActor<AActor>();
    Lamp->SetActorLabel("Lobby Lamp", false);
    const FString LampClass = Lamp->GetClass()->GetName();

    // The default class of AssetAt is World, so this is a level asset.
    const FDragDropEvent Level = DropAt(FAssetDragDropOp::New({AssetAt("/Game/Maps/Lvl_Arena")}));
    EXPECT_TRUE(Panel->OnDragOver(FGeometry(), Level).IsEventHandled());
    ASSERT_TRUE(Panel->OnDrop(FGeometry(), Level).IsEventHandled());
    // Dropped into an empty composer, the token is "@" plus the asset name and one trailing space.
    EXPECT_EQ(ComposerText(), "@Lvl_Arena ");
    Panel->ComposerBox->SetText(FText::FromString("@Lvl_Arena and"));
    // The text now ends without a space, so the actor token is added after one. The space in the
    // actor label "Lobby Lamp" becomes an underscore in the token.
    ASSERT_TRUE(Panel->OnDrop(FGeometry(), DropAt(FActorDragDropOp::New({Lamp}))).IsEventHandled());
    EXPECT_EQ(ComposerText(), "@Lvl_Arena and @Lobby_Lamp ");
    // The cursor sits after the trailing space: "@Lvl_Arena and" is 14 characters, then a space
    // makes 15, "@Lobby_Lamp" makes 26, and the last space makes 27.
    EXPECT_EQ(Panel->ComposerBox->GetCursorLocation(), FTextLocation(0, 27));

    // Each token in the text becomes one context line. An asset shows its object path and class,
    // and an actor shows its path name in the open level and its class.
    EXPECT_EQ(Panel->BuildMentionContext(ComposerText()),
              "\n\nContext (@ mentions in this request):\n"
              "- @Lvl_Arena = /Game/Maps/Lvl_Arena.Lvl_Arena (World)\n"
              "- @Lobby_Lamp = actor in the open level, " + Lamp->GetPathName() + " (" + LampClass + ")");
    // The newest drop comes first, so the actor precedes the level. Only the text after the first
    // six characters of each entry is compared.
    const TArray<FString> Recent = KIVEditor::GetRecentAssets();
    ASSERT_GE(Recent.size(), 2u);
    EXPECT_EQ(Recent[0].substr(6), "Lobby Lamp (" + LampClass + ") actor " + Lamp->GetPathName());
    EXPECT_EQ(Recent[1].substr(6), "/Game/Maps/Lvl_Arena.Lvl_Arena (World)");
    StandIn::Editor::StopEditor();
}

// The composer is not hovered and not yet painted, so the drop at (5, 5) is refused and the text
// stays empty.
TEST_F(FKIVDragDropTest, ADropCountsOnlyOverTheComposer)
{
    const FDragDropEvent Level = DropAt(FAssetDragDropOp::New({AssetAt("/Game/Maps/Lvl_Arena")}), FVector2D(5.0, 5.0));
    Panel->ComposerBox->SetHovered(false);
    EXPECT_FALSE(Panel->OnDrop(FGeometry(), Level).IsEventHandled());
    EXPECT_EQ(ComposerText(), "");

    // While a drag runs the toolkit does not track hover: the composer's place on screen decides.
    ShowAndPaint(Panel->ComposerBox, FVector2D(200.0, 100.0));
    // The hover flag is still false here, yet the same drop is now accepted, because the composer
    // has been painted where the drop point falls.
    EXPECT_TRUE(Panel->OnDrop(FGeometry(), Level).IsEventHandled());
    EXPECT_EQ(ComposerText(), "@Lvl_Arena ");
}

// This drives the whole path through FSlateApplication::ProcessDragDrop at (20, 20) on the painted
// panel. The result must be the same token a direct OnDrop gives.
TEST_F(FKIVDragDropTest, TheApplicationHandsADropOnThePanelToIt)
{
    ShowAndPaint(Panel);
    const FVector2D Point(20.0, 20.0);
    EXPECT_TRUE(FSlateApplication::Get().ProcessDragDrop(
        FPointerEvent(0, Point, Point, {}, EKeys::LeftMouseButton, 0.f, FModifierKeysState()),
        FAssetDragDropOp::New({AssetAt("/Game/Maps/Lvl_Arena")})));
    EXPECT_EQ(ComposerText(), "@Lvl_Arena ");
}
