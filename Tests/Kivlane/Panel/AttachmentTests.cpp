// Image attachments: what may be attached (by content, size and count), the copies in the project's
// attachments folder, the file dialog, the viewport capture, the strip, thumbnails and picture tiles.
#include "PanelTestFixture.h"

#include "Bridge/KIVPaths.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Images/ImageUtils.h"
#include "Core/Text/Str.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/Engine/EditorStartup.h"
#include "Editor/Viewport/Viewport.h"
#include "Panel/KIVImageThumbnail.h"
#include "UI/Platform/DesktopPlatform.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"

#include <algorithm>
#include <cstring>

#include <webp/encode.h>

// Fixture that gives the panel its own composer box and attachment strip. It also makes a Sources
// folder under the test root for input files, so copies in the attachments folder can be told
// apart from their sources.
class FKIVAttachmentTest : public FKIVPanelTest
{
public:
    void SetUp() override
    {
        FKIVPanelTest::SetUp();
        Panel = MakePanel();
        Panel->ComposerBox = SNew(SMultiLineEditableTextBox);
        Panel->AttachmentStrip = SNew(SVerticalBox);
        Sources = Root + "/Sources/";
        std::filesystem::create_directories(Sources);
    }

    // A PNG of Width x Height, padded with trailing bytes to PadTo bytes when asked.
    FString WritePng(const FString& Name, int32 Width, int32 Height, int64 PadTo = 0) const
    {
        // A solid-colour image; only its encoded bytes matter here.
        TArray<uint8> Png;
        EXPECT_TRUE(FImageUtils::PNGCompressImageArray(Width, Height, TArray<FColor>(size_t(Width) * Height, FColor(10, 20, 30)), Png));
        if (PadTo > 0)
        {
            // Padding with zeros after the PNG data keeps the file's first bytes a PNG. This lets
            // the size limit be tested by exact byte counts.
            Png.resize(size_t(PadTo), 0);
        }
        return WriteBytes(Name, Png);
    }

    FString WriteBytes(const FString& Name, const TArray<uint8>& Bytes) const
    {
        const FString Path = Sources + Name;
        EXPECT_TRUE(FFileHelper::SaveArrayToFile(Bytes, Path));
        return Path;
    }

    // Counts the entries in the panel's attachments folder, or 0 if the folder does not exist. The
    // error_code overload keeps a failed listing from throwing.
    size_t CopiesInAttachmentsFolder() const
    {
        std::error_code Ignored;
        const std::filesystem::path Folder(Panel->AttachmentsDir());
        return std::filesystem::exists(Folder) ? size_t(std::distance(std::filesystem::directory_iterator(Folder, Ignored),
                                                                       std::filesystem::directory_iterator()))
                                               : 0u;
    }

    // Notices are the texts shown in the active tab's transcript.
    TArray<FString> Notices() const { return ShownTexts(Panel->ActiveTab->TranscriptList); }

    TSharedPtr<SKIVPanel> Panel;
    FString Sources;
};

