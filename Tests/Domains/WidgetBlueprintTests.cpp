// The design-time widget model: a Widget Blueprint with its widget tree and its own generated class,
// widgets made by the tree and placed through panel slots, the tree's walk and look-up, and the refusals.
#include "Domains/UMG/Blueprint/UserWidget.h"
#include "Domains/UMG/Blueprint/WidgetTree.h"
#include "Domains/UMG/Components/CanvasPanel.h"
#include "Domains/UMG/Components/CanvasPanelSlot.h"
#include "Domains/UMG/Components/TextBlock.h"
#include "Domains/UMG/Editor/WidgetBlueprint.h"
#include "Editor/World/Actor.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/Packages/ObjectTools.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

#include <gtest/gtest.h>

namespace
{
    // Unique package names: the object system lives as long as the test program.
    FString NextPackageName(const char* Stem)
    {
        static int Counter = 0;
        return FString("/Game/WidgetTests/") + Stem + std::to_string(Counter++);
    }

    UWidgetBlueprint* CreateWidgetBlueprint()
    {
        const FString Package = NextPackageName("WBP_Test");
        UBlueprint* Made = FKismetEditorUtilities::CreateBlueprint(
            UUserWidget::StaticClass(), CreatePackage(Package), FName(Package.substr(Package.rfind('/') + 1)), BPTYPE_Normal,
            UWidgetBlueprint::StaticClass(), UWidgetBlueprintGeneratedClass::StaticClass());
        return Cast<UWidgetBlueprint>(Made);
    }

    TArray<FString> Names(const TArray<UWidget*>& Widgets)
    {
        TArray<FString> Out;
        for (const UWidget* Widget : Widgets)
        {
            Out.push_back(Widget->GetName());
        }
        return Out;
    }

    class WidgetTreeTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            Blueprint = CreateWidgetBlueprint();
            ASSERT_NE(Blueprint, nullptr);
            ASSERT_NE(Blueprint->WidgetTree, nullptr);
            Tree = Blueprint->WidgetTree;
            Root = Tree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName("Root"));
            ASSERT_NE(Root, nullptr);
            Tree->RootWidget = Root;
        }

        UTextBlock* AddText(UCanvasPanel* Canvas, const char* Name)
        {
            UTextBlock* Text = Tree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), FName(Name));
            EXPECT_NE(Text, nullptr);
            Canvas->AddChildToCanvas(Text);
            return Text;
        }

        UWidgetBlueprint* Blueprint = nullptr;
        UWidgetTree* Tree = nullptr;
        UCanvasPanel* Root = nullptr;
    };
}

TEST(WidgetBlueprint, CompilesToAWidgetClassWhileOtherBlueprintsKeepTheirs)
{
    UWidgetBlueprint* Blueprint = CreateWidgetBlueprint();
    ASSERT_NE(Blueprint, nullptr);
    ASSERT_NE(Blueprint->WidgetTree, nullptr);
    EXPECT_EQ(Blueprint->WidgetTree->GetOuter(), Blueprint);
    EXPECT_EQ(Blueprint->WidgetTree->RootWidget, nullptr);
    ASSERT_NE(Blueprint->GeneratedClass, nullptr);
    EXPECT_TRUE(Blueprint->GeneratedClass->IsA<UWidgetBlueprintGeneratedClass>());
    EXPECT_TRUE(Blueprint->SkeletonGeneratedClass->IsA<UWidgetBlueprintGeneratedClass>());
    EXPECT_TRUE(Blueprint->GeneratedClass->IsChildOf(UUserWidget::StaticClass()));
    EXPECT_EQ(Blueprint->GeneratedClass->GetName(), Blueprint->GetName() + "_C");
    EXPECT_TRUE(Blueprint->IsUpToDate());

    const FString Package = NextPackageName("BP_Plain");
    UBlueprint* Plain = FKismetEditorUtilities::CreateBlueprint(AActor::StaticClass(), CreatePackage(Package), FName("BP_Plain"),
                                                                BPTYPE_Normal);
    ASSERT_NE(Plain, nullptr);
    EXPECT_EQ(Plain->GeneratedClass->GetClass(), UBlueprintGeneratedClass::StaticClass());
}

