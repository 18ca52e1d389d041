// Pictures of changed graphs and widgets: framing, when the editor draws at all, where the files go and what they
// are named, and how many a change report draws.
#include "ContextTestSupport.h"

#include "Context/KIVAssetSnapshot.h"
#include "Context/KIVChangeReport.h"
#include "Context/KIVGraphPicture.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Images/ImageUtils.h"
#include "Core/Misc/GlobalFlags.h"
#include "Core/Misc/Guid.h"
#include "Domains/UMG/Blueprint/UserWidget.h"
#include "Domains/UMG/Editor/WidgetBlueprint.h"
#include "Editor/World/Actor.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/K2/K2Node_IfThenElse.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/UObject/Package.h"
#include "UI/Application/SlateApplication.h"

#include <filesystem>

namespace
{
    // Each test starts a Slate application and gets a new empty graph; TearDown shuts Slate down
    // before the base fixture cleans up.
    class FKivChangePictures : public FContextTest
    {
    protected:
        void SetUp() override
        {
            FContextTest::SetUp();
            FSlateApplication::Create();
            Graph = NewObject<UEdGraph>();
        }

        void TearDown() override
        {
            FSlateApplication::Shutdown();
            FContextTest::TearDown();
        }

        // Places a branch node at the given graph coordinates; the framing test relies on these
        // positions together with the node's default size.
        static UEdGraphNode* AddBranch(UEdGraph& InGraph, int32 X, int32 Y)
        {
            FGraphNodeCreator<UK2Node_IfThenElse> Creator(InGraph);
            UK2Node_IfThenElse* Node = Creator.MakeNode(false);
            Node->NodePosX = X;
            Node->NodePosY = Y;
            Creator.Finalize();
            return Node;
        }

        // Creates an actor Blueprint in its own package under /Game/Pictures, named as given.
        UBlueprint* MakeBlueprint(const FString& Name)
        {
            return FKismetEditorUtilities::CreateBlueprint(AActor::StaticClass(), CreatePackage("/Game/Pictures/" + Name),
                                                           FName(Name), BPTYPE_Normal);
        }

        // The size of the PNG file at Path, or 0 x 0 when it is not one.
        static FIntPoint PngSize(const FString& Path)
        {
            // ReadFile returns the bytes in an FString, so they are copied into a byte array for
            // the decoder.
            const FString Bytes = ReadFile(Path);
            TArray<FColor> Pixels;
            FIntPoint Size;
            FImageUtils::DecompressImage(TArray<uint8>(Bytes.begin(), Bytes.end()), Pixels, Size.X, Size.Y);
            return Size;
        }

        UEdGraph* Graph = nullptr;
    };
}

TEST_F(FKivChangePictures, TheViewCentresTheFramedNodesWithinTheZoomLimits)
{
    const UEdGraphNode* Near = AddBranch(*Graph, 100, 50);
    const UEdGraphNode* Far = AddBranch(*Graph, 20000, 9000);
    struct FCase
    {
        const char* What;
        TArray<FGuid> Focus;
        float Zoom;
        FVector2D Centre;
    };
    // The view is 1280 x 720, so its centre in graph space is ViewOffset plus (640, 360) divided
    // by Zoom. A lone branch at (100, 50) is framed at zoom 1 around (230, 110), which implies a
    // default node box of 260 x 120. With the far node ending at (20260, 9120) both nodes span
    // about 20160 x 9070, and the zoom stops at 0.2, centred on the middle of that box. Focus
    // order does not matter, and an empty focus frames every node.
    const FCase Cases[] = {
        {"one node of default size", {Near->NodeGuid}, 1.f, FVector2D(230.0, 110.0)},
        {"every node when nothing is focused", {}, 0.2f, FVector2D((100.0 + 20260.0) / 2, (50.0 + 9120.0) / 2)},
        {"both nodes focused", {Far->NodeGuid, Near->NodeGuid}, 0.2f, FVector2D((100.0 + 20260.0) / 2, (50.0 + 9120.0) / 2)},
    };
    for (const FCase& Case : Cases)
    {
        FKIVGraphPictureView View;
        ASSERT_TRUE(KIVEditor::FrameGraphPicture(*Graph, Case.Focus, View)) << Case.What;
        EXPECT_FLOAT_EQ(View.Zoom, Case.Zoom) << Case.What;
        const FVector2D Centre = View.ViewOffset + FVector2D(640.0, 360.0) / double(View.Zoom);
        EXPECT_NEAR(Centre.X, Case.Centre.X, 1e-3) << Case.What;
        EXPECT_NEAR(Centre.Y, Case.Centre.Y, 1e-3) << Case.What;
    }
    FKIVGraphPictureView View;
    // Framing fails when no focused guid matches a node of the graph, and when the graph has no
    // nodes at all.
    EXPECT_FALSE(KIVEditor::FrameGraphPicture(*Graph, {FGuid::NewGuid()}, View)) << "focus on no node of the graph";
    EXPECT_FALSE(KIVEditor::FrameGraphPicture(*NewObject<UEdGraph>(), {}, View)) << "an empty graph";
}