TEST_F(FKIVAttachmentTest, FilesAreTakenByContentAndSizeAndCopiedIntoTheConversationsFolder)
{
    struct FCase
    {
        FString Path;
        bool bAttached;
        const char* Extension;
    };
    // photo.jpg holds PNG bytes and its copy is named ".png", so the type comes from the content,
    // not the name. 10,485,760 bytes (10 MiB) is accepted and one byte more is refused. Text
    // bytes, an empty file, a missing file and the project file are refused too.
    const FCase Cases[] = {
        {WritePng("photo.jpg", 4, 4), true, ".png"},
        {WriteBytes("notes.png", TArray<uint8>(64, uint8('x'))), false, ""},
        {WritePng("exact.png", 4, 4, 10485760), true, ".png"},
        {WritePng("over.png", 4, 4, 10485761), false, ""},
        {WriteBytes("empty.png", {}), false, ""},
        {Sources + "missing.png", false, ""},
        {FPaths::GetProjectFilePath(), false, ""},
    };
    for (const FCase& Case : Cases)
    {
        FString Error;
        const size_t Before = Panel->ImageAttachments.size();
        ASSERT_EQ(Panel->AddImageAttachment(Case.Path, Error), Case.bAttached) << Case.Path;
        if (!Case.bAttached)
        {
            // Every refusal uses one message with the file's clean name, and the attachment list
            // is left as it was.
            EXPECT_EQ(Error, "Not a PNG, JPEG or WebP image under 10 MB: " + FPaths::GetCleanFilename(Case.Path));
            EXPECT_EQ(Panel->ImageAttachments.size(), Before);
            continue;
        }
        const FString Copy = Panel->ImageAttachments.back();
        // The copy goes into attachments/<conversation id>. Its name is 32 characters plus the
        // extension taken from the content.
        EXPECT_EQ(FPaths::GetPath(Copy), KIVEditor::ProjectDataDir("attachments/" + Panel->ActiveTab->Conversation.id));
        EXPECT_EQ(FPaths::GetCleanFilename(Copy).size(), 32u + std::strlen(Case.Extension));
        EXPECT_TRUE(Str::EndsWith(Copy, Case.Extension, ESearchCase::CaseSensitive));
        EXPECT_EQ(IFileManager::Get().FileSize(Copy), IFileManager::Get().FileSize(Case.Path)) << "the copy is whole";
    }
    EXPECT_FALSE(FindWidgets(Panel->AttachmentStrip, "SOverlay").empty());
}

TEST_F(FKIVAttachmentTest, TheSixthImageIsRefusedAndADialogStopsAtTheFirstRefusal)
{
    // Four images are already attached before the dialog, leaving room for one more.
    for (int32 Index = 0; Index < 4; ++Index)
    {
        FString Error;
        ASSERT_TRUE(Panel->AddImageAttachment(WritePng(Str::Printf("a%d.png", Index), 2, 2), Error)) << Error;
    }
    FDesktopPlatformHooks& Dialogs = StandIn::Hooks::Get<FDesktopPlatformHooks>();
    // The scripted dialog returns three files. b.png becomes the fifth attachment, c.png is
    // refused as the sixth, and the .txt is never examined because the dialog stops at the first
    // refusal.
    Dialogs.ScriptedAnswers.push_back({true, {WritePng("b.png", 2, 2), WritePng("c.png", 2, 2), Sources + "never-tried.txt"}});
    Panel->OpenAttachDialog();

    EXPECT_EQ(Panel->ImageAttachments.size(), 5u);
    EXPECT_EQ(CopiesInAttachmentsFolder(), 5u) << "the second file is refused and the third not tried";
    const TArray<FString> Shown = Notices();
    EXPECT_NE(std::find(Shown.begin(), Shown.end(), "At most 5 images per request."), Shown.end());
    ASSERT_EQ(Dialogs.Records.size(), 1u);
    EXPECT_EQ(Dialogs.Records[0].Title, "Attach images");
    // The strip shows one overlay tile per attachment.
    EXPECT_EQ(FindWidgets(Panel->AttachmentStrip, "SOverlay").size(), 5u);

    // Removal matches the path without regard to case and takes only the entry from the list; the
    // copied file stays on disk.
    Panel->RemoveAttachment(Str::ToUpper(Panel->ImageAttachments[0]));
    EXPECT_EQ(Panel->ImageAttachments.size(), 4u) << "removed ignoring case";
    EXPECT_EQ(CopiesInAttachmentsFolder(), 5u) << "the file stays";
}