TEST_F(WidgetTreeTest, CanvasSlotsPlaceChildrenAndTheWalkIsRootFirstDepthFirst)
{
    UTextBlock* Health = AddText(Root, "HealthText");
    auto* Inner = Tree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName("Inner"));
    UCanvasPanelSlot* InnerSlot = Root->AddChildToCanvas(Inner);
    UTextBlock* Ammo = AddText(Inner, "AmmoText");
    AddText(Root, "TimerText");

    ASSERT_NE(InnerSlot, nullptr);
    EXPECT_EQ(Inner->Slot, InnerSlot);
    EXPECT_EQ(InnerSlot->Content, Inner);
    EXPECT_EQ(Ammo->GetParent(), Inner);
    EXPECT_EQ(Health->GetParent(), Root);
    EXPECT_EQ(Root->GetParent(), nullptr);

    auto* HealthSlot = Cast<UCanvasPanelSlot>(Health->Slot);
    ASSERT_NE(HealthSlot, nullptr);
    HealthSlot->SetPosition(FVector2D(4000.0, 60.0));
    HealthSlot->SetAutoSize(true);
    EXPECT_EQ(HealthSlot->GetPosition(), FVector2D(4000.0, 60.0));
    EXPECT_TRUE(HealthSlot->GetAutoSize());
    EXPECT_FALSE(InnerSlot->GetAutoSize());

    TArray<UWidget*> All;
    Tree->GetAllWidgets(All);
    EXPECT_EQ(Names(All), (TArray<FString>{"Root", "HealthText", "Inner", "AmmoText", "TimerText"}));
    EXPECT_EQ(Tree->FindWidget(FName("ammotext")), Ammo);
    EXPECT_EQ(Tree->FindWidget(FName("Missing")), nullptr);
}

TEST_F(WidgetTreeTest, AddingToAnotherPanelMovesTheWidget)
{
    UTextBlock* Text = AddText(Root, "HealthText");
    auto* Inner = Tree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName("Inner"));
    Root->AddChildToCanvas(Inner);
    Inner->AddChildToCanvas(Text);

    EXPECT_EQ(Text->GetParent(), Inner);
    EXPECT_EQ(Root->GetChildrenCount(), 1);
    EXPECT_EQ(Root->GetChildAt(0), Inner);
    EXPECT_EQ(Root->GetChildAt(1), nullptr);
    EXPECT_EQ(Root->GetChildAt(-1), nullptr);

    EXPECT_FALSE(Root->RemoveChild(Text));
    EXPECT_TRUE(Text->RemoveFromParent());
    EXPECT_EQ(Text->Slot, nullptr);
    EXPECT_EQ(Inner->GetChildrenCount(), 0);
    EXPECT_FALSE(Text->RemoveFromParent());
    EXPECT_EQ(Root->AddChild(nullptr), nullptr);
}

TEST_F(WidgetTreeTest, ConstructWidgetRefusesWhatTheTreeCannotHold)
{
    AddText(Root, "HealthText");
    struct FCase
    {
        const char* What;
        UClass* Class;
        const char* Name;
    };
    const FCase Cases[] = {
        {"a name the tree already has", UTextBlock::StaticClass(), "HealthText"},
        {"the same name in other letter case", UTextBlock::StaticClass(), "healthtext"},
        {"a class that is not a widget", AActor::StaticClass(), "Actor"},
        {"an abstract panel", UPanelWidget::StaticClass(), "Panel"},
        {"no class", nullptr, "Nothing"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Tree->ConstructWidget<UWidget>(Case.Class, FName(Case.Name)), nullptr) << Case.What;
    }
    EXPECT_EQ(Tree->ConstructWidget<UTextBlock>(UCanvasPanel::StaticClass(), FName("Canvas")), nullptr)
        << "a class that is not the type asked for";
    EXPECT_EQ(Tree->FindWidget(FName("Canvas")), nullptr);
    EXPECT_NE(Tree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), FName("Canvas")), nullptr)
        << "a refused class leaves its name free";
}

TEST_F(WidgetTreeTest, TextBlocksKeepTheirTextAndFont)
{
    UTextBlock* Text = AddText(Root, "TinyText");
    EXPECT_EQ(Text->GetFont().Size, 24.f);
    Text->SetText(FText::FromString("Health 100"));
    FSlateFontInfo Font = Text->GetFont();
    Font.Size = 3.f;
    Text->SetFont(Font);
    EXPECT_EQ(Text->GetText().ToString(), "Health 100");
    EXPECT_EQ(Text->GetFont().Size, 3.f);
    EXPECT_EQ(Text->GetFont().TypefaceFontName, FName("Regular"));
}

TEST(WidgetBlueprint, ADeletedWidgetBlueprintFreesItsName)
{
    const FString Package = NextPackageName("WBP_Again");
    const FString Name = Package.substr(Package.rfind('/') + 1);
    for (const char* Attempt : {"first", "second"})
    {
        UBlueprint* Made = FKismetEditorUtilities::CreateBlueprint(UUserWidget::StaticClass(), CreatePackage(Package), FName(Name),
                                                                   BPTYPE_Normal, UWidgetBlueprint::StaticClass());
        ASSERT_NE(Cast<UWidgetBlueprint>(Made), nullptr) << Attempt;
        UWidgetTree* Tree = Cast<UWidgetBlueprint>(Made)->WidgetTree;
        ASSERT_NE(Tree, nullptr) << Attempt;
        EXPECT_NE(Tree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName("Root")), nullptr) << Attempt;
        EXPECT_EQ(ObjectTools::ForceDeleteObjects({Made}, false), 1) << Attempt;
    }
}
