// The level viewport: its picture of the editor world and the read-back of it; the drag operations
// of the Content Browser and the outliner.
#include "Core/Files/Paths.h"
#include "Core/Hooks/Hooks.h"
#include "Editor/DragDrop/ActorDragDropOp.h"
#include "Editor/DragDrop/AssetDragDropOp.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Engine/EditorStartup.h"
#include "Editor/Viewport/Viewport.h"
#include "Editor/World/Actor.h"
#include "Editor/World/World.h"
#include "Objects/UObject/GarbageCollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
    class ViewportTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            Root = (std::filesystem::temp_directory_path() / ("kiv-viewport-" + std::to_string(getpid()))).string();
            std::filesystem::create_directories(Root + "/Content");
            FPaths::SetProjectFilePath(Root + "/KivViewport.uproject");
            Editor = StandIn::Editor::StartEditor();
        }

        void TearDown() override
        {
            StandIn::Editor::StopEditor();
            FPaths::SetProjectFilePath(FString());
            std::error_code Ignored;
            std::filesystem::remove_all(Root, Ignored);
        }

        FString Root;
        UEditorEngine* Editor = nullptr;
    };
}

TEST_F(ViewportTest, DrawingRendersTheWorldAndReadingGivesItsPixels)
{
    FViewport* Viewport = Editor->GetActiveViewport();
    ASSERT_NE(Viewport, nullptr);
    const FIntPoint Size = Viewport->GetSizeXY();
    EXPECT_GT(Size.X, 0);
    TArray<FColor> Empty;
    EXPECT_FALSE(Viewport->ReadPixels(Empty)) << "nothing drawn yet";

    UWorld* World = Editor->GetEditorWorldContext().World();
    TArray<FColor> Before;
    Viewport->Draw(World, false);
    ASSERT_TRUE(Viewport->ReadPixels(Before));
    EXPECT_EQ(Before.size(), size_t(Size.X) * Size.Y);
    World->SpawnActor<AActor>();
    TArray<FColor> After;
    Viewport->Draw(World, false);
    ASSERT_TRUE(Viewport->ReadPixels(After));
    EXPECT_NE(Before, After) << "a new actor shows";

    StandIn::Hooks::Get<FViewportHooks>().bFailReadPixels = true;
    EXPECT_FALSE(Viewport->ReadPixels(After));
    EXPECT_TRUE(After.empty());
    StandIn::Hooks::Get<FViewportHooks>().bNoActiveViewport = true;
    EXPECT_EQ(Editor->GetActiveViewport(), nullptr);
}

TEST_F(ViewportTest, DragOperationsAreTypedAndHoldActorsWeakly)
{
    AActor* Actor = Editor->GetEditorWorldContext().World()->SpawnActor<AActor>();
    const TSharedRef<FDragDropOperation> Actors = FActorDragDropOp::New({Actor});
    const TSharedRef<FDragDropOperation> Assets = FAssetDragDropOp::New({});
    EXPECT_TRUE(Actors->IsOfType<FActorDragDropOp>());
    EXPECT_TRUE(Actors->IsOfType<FDragDropOperation>());
    EXPECT_FALSE(Actors->IsOfType<FAssetDragDropOp>());
    EXPECT_TRUE(Assets->IsOfType<FAssetDragDropOp>());

    Actor->Destroy();
    CollectGarbage(RF_NoFlags);
    EXPECT_FALSE(std::static_pointer_cast<FActorDragDropOp>(Actors)->Actors[0].IsValid());
}