TEST_F(FKIVAttachmentTest, PuttingARequestBackKeepsTheImagesThatStillExistUpToFive)
{
    TArray<FString> Paths;
    for (int32 Index = 0; Index < 6; ++Index)
    {
        Paths.push_back(WritePng(Str::Printf("p%d.png", Index), 2, 2));
    }
    // The missing file is inserted second, giving p0, deleted, p1 … p5.
    Paths.insert(Paths.begin() + 1, Sources + "deleted.png");
    Panel->MentionTargets["Kept"] = {};
    Panel->PutRequestInComposer("again", Paths);
    EXPECT_EQ(Panel->ComposerBox->GetText().ToString(), "again");
    // The missing path is skipped and the first five that exist are kept in order: p0 to p4. p5
    // would be the sixth and is dropped.
    EXPECT_EQ(Panel->ImageAttachments, (TArray<FString>{Paths[0], Paths[2], Paths[3], Paths[4], Paths[5]}));
    // Putting a request back does not clear the mention targets already set.
    EXPECT_EQ(Panel->MentionTargets.size(), 1u);
}

TEST_F(FKIVAttachmentTest, ViewportCaptureIsAnOpaquePngOfTheViewport)
{
    FString Error;
    // With no editor running there is no viewport, so capture fails and shows a notice.
    EXPECT_FALSE(Panel->CaptureViewport()) << "no editor, no viewport";
    ASSERT_NE(StandIn::Editor::StartEditor(), nullptr);
    StandIn::Hooks::Get<FViewportHooks>().bNoActiveViewport = true;
    EXPECT_FALSE(Panel->CaptureViewport());
    StandIn::Hooks::Get<FViewportHooks>().bNoActiveViewport = false;
    StandIn::Hooks::Get<FViewportHooks>().bFailReadPixels = true;
    EXPECT_FALSE(Panel->CaptureViewport());
    StandIn::Hooks::Get<FViewportHooks>().bFailReadPixels = false;
    const TArray<FString> Shown = Notices();
    // Both the missing editor and the missing active viewport give the same notice, hence two. The
    // failed pixel read gives the other notice once.
    EXPECT_EQ(std::count(Shown.begin(), Shown.end(), "No level viewport to capture."), 2);
    EXPECT_EQ(std::count(Shown.begin(), Shown.end(), "The viewport could not be captured."), 1);
    EXPECT_TRUE(Panel->ImageAttachments.empty());

    ASSERT_TRUE(Panel->CaptureViewport());
    ASSERT_EQ(Panel->ImageAttachments.size(), 1u);
    const FString Capture = Panel->ImageAttachments[0];
    EXPECT_TRUE(Str::StartsWith(FPaths::GetCleanFilename(Capture), "viewport-"));
    TArray<uint8> Bytes;
    TArray<FColor> Pixels;
    int32 Width = 0;
    int32 Height = 0;
    ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, Capture));
    ASSERT_TRUE(FImageUtils::DecompressImage(Bytes, Pixels, Width, Height));
    const FIntPoint Size = GEditor->GetActiveViewport()->GetSizeXY();
    // The capture is decoded back from its file: it matches the viewport's size, and every pixel
    // has full alpha.
    EXPECT_EQ(FIntPoint(Width, Height), Size);
    EXPECT_TRUE(std::all_of(Pixels.begin(), Pixels.end(), [](const FColor& P) { return P.A == 255; }));

    // Captures within one second (the test's clock stands still) keep their own files: the first may
    // belong to a request already sent.
    ASSERT_TRUE(Panel->CaptureViewport());
    ASSERT_TRUE(Panel->CaptureViewport());
    ASSERT_EQ(Panel->ImageAttachments.size(), 3u);
    // The clock does not move, so later captures reuse the first name's stem with "-2" and "-3"
    // added instead of overwriting it.
    const FString Stem = Capture.substr(0, Capture.size() - std::strlen(".png"));
    EXPECT_EQ(Panel->ImageAttachments[1], Stem + "-2.png");
    EXPECT_EQ(Panel->ImageAttachments[2], Stem + "-3.png");
    StandIn::Editor::StopEditor();
}