TEST_F(FKivChangePictures, APictureIsA1280By720PngInAFolderMadeForIt)
{
    const UEdGraphNode* Node = AddBranch(*Graph, 0, 0);
    // The changes folder does not exist yet, so rendering must create it before it writes the
    // file.
    const FString Path = Root + "/run/changes/BP_A-EventGraph.png";
    ASSERT_TRUE(KIVEditor::RenderGraphPicture(Graph, {Node->NodeGuid}, Path));
    EXPECT_EQ(PngSize(Path), FIntPoint(1280, 720));
    // Only the final file may be in the folder, so any file written on the way there must be gone.
    EXPECT_EQ(ListFolder(Root + "/run/changes"), TArray<FString>{"BP_A-EventGraph.png"}) << "no temporary file left";
}

TEST_F(FKivChangePictures, NothingIsDrawnWhereTheEditorCannotDraw)
{
    AddBranch(*Graph, 0, 0);
    struct FCase
    {
        const char* What;
        // A pointer to one optional flag member of the hooks object, so each case sets just that
        // flag.
        std::optional<bool> FGlobalFlagHooks::*Flag;
    };
    const FCase Cases[] = {
        {"-nullrhi", &FGlobalFlagHooks::NullRhi},
        {"a commandlet", &FGlobalFlagHooks::Commandlet},
        {"a dedicated server", &FGlobalFlagHooks::DedicatedServer},
    };
    const FString Path = Root + "/changes/picture.png";
    for (const FCase& Case : Cases)
    {
        // Setting the hook forces the flag for the code under test; putting it back to nullopt
        // after each case keeps one case from affecting the next.
        FGlobalFlagHooks& Flags = StandIn::Hooks::Get<FGlobalFlagHooks>();
        Flags.*Case.Flag = true;
        EXPECT_FALSE(KIVEditor::RenderGraphPicture(Graph, {}, Path)) << Case.What;
        Flags.*Case.Flag = std::nullopt;
    }
    // Rendering also fails for a null graph, for a focus on an unknown node, for a target folder
    // blocked by a file and once Slate has shut down; none of these leaves the changes folder
    // behind.
    EXPECT_FALSE(KIVEditor::RenderGraphPicture(nullptr, {}, Path));
    EXPECT_FALSE(KIVEditor::RenderGraphPicture(Graph, {FGuid::NewGuid()}, Path)) << "focus on no node of the graph";
    WriteFile(Root + "/blocked", "a file where the folder should be");
    EXPECT_FALSE(KIVEditor::RenderGraphPicture(Graph, {}, Root + "/blocked/picture.png"));
    FSlateApplication::Shutdown();
    EXPECT_FALSE(KIVEditor::RenderGraphPicture(Graph, {}, Path)) << "no UI";
    EXPECT_FALSE(Exists(Root + "/changes"));
}

