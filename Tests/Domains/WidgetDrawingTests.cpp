// Drawing a designed widget tree: the UI widgets a user widget builds, where the canvas puts them at a
// UI scale, and the widgets CreateWidget makes of a Widget Blueprint's class.
#include "Domains/UMG/Blueprint/UserWidget.h"
#include "Domains/UMG/Blueprint/WidgetTree.h"
#include "Domains/UMG/Components/CanvasPanel.h"
#include "Domains/UMG/Components/CanvasPanelSlot.h"
#include "Domains/UMG/Components/TextBlock.h"
#include "Domains/UMG/Editor/WidgetBlueprint.h"
#include "Domains/UMG/Settings/UserInterfaceSettings.h"
#include "Editor/World/Actor.h"
#include "Editor/World/World.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "UI/Rendering/WidgetRenderer.h"
#include "UI/Widgets/STextBlock.h"

#include <gtest/gtest.h>

namespace
{
    UWidgetBlueprint* MakeWidgetBlueprint(const char* Name)
    {
        return Cast<UWidgetBlueprint>(FKismetEditorUtilities::CreateBlueprint(
            UUserWidget::StaticClass(), CreatePackage(FString("/Game/WidgetDrawing/") + Name), FName(Name), BPTYPE_Normal,
            UWidgetBlueprint::StaticClass()));
    }

    UTextBlock* AddText(UWidgetTree& Tree, UCanvasPanel& Canvas, const char* Name, const FVector2D& Position, bool bAutoSize)
    {
        UTextBlock* Text = Tree.ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), FName(Name));
        Text->SetText(FText::FromString("Health 100"));
        UCanvasPanelSlot* Slot = Canvas.AddChildToCanvas(Text);
        Slot->SetPosition(Position);
        Slot->SetAutoSize(bAutoSize);
        return Text;
    }
}

TEST(WidgetDrawing, TheCanvasPlacesItsChildrenAtTheirSlotsScaledByTheUiScale)
{
    UWidgetTree* Tree = NewObject<UWidgetTree>();
    auto* Root = Tree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName("Root"));
    Tree->RootWidget = Root;
    UTextBlock* Auto = AddText(*Tree, *Root, "Auto", {80.0, 60.0}, true);
    UTextBlock* Fixed = AddText(*Tree, *Root, "Fixed", {4000.0, 10.0}, false);
    FSlateFontInfo Font = Auto->GetFont();
    Font.Size = 3.f;
    Auto->SetFont(Font);

    const TSharedRef<SWidget> Drawn = Root->TakeWidget();
    const TUniquePtr<FWidgetRenderTarget> Target = FWidgetRenderer::CreateTargetFor({1280.0, 720.0});
    FWidgetRenderer::DrawWidget(*Target, Drawn, {1280.0, 720.0}, 0.1f, 2.f);

    const TSharedPtr<SWidget> AutoDrawn = Auto->GetCachedWidget();
    ASSERT_TRUE(AutoDrawn);
    EXPECT_EQ(AutoDrawn->GetTypeAsString(), "STextBlock");
    EXPECT_EQ(std::static_pointer_cast<STextBlock>(AutoDrawn)->GetFont().Size, 3.f);
    EXPECT_EQ(AutoDrawn->GetCachedGeometry().GetAbsolutePosition(), FVector2D(160.0, 120.0));
    EXPECT_EQ(AutoDrawn->GetCachedGeometry().GetLocalSize(), Auto->GetDesiredSize());
    EXPECT_GT(Auto->GetDesiredSize().X, 0.0);
    const FGeometry& FixedGeometry = Fixed->GetCachedWidget()->GetCachedGeometry();
    EXPECT_EQ(FixedGeometry.GetAbsolutePosition(), FVector2D(8000.0, 20.0));
    EXPECT_EQ(FixedGeometry.GetAbsoluteSize(), FVector2D(200.0, 60.0));
    EXPECT_EQ(Drawn->GetCachedGeometry().GetAbsoluteSize(), FVector2D(1280.0, 720.0));
}

TEST(WidgetDrawing, ACollapsedWidgetTakesNoRoomAndAHiddenOneKeepsIt)
{
    UWidgetTree* Tree = NewObject<UWidgetTree>();
    auto* Root = Tree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName("Root"));
    Tree->RootWidget = Root;
    AddText(*Tree, *Root, "Collapsed", {500.0, 500.0}, true)->SetVisibility(ESlateVisibility::Collapsed);
    UTextBlock* Hidden = AddText(*Tree, *Root, "Hidden", {0.0, 0.0}, true);
    Hidden->SetVisibility(ESlateVisibility::Hidden);
    const TSharedRef<SWidget> Drawn = Root->TakeWidget();
    EXPECT_EQ(Hidden->GetCachedWidget()->GetVisibility(), EVisibility::Hidden);
    const TUniquePtr<FWidgetRenderTarget> Target = FWidgetRenderer::CreateTargetFor({100.0, 100.0});
    FWidgetRenderer::DrawWidget(*Target, Drawn, {100.0, 100.0}, 0.1f);
    EXPECT_EQ(Drawn->GetDesiredSize(), Hidden->GetDesiredSize());
}

TEST(WidgetDrawing, CreateWidgetShowsTheTreeItsBlueprintDesigns)
{
    UWidgetBlueprint* Blueprint = MakeWidgetBlueprint("WBP_Drawn");
    ASSERT_NE(Blueprint, nullptr);
    auto* Root = Blueprint->WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName("Root"));
    Blueprint->WidgetTree->RootWidget = Root;
    UTextBlock* Text = AddText(*Blueprint->WidgetTree, *Root, "HealthText", {80.0, 60.0}, true);
    FKismetEditorUtilities::CompileBlueprint(Blueprint);
    UWorld* World = UWorld::CreateWorld(EWorldType::Editor, false);

    EXPECT_EQ(CreateWidget(nullptr, Blueprint->GeneratedClass), nullptr);
    EXPECT_EQ(CreateWidget(World, AActor::StaticClass()), nullptr);
    EXPECT_EQ(CreateWidget(World, nullptr), nullptr);
    UUserWidget* Widget = CreateWidget(World, Blueprint->GeneratedClass);
    ASSERT_NE(Widget, nullptr);
    EXPECT_EQ(Widget->GetClass(), Blueprint->GeneratedClass);
    EXPECT_EQ(Widget->WidgetTree, Blueprint->WidgetTree);
    const TSharedRef<SWidget> Drawn = Widget->TakeWidget();
    EXPECT_EQ(Drawn, Root->GetCachedWidget());
    EXPECT_TRUE(Text->GetCachedWidget());
    EXPECT_EQ(UUserInterfaceSettings::StaticClass()->GetDefaultObject<UUserInterfaceSettings>()->GetDPIScaleBasedOnSize({1920, 1080}),
              1.f);
}