TEST_F(FKIVAttachmentTest, ThumbnailsShrinkToAtMost360AndAreCachedPerPath)
{
    // The longer side is shrunk to 360 and the aspect ratio kept; smaller images stay as they are.
    // For example, 3600×1800 becomes 360×180, 100×1000 becomes 36×360, and 1×4000 keeps a width of
    // 1 at 360 high.
    const std::tuple<int32, int32, int32, int32> Cases[] = {{3600, 1800, 360, 180}, {200, 100, 200, 100}, {100, 1000, 36, 360}, {1, 4000, 1, 360}};
    for (const auto& [Width, Height, ThumbWidth, ThumbHeight] : Cases)
    {
        EXPECT_EQ(KIVEditor::ThumbnailSize(Width, Height), FIntPoint(ThumbWidth, ThumbHeight)) << Width << "x" << Height;
    }
    const FKIVImageThumbnail Wide = KIVEditor::LoadImageThumbnail(WritePng("wide.png", 3600, 1800));
    ASSERT_TRUE(Wide.Brush);
    EXPECT_EQ(Wide.Size, FVector2D(360, 180));
    // An empty file loads no brush.
    EXPECT_FALSE(KIVEditor::LoadImageThumbnail(WriteBytes("zero.png", {})).Brush);

    // The cache is emptied when it holds more than 96 entries, so the 98th path loads again.
    const FString Changing = WritePng("changing.png", 10, 10);
    EXPECT_EQ(KIVEditor::LoadImageThumbnail(Changing).Size, FVector2D(10, 10));
    WritePng("changing.png", 20, 10);
    for (int32 Index = 0; Index < 200 && KIVEditor::LoadImageThumbnail(Changing).Size == FVector2D(10, 10); ++Index)
    {
        KIVEditor::LoadImageThumbnail(Sources + Str::Printf("absent-%d.png", Index));
    }
    EXPECT_EQ(KIVEditor::LoadImageThumbnail(Changing).Size, FVector2D(20, 10));
}

TEST_F(FKIVAttachmentTest, AWebpShowsItsThumbnailAsPngsAndJpegsDo)
{
    constexpr int32 Width = 720;
    constexpr int32 Height = 360;
    const TArray<FColor> Pixels(size_t(Width) * Height, FColor(200, 120, 40));
    uint8_t* Encoded = nullptr;
    // The pixels are encoded as WebP, with a row stride of Width × 4 bytes. The encoder's buffer
    // is copied into the file and then freed with WebPFree.
    const size_t Size = WebPEncodeBGRA(reinterpret_cast<const uint8_t*>(Pixels.data()), Width, Height, Width * 4, 90.f, &Encoded);
    ASSERT_GT(Size, 0u);
    const FString Path = WriteBytes("photo.webp", TArray<uint8>(Encoded, Encoded + Size));
    WebPFree(Encoded);

    const FKIVImageThumbnail Thumbnail = KIVEditor::LoadImageThumbnail(Path);
    ASSERT_TRUE(Thumbnail.Brush);
    // 720×360 shrinks to 360×180 by the same rule as PNG and JPEG.
    EXPECT_EQ(Thumbnail.Size, FVector2D(360, 180));
}

TEST_F(FKIVAttachmentTest, PictureTilesFollowTheImageWithinLimits)
{
    // Builds a tile 200 wide, paints it, and reads the desired height of its first SBox. It
    // returns -1 when there is none, so that the expectation fails.
    const auto TileHeight = [&](const FString& Path) {
        const TSharedRef<SWidget> Tile = Panel->MakeImageGallery(Path, 200.f);
        ShowAndPaint(Tile);
        const TArray<TSharedRef<SWidget>> Boxes = FindWidgets(Tile, "SBox");
        return Boxes.empty() ? -1.f : StaticCastSharedRef<SBox>(Boxes[0])->GetDesiredSize().Y;
    };
    // At 200 wide, a 100×1000 image would be 2,000 high and is capped at 240. A 1000×10 image
    // would be 2 high and is raised to 40. A missing file gets 120.
    EXPECT_FLOAT_EQ(TileHeight(WritePng("tall.png", 100, 1000)), 240.f);
    EXPECT_FLOAT_EQ(TileHeight(WritePng("flat.png", 1000, 10)), 40.f);
    EXPECT_FLOAT_EQ(TileHeight(Sources + "gone.png"), 120.f);
}