TEST(KivlaneChangePictureName, NamesAreSafeAndUniqueWithinAReport)
{
    // Used is shared by every call, so a name seen before, compared without case, gets -2, then
    // -3, and so on.
    TCaseInsensitiveSet Used;
    struct FCase
    {
        const char* Asset;
        const char* Graph;
        const char* Expected;
    };
    // Each '.', '/', ':' and space in "../../etc/x: y" becomes '_', giving six underscores, etc,
    // one underscore, x, two underscores and y; non-ASCII letters are also replaced by
    // underscores, and an empty graph name becomes a single underscore.
    const FCase Cases[] = {
        {"BP_Boss", "EventGraph", "BP_Boss-EventGraph.png"},
        {"BP_Boss", "EventGraph", "BP_Boss-EventGraph-2.png"},
        {"bp_boss", "eventgraph", "bp_boss-eventgraph-3.png"},
        {"BP_Boss", "../../etc/x: y", "BP_Boss-______etc_x__y.png"},
        {"BP_Gr\xC3\xB6\xC3\x9F" "e", "", "BP_Gr__e-_.png"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(KIVEditor::ChangePictureName(Case.Asset, Case.Graph, Used), Case.Expected);
    }
    // Graph names are cut to 64 characters before the .png suffix is added.
    EXPECT_EQ(KIVEditor::ChangePictureName("BP", FString(100, 'g'), Used), "BP-" + FString(64, 'g') + ".png");
}

TEST_F(FKivChangePictures, AReportDrawsTheFirstFourChangedGraphsInFirstChangeOrder)
{
    const FString Tag = FGuid::NewGuid().ToString().substr(0, 6);
    TArray<FKIVAssetSnapshot> Snapshots;
    TArray<FString> Names;
    // The Blueprints are created from E to A, so snapshot order is the reverse of name order.
    for (const char Letter : {'E', 'D', 'C', 'B', 'A'})
    {
        Names.push_back(FString(1, Letter) + "_Pic" + Tag);
        UBlueprint* Blueprint = MakeBlueprint(Names.back());
        ASSERT_NE(Blueprint, nullptr);
        // Each snapshot is taken before a branch is added, so every Blueprint ends with one
        // changed event graph.
        Snapshots.push_back(KIVEditor::SnapshotAsset(Blueprint, false));
        AddBranch(*Blueprint->UbergraphPages.front(), 0, 0);
    }
    const FString Pictures = Root + "/run/changes";
    // With a limit of 4, pictures go to the first four changed graphs in snapshot order (E, D, C,
    // B), while assets are listed by name with A first; so A, last in snapshot order, gets no
    // image.
    const TSharedPtr<FJsonObject> Report = KIVEditor::BuildChangeReport(Snapshots, {}, Pictures, 4);
    ASSERT_TRUE(Report);
    const FJsonArray& Assets = Report->GetArrayField("assets");
    ASSERT_EQ(Assets.size(), 5u);
    for (size_t Index = 0; Index < Assets.size(); ++Index)
    {
        const TSharedPtr<FJsonObject> Asset = Assets[Index]->AsObject();
        const FString Name = Asset->GetStringField("name");
        EXPECT_EQ(Name, Names[Assets.size() - 1 - Index]) << "assets are listed by name";
        const TSharedPtr<FJsonObject> GraphObject = Asset->GetArrayField("graphs")[0]->AsObject();
        FString Image;
        const bool bHasImage = GraphObject->TryGetStringField("image", Image);
        EXPECT_EQ(bHasImage, Name[0] != 'A') << Name << ": only the first four changed graphs get a picture";
        if (bHasImage)
        {
            EXPECT_EQ(Image, Pictures + "/" + Name + "-EventGraph.png");
            EXPECT_EQ(PngSize(Image), FIntPoint(1280, 720));
        }
    }
    // Exactly four PNG files are written, one for each drawn graph and named asset-graph.
    EXPECT_EQ(ListFolder(Pictures).size(), 4u);
}

// In an editor started with -nullrhi nothing is drawn: the first three changed Widget Blueprints still
// say so with empty previews and checks, and the fourth carries neither.
TEST_F(FKivChangePictures, TheFirstThreeChangedWidgetBlueprintsCarryPreviewsAndChecks)
{
    // NullRhi stays forced for the whole report and is cleared right after it, before any
    // assertion can return early.
    FGlobalFlagHooks& Flags = StandIn::Hooks::Get<FGlobalFlagHooks>();
    Flags.NullRhi = true;
    const FString Tag = FGuid::NewGuid().ToString().substr(0, 6);
    TArray<FKIVAssetSnapshot> Snapshots;
    for (const char Letter : {'D', 'C', 'B', 'A'})
    {
        const FString Name = FString(1, Letter) + "_Wid" + Tag;
        const FString Package = "/Game/Pictures/" + Name;
        ASSERT_TRUE(Cast<UWidgetBlueprint>(FKismetEditorUtilities::CreateBlueprint(
            UUserWidget::StaticClass(), CreatePackage(Package), FName(Name), BPTYPE_Normal, UWidgetBlueprint::StaticClass())));
        FKIVAssetSnapshot Created;
        Created.Package = Package;
        Created.bNew = true;
        Snapshots.push_back(Created);
    }
    const FString Pictures = Root + "/run/changes";
    const TSharedPtr<FJsonObject> Report = KIVEditor::BuildChangeReport(Snapshots, {}, Pictures, 4);
    Flags.NullRhi = std::nullopt;
    ASSERT_TRUE(Report);
    const FJsonArray& Assets = Report->GetArrayField("assets");
    ASSERT_EQ(Assets.size(), 4u);
    for (const TSharedPtr<FJsonValue>& Value : Assets)
    {
        const TSharedPtr<FJsonObject> Asset = Value->AsObject();
        const FString Name = Asset->GetStringField("name");
        const FJsonArray* Previews = nullptr;
        const FJsonArray* Checks = nullptr;
        // The snapshots run from D to A, so A comes fourth and gets no previews or checks; the
        // other three get both fields, which stay empty because nothing is drawn.
        const bool bPreviewed = Name[0] != 'A';
        EXPECT_EQ(Asset->TryGetArrayField("previews", Previews), bPreviewed) << Name;
        EXPECT_EQ(Asset->TryGetArrayField("checks", Checks), bPreviewed) << Name;
        EXPECT_TRUE(!Previews || Previews->empty()) << Name;
        EXPECT_TRUE(!Checks || Checks->empty()) << Name;
    }
    EXPECT_FALSE(std::filesystem::exists(Pictures)) << "no picture, no folder";
}
