// Layout checks of a drawn widget tree: which widgets are named, with which problem, and when the list
// stops growing.
#include "ContextTestSupport.h"

#include "Context/KIVLayoutCheck.h"
#include "Domains/UMG/Blueprint/WidgetTree.h"
#include "Domains/UMG/Components/CanvasPanel.h"
#include "Domains/UMG/Components/CanvasPanelSlot.h"
#include "Domains/UMG/Components/ScrollBox.h"
#include "Domains/UMG/Components/TextBlock.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"
#include "UI/Rendering/WidgetRenderer.h"
#include "UI/Widgets/SWidget.h"

namespace
{
    // Every check measures against this 1280 x 720 screen.
    const FIntPoint Screen(1280, 720);

    class FKivLayoutCheck : public FContextTest
    {
    protected:
        void SetUp() override
        {
            FContextTest::SetUp();
            NewTree();
        }

        // An empty tree with a canvas "Root".
        void NewTree()
        {
            // Each call replaces the tree, so earlier widgets cannot add lines to a later check.
            Tree = NewObject<UWidgetTree>();
            Root = Tree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName("Root"));
            Tree->RootWidget = Root;
        }

        // A text block of a fixed 100 x 30 slot (or auto-sized) at Position in Panel.
        UTextBlock* AddText(UCanvasPanel* Panel, const char* Name, const FVector2D& Position, const char* Text = "Health 100",
                            float FontSize = 24.f, bool bAutoSize = false)
        {
            UTextBlock* Block = Tree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), FName(Name));
            Block->SetText(FText::FromString(Text));
            FSlateFontInfo Font = Block->GetFont();
            Font.Size = FontSize;
            Block->SetFont(Font);
            UCanvasPanelSlot* Slot = Panel->AddChildToCanvas(Block);
            Slot->SetPosition(Position);
            // With auto-size off, the slot keeps its own fixed size instead of fitting the text.
            Slot->SetAutoSize(bAutoSize);
            return Block;
        }

        // Draws the tree at the screen size and checks every widget, as a preview does.
        TArray<FString> DrawAndCheck(float DpiScale = 1.f)
        {
            // Drawing first gives every widget its geometry, which CheckWidgetLayout needs; the
            // last test shows an undrawn widget is skipped.
            const TSharedRef<SWidget> Drawn = Root->TakeWidget();
            const FVector2D Size(Screen.X, Screen.Y);
            const TUniquePtr<FWidgetRenderTarget> Target = FWidgetRenderer::CreateTargetFor(Size);
            FWidgetRenderer::DrawWidget(*Target, Drawn, Size, 0.1f, DpiScale);
            TArray<FString> Problems;
            // Problems collects the lines. The name "1280x720" is prefixed to each line, and
            // Screen and DpiScale are what the checks measure against.
            FKIVLayoutCheckContext Context{Problems, FVector2D(0.0, 0.0), "1280x720", Screen, DpiScale};
            TArray<UWidget*> Widgets;
            // GetAllWidgets includes Root and nested children, so every widget is checked.
            Tree->GetAllWidgets(Widgets);
            for (UWidget* Widget : Widgets)
            {
                KIVEditor::CheckWidgetLayout(Context, Widget);
            }
            return Problems;
        }

        UWidgetTree* Tree = nullptr;
        UCanvasPanel* Root = nullptr;
    };
}

TEST_F(FKivLayoutCheck, PlacementAndTextSizeProblemsNameTheWidget)
{
    struct FCase
    {
        const char* What;
        FVector2D Position;
        float FontSize;
        const char* Expected;
    };
    // The slot is 100 wide: at x = 1182 its right edge is 2 pixels beyond the 1280 edge.
    const FCase Cases[] = {
        {"inside the screen", {80.0, 60.0}, 24.f, ""},
        {"far to the right", {4000.0, 60.0}, 24.f, "! 1280x720 Label: off screen"},
        {"a 3-point font", {80.0, 200.0}, 3.f, "! 1280x720 Label: text too small to read (4 px)"},
        {"2 pixels beyond the edge", {1182.0, 60.0}, 24.f, ""},
        {"3 pixels beyond the edge", {1183.0, 60.0}, 24.f, "! 1280x720 Label: crosses the screen edge"},
        {"3 pixels above the top", {80.0, -3.0}, 24.f, "! 1280x720 Label: crosses the screen edge"},
        {"just below the bottom", {80.0, 720.0}, 24.f, "! 1280x720 Label: off screen"},
    };
    // Edge cases for a 100-wide slot. At 1182 it is 2 px over and passes, while 1183 is 3 px over
    // and crosses the edge; 3 px above the top is flagged the same way. At y = 720 the whole slot
    // lies below the screen, so it is off screen rather than crossing. A 3-point font reads as 4
    // px.
    for (const FCase& Case : Cases)
    {
        NewTree();
        AddText(Root, "Label", Case.Position, "Health 100", Case.FontSize);
        // An empty expected text means no line at all.
        EXPECT_EQ(DrawAndCheck(), *Case.Expected ? TArray<FString>{Case.Expected} : TArray<FString>{}) << Case.What;
    }
}

TEST_F(FKivLayoutCheck, AWidgetCanGiveAPositionAndATextLineInItalian)
{
    // One widget can get both lines, with the position line first.
    KIVEditor::SetUiLanguageOverride("it");
    AddText(Root, "Tiny", {4000.0, 60.0}, "Health 100", 3.f);
    EXPECT_EQ(DrawAndCheck(), (TArray<FString>{"! 1280x720 Tiny: fuori dallo schermo",
                                               "! 1280x720 Tiny: testo troppo piccolo da leggere (4 px)"}));
}

TEST_F(FKivLayoutCheck, TheTextSizeCountsTheDpiScale)
{
    // At DPI 1, a 5-point font reports 7 px and is flagged. At DPI 2 the same text is large enough
    // to pass.
    AddText(Root, "Small", {80.0, 60.0}, "Health 100", 5.f);
    EXPECT_EQ(DrawAndCheck(1.f), (TArray<FString>{"! 1280x720 Small: text too small to read (7 px)"}));
    EXPECT_TRUE(DrawAndCheck(2.f).empty());
}

TEST_F(FKivLayoutCheck, HiddenScrolledAndEmptyTextsAreNeverFlagged)
{
    auto* Collapsed = Tree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName("CollapsedPanel"));
    Root->AddChildToCanvas(Collapsed);
    // The child of a collapsed panel is off screen and tiny, yet it is not flagged.
    Collapsed->SetVisibility(ESlateVisibility::Collapsed);
    AddText(Collapsed, "InCollapsed", {4000.0, 60.0}, "Health 100", 3.f);

    auto* Scroll = Tree->ConstructWidget<UScrollBox>(UScrollBox::StaticClass(), FName("Scroll"));
    Root->AddChildToCanvas(Scroll)->SetPosition({80.0, 60.0});
    auto* Scrolled = Tree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), FName("InScroll"));
    Scrolled->SetText(FText::FromString("Health 100"));
    FSlateFontInfo Font = Scrolled->GetFont();
    Font.Size = 3.f;
    Scrolled->SetFont(Font);
    // Tiny text inside a scroll box is not flagged.
    Scroll->AddChild(Scrolled);

    // An empty text is not flagged even though it lies off screen.
    AddText(Root, "Empty", {4000.0, 60.0}, "", 3.f);
    UTextBlock* Hidden = AddText(Root, "Hidden", {4000.0, 60.0});
    // A hidden widget is skipped although it lies off screen.
    Hidden->SetVisibility(ESlateVisibility::Hidden);

    EXPECT_TRUE(DrawAndCheck().empty());
}

TEST_F(FKivLayoutCheck, NoWidgetIsExaminedOnceTwelveLinesExist)
{
    // Each of the eleven off-screen labels adds one line.
    for (int32 Index = 0; Index < 11; ++Index)
    {
        AddText(Root, Str::Printf("Lost%d", Index).c_str(), {4000.0, 60.0});
    }
    // The twelfth widget examined adds two lines; the one after it is not examined.
    AddText(Root, "LostAndTiny", {4000.0, 60.0}, "Health 100", 3.f);
    AddText(Root, "NotExamined", {4000.0, 60.0});
    const TArray<FString> Problems = DrawAndCheck();
    // 11 + 2 = 13. The limit is checked before each widget, so the twelfth widget's two lines both
    // stay.
    ASSERT_EQ(Problems.size(), 13u);
    EXPECT_EQ(Problems.back(), "! 1280x720 LostAndTiny: text too small to read (4 px)");
}

TEST_F(FKivLayoutCheck, AWidgetNeverDrawnIsNotExamined)
{
    UTextBlock* Text = AddText(Root, "NeverDrawn", {4000.0, 60.0});
    TArray<FString> Problems;
    FKIVLayoutCheckContext Context{Problems, FVector2D(0.0, 0.0), "1280x720", Screen, 1.f};
    // Neither a widget that was never drawn nor a null widget adds a line.
    KIVEditor::CheckWidgetLayout(Context, Text);
    KIVEditor::CheckWidgetLayout(Context, nullptr);
    EXPECT_TRUE(Problems.empty());
}
